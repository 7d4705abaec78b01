// The hook message slots and the slot each install mode selects.
#include "core/hook/hook_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tr40 {
namespace {

// Slot numbers run from 1 in table order, each slot's name matches what HookMessageName returns,
// and a number outside 1..kHookMessageSlots gives an empty name.
TEST(HookMessages, SlotsAreNumberedInOrderAndOnlySlots15And19ShareAName) {
  const auto table = HookMessageTable();
  ASSERT_EQ(table.size(), static_cast<size_t>(kHookMessageSlots));
  std::set<std::string_view> names;
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].slot, static_cast<int>(i) + 1);
    EXPECT_EQ(HookMessageName(table[i].slot), table[i].name);
    names.insert(table[i].name);
  }
  EXPECT_EQ(names.size(), 23u);
  EXPECT_EQ(HookMessageName(15), HookMessageName(19));
  EXPECT_EQ(HookMessageName(1), "WM_HOOK_KEY_SINGLEKEY_MSG");
  EXPECT_EQ(HookMessageName(hook_message::kGameKill), "Game_Kill");
  EXPECT_EQ(HookMessageName(0), "");
  EXPECT_EQ(HookMessageName(kHookMessageSlots + 1), "");
}

struct ModeCase {
  int mode;
  std::string_view keyboard;  // empty: no message
  std::string_view mouse;
};

// Only the single-bit modes listed select a message; a combination such as 3, an unlisted bit such
// as 64, and -1 select none. Mouse messages exist only for modes 4 to 32, while modes 256 to 1024
// select keyboard slots only.
TEST(HookMessages, EachModeSelectsItsKeyboardAndMouseMessage) {
  const ModeCase cases[] = {
      {0, "", ""},
      {1, "WM_HOOK_KEY_SINGLEKEY_MSG", ""},
      {2, "WM_HOOK_KEY_HITKEY_MSG", ""},
      {4, "WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACRO_MSG"},
      {8, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
      {16, "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG"},
      {32, "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
      {256, "WM_HOOK_MOU_SINGLEKEY_MSG", ""},
      {512, "WM_HOOK_MOU_HITKEY_MSG", ""},
      {1024, "WM_HOOK_MOU_KBMACRO_MSG", ""},
      {3, "", ""},
      {64, "", ""},
      {-1, "", ""},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    const auto keyboard = KeyboardMessageSlot(c.mode);
    const auto mouse = MouseMessageSlot(c.mode);
    EXPECT_EQ(keyboard ? HookMessageName(*keyboard) : "", c.keyboard);
    EXPECT_EQ(mouse ? HookMessageName(*mouse) : "", c.mouse);
  }
}

}  // namespace
}  // namespace tr40
