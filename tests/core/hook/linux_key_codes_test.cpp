// Linux key codes checked against the key tables: every recordable key is
// reached from the code(s) a Linux keyboard sends for it, the media keys
// carry their E0 codes, and nothing else translates.
#include "core/hook/linux_key_codes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/editors/key_tables.h"
#include "core/editors/key_tables_keycodes.h"

namespace tr40 {
namespace {

using Codes = std::vector<uint16_t>;

// Searches KeyCodeTable linearly by name and returns nullptr when no row has that name.
const KeyCodeRow* RowNamed(std::string_view name) {
  const auto rows = KeyCodeTable();
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const KeyCodeRow& row) { return row.name == name; });
  return it != rows.end() ? &*it : nullptr;
}

// Every recordable key and the Linux key codes that must lead to it.
const std::map<std::string_view, Codes>& ExpectedCodes() {
  // Built once on first call. Each vector must list its codes in ascending order, the order in
  // which the scan below collects them.
  static const std::map<std::string_view, Codes> expected = {
      {"keyboard_key_LCtrl", {KEY_LEFTCTRL}},
      {"keyboard_key_LShift", {KEY_LEFTSHIFT}},
      {"keyboard_key_LAlt", {KEY_LEFTALT}},
      {"keyboard_key_LWin", {KEY_LEFTMETA}},
      {"keyboard_key_RCtrl", {KEY_RIGHTCTRL}},
      {"keyboard_key_RShift", {KEY_RIGHTSHIFT}},
      {"keyboard_key_RAlt", {KEY_RIGHTALT}},
      {"keyboard_key_RWin", {KEY_RIGHTMETA}},
      {"keyboard_key_A", {KEY_A}},
      {"keyboard_key_B", {KEY_B}},
      {"keyboard_key_C", {KEY_C}},
      {"keyboard_key_D", {KEY_D}},
      {"keyboard_key_E", {KEY_E}},
      {"keyboard_key_F", {KEY_F}},
      {"keyboard_key_G", {KEY_G}},
      {"keyboard_key_H", {KEY_H}},
      {"keyboard_key_I", {KEY_I}},
      {"keyboard_key_J", {KEY_J}},
      {"keyboard_key_K", {KEY_K}},
      {"keyboard_key_L", {KEY_L}},
      {"keyboard_key_M", {KEY_M}},
      {"keyboard_key_N", {KEY_N}},
      {"keyboard_key_O", {KEY_O}},
      {"keyboard_key_P", {KEY_P}},
      {"keyboard_key_Q", {KEY_Q}},
      {"keyboard_key_R", {KEY_R}},
      {"keyboard_key_S", {KEY_S}},
      {"keyboard_key_T", {KEY_T}},
      {"keyboard_key_U", {KEY_U}},
      {"keyboard_key_V", {KEY_V}},
      {"keyboard_key_W", {KEY_W}},
      {"keyboard_key_X", {KEY_X}},
      {"keyboard_key_Y", {KEY_Y}},
      {"keyboard_key_Z", {KEY_Z}},
      {"keyboard_key_1", {KEY_1}},
      {"keyboard_key_2", {KEY_2}},
      {"keyboard_key_3", {KEY_3}},
      {"keyboard_key_4", {KEY_4}},
      {"keyboard_key_5", {KEY_5}},
      {"keyboard_key_6", {KEY_6}},
      {"keyboard_key_7", {KEY_7}},
      {"keyboard_key_8", {KEY_8}},
      {"keyboard_key_9", {KEY_9}},
      {"keyboard_key_0", {KEY_0}},
      {"keyboard_key_Enter", {KEY_ENTER}},
      {"keyboard_key_Esc", {KEY_ESC}},
      {"keyboard_key_BackSpace", {KEY_BACKSPACE}},
      {"keyboard_key_Tab", {KEY_TAB}},
      {"keyboard_key_Space", {KEY_SPACE}},
      {"keyboard_key_-", {KEY_MINUS}},
      {"keyboard_key_=", {KEY_EQUAL}},
      {"keyboard_key_[", {KEY_LEFTBRACE}},
      {"keyboard_key_]", {KEY_RIGHTBRACE}},
      {"keyboard_key_xiegang", {KEY_BACKSLASH}},
      {"keyboard_key_;", {KEY_SEMICOLON}},
      {"keyboard_key_'", {KEY_APOSTROPHE}},
      {"keyboard_key_`", {KEY_GRAVE}},
      {"keyboard_key_<", {KEY_COMMA}},
      {"keyboard_key_.", {KEY_DOT}},
      {"keyboard_key_/", {KEY_SLASH}},
      {"keyboard_key_Caplk", {KEY_CAPSLOCK}},
      {"keyboard_key_F1", {KEY_F1}},
      {"keyboard_key_F2", {KEY_F2}},
      {"keyboard_key_F3", {KEY_F3}},
      {"keyboard_key_F4", {KEY_F4}},
      {"keyboard_key_F5", {KEY_F5}},
      {"keyboard_key_F6", {KEY_F6}},
      {"keyboard_key_F7", {KEY_F7}},
      {"keyboard_key_F8", {KEY_F8}},
      {"keyboard_key_F9", {KEY_F9}},
      {"keyboard_key_F10", {KEY_F10}},
      {"keyboard_key_F11", {KEY_F11}},
      {"keyboard_key_F12", {KEY_F12}},
      {"keyboard_key_Print Scr", {KEY_SYSRQ}},
      {"keyboard_key_Scroll Lock", {KEY_SCROLLLOCK}},
      {"keyboard_key_Pause", {KEY_PAUSE}},
      {"keyboard_key_Insert", {KEY_INSERT}},
      {"keyboard_key_Home", {KEY_HOME}},
      {"keyboard_key_Page Up", {KEY_PAGEUP}},
      {"keyboard_key_Delete", {KEY_DELETE}},
      {"keyboard_key_End", {KEY_END}},
      {"keyboard_key_Page Down", {KEY_PAGEDOWN}},
      {"keyboard_key_Right", {KEY_RIGHT}},
      {"keyboard_key_Left", {KEY_LEFT}},
      {"keyboard_key_Down", {KEY_DOWN}},
      {"keyboard_key_Up", {KEY_UP}},
      {"keyboard_key_Num Lock", {KEY_NUMLOCK}},
      {"keyboard_key_Num /", {KEY_KPSLASH}},
      {"keyboard_key_Num *", {KEY_KPASTERISK}},
      {"keyboard_key_Num -", {KEY_KPMINUS}},
      {"keyboard_key_Num +", {KEY_KPPLUS}},
      {"keyboard_key_Num Enter", {KEY_KPENTER}},
      {"keyboard_key_Num 1", {KEY_KP1}},
      {"keyboard_key_Num 2", {KEY_KP2}},
      {"keyboard_key_Num 3", {KEY_KP3}},
      {"keyboard_key_Num 4", {KEY_KP4}},
      {"keyboard_key_Num 5", {KEY_KP5}},
      {"keyboard_key_Num 6", {KEY_KP6}},
      {"keyboard_key_Num 7", {KEY_KP7}},
      {"keyboard_key_Num 8", {KEY_KP8}},
      {"keyboard_key_Num 9", {KEY_KP9}},
      {"keyboard_key_Num 0", {KEY_KP0}},
      {"keyboard_key_Decimal", {KEY_KPDOT}},
      {"keyboard_key_App", {KEY_COMPOSE}},
      {"keyboard_key_K45", {KEY_102ND}},
      {"keyboard_key_K56", {KEY_RO}},
      {"keyboard_key_K14", {KEY_YEN}},
      {"keyboard_key_K107", {KEY_KPCOMMA}},
      {"keyboard_key_K131", {KEY_MUHENKAN}},
      {"keyboard_key_K132", {KEY_HENKAN}},
      {"keyboard_key_K133", {KEY_KATAKANAHIRAGANA}},
      {"keyboard_key_K150", {KEY_HANJA}},
      {"keyboard_key_K151", {KEY_HANGEUL}},
  };
  return expected;
}

