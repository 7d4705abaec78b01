/*
 * Holds the fixed table of 24 named message slots and the lookups that pick a slot for a hook
 * mode. The keyboard and mouse paths each search their own mode table. An unlisted mode gives no
 * slot. Slot numbers map to names by direct indexing.
 */
#include "core/hook/hook_messages.h"

#include <array>
#include <utility>

namespace tr40 {
namespace {

// Each entry must sit at index slot-1, because HookMessageName indexes by that and never compares
// the slot field.
constexpr std::array<HookMessageSlot, kHookMessageSlots> kSlots = {{
    {1, "WM_HOOK_KEY_SINGLEKEY_MSG"},
    {2, "WM_HOOK_KEY_HITKEY_MSG"},
    {3, "WM_HOOK_KEY_KBMACRO_MSG"},
    {4, "WM_HOOK_KEY_MSMACRO_MSG"},
    {5, "WM_HOOK_KEY_KBMACROSINGLE_MSG"},
    {6, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG"},
    {7, "WM_HOOK_KEY_KBMACROLATER_MSG"},
    {8, "WM_HOOK_MOU_SINGLEKEY_MSG"},
    {9, "WM_HOOK_MOU_HITKEY_MSG"},
    {10, "WM_HOOK_MOU_KBMACRO_MSG"},
    {11, "WM_HOOK_MOU_MSMACRO_MSG"},
    {12, "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
    {13, "WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
    {14, "WM_HOOK_KEY_MSMACROLATER_MSG"},
    {15, "UWM_MOUSERBUTTONDOWN_USER_MSG"},
    {16, "UWM_MOUSELBUTTONUP_USER_MSG"},
    {17, "UWM_MOUSELBUTTONDOWN_USER_MSG"},
    {18, "UWM_MOUSERBUTTONUP_USER_MSG"},
    {19, "UWM_MOUSERBUTTONDOWN_USER_MSG"},  // the same name as slot 15
    {20, "UWM_MOUSEMOVE_USER_MSG"},
    {21, "Game_Start"},
    {22, "Game_End"},
    {23, "Game_Kill"},
    {24, "Game_Death"},
}};

using ModeSlot = std::pair<HookMode, int>;

// Modes absent here, kNone included, yield no slot, so the keyboard procedure sends nothing for
// them.
constexpr std::array<ModeSlot, 9> kKeyboardSlots = {{
    {HookMode::kSingleKey, hook_message::kKeySingleKey},
    {HookMode::kHitKey, hook_message::kKeyHitKey},
    {HookMode::kAppend, hook_message::kKeyMacro},
    {HookMode::kInsertBefore, hook_message::kKeyMacroPrevious},
    {HookMode::kInsertAfter, hook_message::kKeyMacroLater},
    {HookMode::kReplaceSelected, hook_message::kKeyMacroSingle},
    {HookMode::kMouseSingleKey, hook_message::kMouSingleKey},
    {HookMode::kMouseHitKey, hook_message::kMouHitKey},
    {HookMode::kMouseKbMacro, hook_message::kMouKbMacro},
}};

constexpr std::array<ModeSlot, 4> kMouseSlots = {{
    {HookMode::kAppend, hook_message::kMouseMacro},
    {HookMode::kInsertBefore, hook_message::kMouseMacroPrevious},
    {HookMode::kInsertAfter, hook_message::kMouseMacroLater},
    {HookMode::kReplaceSelected, hook_message::kMouseMacroSingle},
}};

template <size_t N>
std::optional<int> SlotOf(const std::array<ModeSlot, N>& table, int mode) {
  for (const auto& [m, slot] : table) {
    if (static_cast<int>(m) == mode) return slot;
  }
  return std::nullopt;
}

}  // namespace

// A view of a static array, valid for the life of the program.
std::span<const HookMessageSlot> HookMessageTable() { return kSlots; }

std::string_view HookMessageName(int slot) {
  if (slot < 1 || slot > kHookMessageSlots) return {};
  // For example, slot 19 reads kSlots[18].
  return kSlots[static_cast<size_t>(slot - 1)].name;
}

std::optional<int> KeyboardMessageSlot(int mode) { return SlotOf(kKeyboardSlots, mode); }

std::optional<int> MouseMessageSlot(int mode) { return SlotOf(kMouseSlots, mode); }

}  // namespace tr40