// Every Linux code from 0 to KEY_MAX is translated. Each one that lands on a recordable row, found
// by scan code and extended flag, must carry that row's virtual key and is added to that row's
// list. The map's size must equal the row count, and every row must appear in the map with exactly
// its listed codes, so no stray code reaches a row and no expected code misses it.
TEST(LinuxKeyCodes, EveryRecordableKeyIsReachedFromExactlyItsLinuxCodes) {
  ASSERT_EQ(ExpectedCodes().size(), kScannedKeyRows);
  std::map<std::string_view, Codes> reached;
  for (uint32_t code = 0; code <= KEY_MAX; ++code) {
    const auto key = TranslateLinuxKey(static_cast<uint16_t>(code));
    if (!key) continue;
    const auto row = FindScannedKey(key->scanCode, key->extended);
    if (!row) continue;
    EXPECT_EQ(key->virtualKey, KeyScanTable()[*row].virtualKey) << code;
    reached[KeyScanTable()[*row].name].push_back(static_cast<uint16_t>(code));
  }
  for (const KeyCodeRow& row : KeyScanTable()) {
    ASSERT_TRUE(ExpectedCodes().contains(row.name)) << row.name;
    EXPECT_EQ(reached[row.name], ExpectedCodes().at(row.name)) << row.name;
  }
}

// Each media key translates to an extended scan code and its row's virtual key, yet has no
// recordable row. KEY_COMPUTER and KEY_FILE share 0x6B, and KEY_MEDIA and KEY_CONFIG share 0x6D,
// so the 20 codes cover 18 rows.
TEST(LinuxKeyCodes, MediaKeysCarryTheirE0CodesAndNoRecordableRow) {
  const struct {
    uint16_t code;
    uint8_t scan;
    std::string_view row;
  } cases[] = {
      {KEY_CALC, 0x21, "keyboard_key_Launch App2"},
      {KEY_HOMEPAGE, 0x32, "keyboard_key_Browaer Home"},
      {KEY_PLAYPAUSE, 0x22, "keyboard_key_Media Play Pause"},
      {KEY_SEARCH, 0x65, "keyboard_key_Browser Search"},
      {KEY_MAIL, 0x6C, "keyboard_key_Launch Mail"},
      {KEY_VOLUMEUP, 0x30, "keyboard_key_Volume Up"},
      {KEY_MUTE, 0x20, "keyboard_key_Volume Mute"},
      {KEY_STOPCD, 0x24, "keyboard_key_Media Stop"},
      {KEY_VOLUMEDOWN, 0x2E, "keyboard_key_Volume Down"},
      {KEY_BOOKMARKS, 0x66, "keyboard_key_Browser Favorites"},
      {KEY_FORWARD, 0x69, "keyboard_key_Browser ForWard"},
      {KEY_BACK, 0x6A, "keyboard_key_Browser Back"},
      {KEY_PREVIOUSSONG, 0x10, "keyboard_key_Media Prev Track"},
      {KEY_NEXTSONG, 0x19, "keyboard_key_Media Next Track"},
      {KEY_COMPUTER, 0x6B, "keyboard_key_Computer"},
      {KEY_FILE, 0x6B, "keyboard_key_Computer"},
      {KEY_REFRESH, 0x67, "keyboard_key_Browser Refresh"},
      {KEY_STOP, 0x68, "wed_stop"},
      {KEY_MEDIA, 0x6D, "keyboard_key_Launch Media Select"},
      {KEY_CONFIG, 0x6D, "keyboard_key_Launch Media Select"},
  };
  // The sets drop repeated rows, so rows counts distinct media rows while codes holds every case's
  // code.
  std::set<std::string_view> rows;
  std::set<uint16_t> codes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const KeyCodeRow* row = RowNamed(c.row);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->function.kind, key_kind::kMedia);
    const auto key = TranslateLinuxKey(c.code);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->scanCode, c.scan);
    EXPECT_TRUE(key->extended);
    EXPECT_EQ(key->virtualKey, row->virtualKey);
    EXPECT_FALSE(FindScannedKey(key->scanCode, key->extended));
    rows.insert(c.row);
    codes.insert(c.code);
  }
  // They are the only translated keys that cannot be recorded ...
  std::set<uint16_t> unrecordable;
  // Repeats the full scan, keeping codes that translate but reach no recordable row; these must be
  // exactly the media codes above.
  for (uint32_t code = 0; code <= KEY_MAX; ++code) {
    const auto key = TranslateLinuxKey(static_cast<uint16_t>(code));
    if (key && !FindScannedKey(key->scanCode, key->extended)) unrecordable.insert(static_cast<uint16_t>(code));
  }
  EXPECT_EQ(unrecordable, codes);
  // ... and cover every media row of the key code table.
  EXPECT_EQ(std::count_if(KeyCodeTable().begin(), KeyCodeTable().end(),
                          [](const KeyCodeRow& row) { return row.function.kind == key_kind::kMedia; }),
            static_cast<std::ptrdiff_t>(rows.size()));
}

// Expected records list virtualKey, scanCode, flags and time in that order, and the fifth member
// is not compared. Num Lock and Pause share scan code 0x45, and Enter and keypad Enter share 0x1C;
// in each pair the flags value (1 versus 0) and the virtual key tell them apart. Codes with no
// translation, including KEY_F13 and 0xFFFF above KEY_MAX, give zeros but keep the time 99.
TEST(LinuxKeyCodes, RecordsCarryScanCodeExtendedFlagAndVirtualKey) {
  const struct {
    uint16_t code;
    KeyboardEventRecord expected;
  } cases[] = {
      {KEY_ENTER, {0x0D, 0x1C, 0, 99, 0}},      {KEY_KPENTER, {0x101, 0x1C, 1, 99, 0}},
      {KEY_CAPSLOCK, {0x14, 0x3A, 0, 99, 0}},   {KEY_NUMLOCK, {0x90, 0x45, 1, 99, 0}},
      {KEY_SCROLLLOCK, {0x91, 0x46, 0, 99, 0}}, {KEY_PAUSE, {0x13, 0x45, 0, 99, 0}},
      {KEY_RESERVED, {0, 0, 0, 99, 0}},         {KEY_F13, {0, 0, 0, 99, 0}},
      {KEY_UNKNOWN, {0, 0, 0, 99, 0}},          {0xFFFF, {0, 0, 0, 99, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const KeyboardEventRecord r = MakeKeyboardRecord(c.code, 99);
    EXPECT_EQ(r.virtualKey, c.expected.virtualKey);
    EXPECT_EQ(r.scanCode, c.expected.scanCode);
    EXPECT_EQ(r.flags, c.expected.flags);
    EXPECT_EQ(r.time, c.expected.time);
    // A code translates exactly when its record has a nonzero scan code.
    EXPECT_EQ(TranslateLinuxKey(c.code).has_value(), c.expected.scanCode != 0);
  }
}

}  // namespace
}  // namespace tr40
