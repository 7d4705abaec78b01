/*
 * Defines the key code table of 142 rows, each tying a Windows virtual key, a set-1 make code with
 * its E0 flag, a KeyFunction and a language key. Position carries meaning: rows 0..7 are the
 * modifiers in report bit order, rows 0..112 are the keys a keyboard event can name, and the rows
 * after them (one unscanned key, media, system and the device's own keys) are reached only through
 * their function. FindScannedKey turns a captured key into a row index; FindKeyByUsage and
 * FindKeyByFunction turn a stored function back into a row for its name. Moving or inserting a row
 * shifts these ranges, which the counts in the header must follow.
 */
#include "core/editors/key_tables_keycodes.h"

#include <array>

#include "core/editors/key_tables.h"

namespace tr40 {
namespace {

// Marks rows whose make code carries the E0 prefix; rows without it pass false or use the overload
// that sets false.
constexpr bool kE0 = true;  // the key's make code is E0-prefixed

// The report bit goes in parameter 1 and the usage stays 0, so a modifier alone is kind 0x20 with
// one bit set and no key.
constexpr KeyCodeRow Modifier(uint16_t vk, uint8_t scan, bool extended, uint8_t bit, std::string_view name) {
  return {vk, scan, extended, {key_kind::kKeyboard, bit, 0}, name};
}
// Ordinary keys: no modifier bit and the HID usage in parameter 2, the shape FindKeyByUsage looks
// for.
constexpr KeyCodeRow Key(uint16_t vk, uint8_t scan, bool extended, uint8_t usage, std::string_view name) {
  return {vk, scan, extended, {key_kind::kKeyboard, 0, usage}, name};
}
constexpr KeyCodeRow Key(uint16_t vk, uint8_t scan, uint8_t usage, std::string_view name) {
  return Key(vk, scan, false, usage, name);
}
// A keyboard key that no scan code leads to.
constexpr KeyCodeRow UnscannedKey(uint16_t vk, uint8_t usage, std::string_view name) {
  // Scan code 0; its row sits at index 113, just past the scanned rows, so FindScannedKey never
  // reaches it.
  return Key(vk, 0, false, usage, name);
}
constexpr KeyCodeRow MediaKey(uint16_t vk, uint16_t consumerUsage, std::string_view name) {
  // Same low-byte-first packing as Media in key_tables.cpp: 0x0192 gives parameter 1 0x92 and
  // parameter 2 0x01, so a media page item and its row here compare equal.
  return {vk,
          0,
          false,
          {key_kind::kMedia, static_cast<uint8_t>(consumerUsage), static_cast<uint8_t>(consumerUsage >> 8)},
          name};
}
// Windows has no virtual keys for these; the data files number them 0x103..0x105.
constexpr KeyCodeRow SystemKey(uint16_t vk, uint8_t bit, std::string_view name) {
  // The function is what System(bit) in key_tables.cpp builds, so FindKeyByFunction finds the name
  // of a system page item here.
  return {vk, 0, false, {key_kind::kSystem, bit, 0}, name};
}
constexpr KeyCodeRow DeviceMacroKey(uint8_t number, std::string_view name) {
  // No virtual key or scan code; found only by function, with the M key number 1..5 in parameter
  // 2.
  return {0, 0, false, {key_kind::kDeviceMacroKey, 0xA2, number}, name};
}
constexpr KeyCodeRow DeviceSpecial(uint8_t function, std::string_view name) {
  // No virtual key or scan code; found only by function.
  return {0, 0, false, {key_kind::kDeviceSpecial, function, 0}, name};
}

// The initialisers fill exactly kKeyCodeRows rows: 8 modifiers, 105 more scanned keys, 1 unscanned
// key, 18 media, 3 system and 7 device rows. std::array rejects extra initialisers, and missing
// ones would leave zero-filled rows at the end. Virtual keys repeat (0xFF on four rows, 0xBF on
// two), so a virtual key does not pick out a row.
constexpr std::array<KeyCodeRow, kKeyCodeRows> kKeyCodes = {{
    // Modifiers, in the bit order of a keyboard report.
    Modifier(0xA2, 0x1D, false, 0x01, "keyboard_key_LCtrl"),
    Modifier(0xA0, 0x2A, false, 0x02, "keyboard_key_LShift"),
    Modifier(0xA4, 0x38, false, 0x04, "keyboard_key_LAlt"),
    Modifier(0x5B, 0x5B, kE0, 0x08, "keyboard_key_LWin"),
    Modifier(0xA3, 0x1D, kE0, 0x10, "keyboard_key_RCtrl"),
    // Right Shift comes from the key hook with the extended flag set.
    Modifier(0xA1, 0x36, kE0, 0x20, "keyboard_key_RShift"),
    Modifier(0xA5, 0x38, kE0, 0x40, "keyboard_key_RAlt"),
    Modifier(0x5C, 0x5C, kE0, 0x80, "keyboard_key_RWin"),
    // Letters.
    Key('A', 0x1E, 0x04, "keyboard_key_A"),
    Key('B', 0x30, 0x05, "keyboard_key_B"),
    Key('C', 0x2E, 0x06, "keyboard_key_C"),
    Key('D', 0x20, 0x07, "keyboard_key_D"),
    Key('E', 0x12, 0x08, "keyboard_key_E"),
    Key('F', 0x21, 0x09, "keyboard_key_F"),
    Key('G', 0x22, 0x0A, "keyboard_key_G"),
    Key('H', 0x23, 0x0B, "keyboard_key_H"),
    Key('I', 0x17, 0x0C, "keyboard_key_I"),
    Key('J', 0x24, 0x0D, "keyboard_key_J"),
    Key('K', 0x25, 0x0E, "keyboard_key_K"),
    Key('L', 0x26, 0x0F, "keyboard_key_L"),
    Key('M', 0x32, 0x10, "keyboard_key_M"),
    Key('N', 0x31, 0x11, "keyboard_key_N"),
    Key('O', 0x18, 0x12, "keyboard_key_O"),
    Key('P', 0x19, 0x13, "keyboard_key_P"),
    Key('Q', 0x10, 0x14, "keyboard_key_Q"),
    Key('R', 0x13, 0x15, "keyboard_key_R"),
    Key('S', 0x1F, 0x16, "keyboard_key_S"),
    Key('T', 0x14, 0x17, "keyboard_key_T"),
    Key('U', 0x16, 0x18, "keyboard_key_U"),
    Key('V', 0x2F, 0x19, "keyboard_key_V"),
    Key('W', 0x11, 0x1A, "keyboard_key_W"),
    Key('X', 0x2D, 0x1B, "keyboard_key_X"),
    Key('Y', 0x15, 0x1C, "keyboard_key_Y"),
    Key('Z', 0x2C, 0x1D, "keyboard_key_Z"),
    // Digits.
    Key('1', 0x02, 0x1E, "keyboard_key_1"),
    Key('2', 0x03, 0x1F, "keyboard_key_2"),
    Key('3', 0x04, 0x20, "keyboard_key_3"),
    Key('4', 0x05, 0x21, "keyboard_key_4"),
    Key('5', 0x06, 0x22, "keyboard_key_5"),
    Key('6', 0x07, 0x23, "keyboard_key_6"),
    Key('7', 0x08, 0x24, "keyboard_key_7"),
    Key('8', 0x09, 0x25, "keyboard_key_8"),
    Key('9', 0x0A, 0x26, "keyboard_key_9"),
    Key('0', 0x0B, 0x27, "keyboard_key_0"),
    // Main block.
    Key(0x0D, 0x1C, 0x28, "keyboard_key_Enter"),
    Key(0x1B, 0x01, 0x29, "keyboard_key_Esc"),
    Key(0x08, 0x0E, 0x2A, "keyboard_key_BackSpace"),
    Key(0x09, 0x0F, 0x2B, "keyboard_key_Tab"),
    Key(0x20, 0x39, 0x2C, "keyboard_key_Space"),
    Key(0xBD, 0x0C, 0x2D, "keyboard_key_-"),
    Key(0xBB, 0x0D, 0x2E, "keyboard_key_="),
    Key(0xDB, 0x1A, 0x2F, "keyboard_key_["),
    Key(0xDD, 0x1B, 0x30, "keyboard_key_]"),
    Key(0xDC, 0x2B, 0x31, "keyboard_key_xiegang"),  // backslash
    Key(0xBA, 0x27, 0x33, "keyboard_key_;"),
    Key(0xDE, 0x28, 0x34, "keyboard_key_'"),
    Key(0xC0, 0x29, 0x35, "keyboard_key_`"),
    Key(0xBC, 0x33, 0x36, "keyboard_key_<"),  // comma
    Key(0xBE, 0x34, 0x37, "keyboard_key_."),
    Key(0xBF, 0x35, 0x38, "keyboard_key_/"),
    Key(0x14, 0x3A, 0x39, "keyboard_key_Caplk"),
    // Function keys.
    Key(0x70, 0x3B, 0x3A, "keyboard_key_F1"),
    Key(0x71, 0x3C, 0x3B, "keyboard_key_F2"),
    Key(0x72, 0x3D, 0x3C, "keyboard_key_F3"),
    Key(0x73, 0x3E, 0x3D, "keyboard_key_F4"),
    Key(0x74, 0x3F, 0x3E, "keyboard_key_F5"),
    Key(0x75, 0x40, 0x3F, "keyboard_key_F6"),
    Key(0x76, 0x41, 0x40, "keyboard_key_F7"),
    Key(0x77, 0x42, 0x41, "keyboard_key_F8"),
    Key(0x78, 0x43, 0x42, "keyboard_key_F9"),
    Key(0x79, 0x44, 0x43, "keyboard_key_F10"),
    Key(0x7A, 0x57, 0x44, "keyboard_key_F11"),
    Key(0x7B, 0x58, 0x45, "keyboard_key_F12"),
    // Control and navigation block.
    Key(0x2C, 0x37, kE0, 0x46, "keyboard_key_Print Scr"),
    Key(0x91, 0x46, 0x47, "keyboard_key_Scroll Lock"),
    Key(0x13, 0x45, 0x48, "keyboard_key_Pause"),  // 0x45 without E0; with E0 it is Num Lock
    Key(0x2D, 0x52, kE0, 0x49, "keyboard_key_Insert"),
    Key(0x24, 0x47, kE0, 0x4A, "keyboard_key_Home"),
    Key(0x21, 0x49, kE0, 0x4B, "keyboard_key_Page Up"),
    Key(0x2E, 0x53, kE0, 0x4C, "keyboard_key_Delete"),
    Key(0x23, 0x4F, kE0, 0x4D, "keyboard_key_End"),
    Key(0x22, 0x51, kE0, 0x4E, "keyboard_key_Page Down"),
    Key(0x27, 0x4D, kE0, 0x4F, "keyboard_key_Right"),
    Key(0x25, 0x4B, kE0, 0x50, "keyboard_key_Left"),
    Key(0x28, 0x50, kE0, 0x51, "keyboard_key_Down"),
    Key(0x26, 0x48, kE0, 0x52, "keyboard_key_Up"),
    // Keypad.
    Key(0x90, 0x45, kE0, 0x53, "keyboard_key_Num Lock"),
    Key(0x6F, 0x35, kE0, 0x54, "keyboard_key_Num /"),
    Key(0x6A, 0x37, 0x55, "keyboard_key_Num *"),
    Key(0x6D, 0x4A, 0x56, "keyboard_key_Num -"),
    Key(0x6B, 0x4E, 0x57, "keyboard_key_Num +"),
    Key(0x101, 0x1C, kE0, 0x58, "keyboard_key_Num Enter"),  // Enter's virtual key, told apart by E0
    Key(0x61, 0x4F, 0x59, "keyboard_key_Num 1"),
    Key(0x62, 0x50, 0x5A, "keyboard_key_Num 2"),
    Key(0x63, 0x51, 0x5B, "keyboard_key_Num 3"),
    Key(0x64, 0x4B, 0x5C, "keyboard_key_Num 4"),
    Key(0x65, 0x4C, 0x5D, "keyboard_key_Num 5"),
    Key(0x66, 0x4D, 0x5E, "keyboard_key_Num 6"),
    Key(0x67, 0x47, 0x5F, "keyboard_key_Num 7"),
    Key(0x68, 0x48, 0x60, "keyboard_key_Num 8"),
    Key(0x69, 0x49, 0x61, "keyboard_key_Num 9"),
    Key(0x60, 0x52, 0x62, "keyboard_key_Num 0"),
    Key(0x6E, 0x53, 0x63, "keyboard_key_Decimal"),
    Key(0x5D, 0x5D, kE0, 0x65, "keyboard_key_App"),
    // International keys, named by their key positions.
    Key(0xE2, 0x56, 0x64, "keyboard_key_K45"),
    Key(0xC1, 0x73, 0x87, "keyboard_key_K56"),
    Key(0xFF, 0x7D, 0x89, "keyboard_key_K14"),
    Key(0xC2, 0x7E, 0x85, "keyboard_key_K107"),
    Key(0xEB, 0x7B, 0x8B, "keyboard_key_K131"),
    Key(0xFF, 0x79, 0x8A, "keyboard_key_K132"),
    Key(0xFF, 0x70, 0x88, "keyboard_key_K133"),
    Key(0xE9, 0x71, 0x91, "keyboard_key_K150"),
    Key(0xFF, 0x72, 0x90, "keyboard_key_K151"),
    UnscannedKey(0xBF, 0x32, "keyboard_key_K42"),
    // Media keys: Windows' media virtual keys and their HID consumer usages.
    MediaKey(0xB7, 0x0192, "keyboard_key_Launch App2"),
    MediaKey(0xAC, 0x0223, "keyboard_key_Browaer Home"),
    MediaKey(0xB3, 0x00CD, "keyboard_key_Media Play Pause"),
    MediaKey(0xAA, 0x0221, "keyboard_key_Browser Search"),
    MediaKey(0xB4, 0x018A, "keyboard_key_Launch Mail"),
    MediaKey(0xAF, 0x00E9, "keyboard_key_Volume Up"),
    MediaKey(0xAD, 0x00E2, "keyboard_key_Volume Mute"),
    MediaKey(0xB2, 0x00B7, "keyboard_key_Media Stop"),
    MediaKey(0xAE, 0x00EA, "keyboard_key_Volume Down"),
    MediaKey(0xAB, 0x022A, "keyboard_key_Browser Favorites"),
    MediaKey(0xA7, 0x0225, "keyboard_key_Browser ForWard"),
    MediaKey(0xA6, 0x0224, "keyboard_key_Browser Back"),
    MediaKey(0xB1, 0x00B6, "keyboard_key_Media Prev Track"),
    MediaKey(0xB0, 0x00B5, "keyboard_key_Media Next Track"),
    MediaKey(0xB6, 0x0194, "keyboard_key_Computer"),
    MediaKey(0xA8, 0x0227, "keyboard_key_Browser Refresh"),
    MediaKey(0xA9, 0x0226, "wed_stop"),
    MediaKey(0xB5, 0x0183, "keyboard_key_Launch Media Select"),
    // System keys.
    SystemKey(0x103, 0x01, "keyboard_key_Power"),
    SystemKey(0x104, 0x02, "keyboard_key_Sleep"),
    SystemKey(0x105, 0x04, "keyboard_key_Wakeup"),
    // The device's own keys.
    DeviceMacroKey(1, "keyboard_key_M1"),
    DeviceMacroKey(2, "keyboard_key_M2"),
    DeviceMacroKey(3, "keyboard_key_M3"),
    DeviceMacroKey(4, "keyboard_key_M4"),
    DeviceMacroKey(5, "keyboard_key_M5"),
    DeviceSpecial(0x01, "keyboard_key_FN"),
    DeviceSpecial(0x1B, "keyboard_key_GM"),
}};

}  // namespace

// Covers all 142 rows in the order listed above.
std::span<const KeyCodeRow> KeyCodeTable() { return kKeyCodes; }

// A prefix, so an index into it is also an index into KeyCodeTable; FindScannedKey returns such
// indices.
std::span<const KeyCodeRow> KeyScanTable() { return KeyCodeTable().first(kScannedKeyRows); }

// Matches scan code and E0 flag together: Enter and Num Enter both make 0x1C, Left and Right Ctrl
// both 0x1D, Pause and Num Lock both 0x45, each pair told apart only by the flag. Example: 0x4B
// without E0 gives the Num 4 row, with E0 the Left row; an unknown code gives nullopt.
std::optional<size_t> FindScannedKey(uint8_t scanCode, bool extended) {
  const std::span<const KeyCodeRow> rows = KeyScanTable();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].scanCode == scanCode && rows[i].extended == extended) return i;
  }
  return std::nullopt;
}

// Every keyboard row from kFirstOrdinaryKeyRow on has a nonzero usage, so 0 would find nothing
// anyway; this returns before the scan.
const KeyCodeRow* FindKeyByUsage(uint8_t usage) {
  if (usage == 0) return nullptr;
  // Skips the modifier rows; the kind and parameter 1 checks keep media, system and device rows
  // out even when a parameter byte equals the usage. Example: 0x04 gives row 8, the A key.
  for (const KeyCodeRow& row : KeyCodeTable().subspan(kFirstOrdinaryKeyRow)) {
    const KeyFunction f = row.function;
    if (f.kind == key_kind::kKeyboard && f.param1 == 0 && f.param2 == usage) return &row;
  }
  return nullptr;
}

// Compares the whole function against every row, modifiers and non-keyboard rows included; the
// first equal row wins. {0x20, 0x10, 0} finds the RCtrl row, while a combination such as {0x20,
// 0x10, 0x12} matches no row and gives nullptr.
const KeyCodeRow* FindKeyByFunction(KeyFunction f) {
  for (const KeyCodeRow& row : KeyCodeTable()) {
    if (row.function == f) return &row;
  }
  return nullptr;
}

}  // namespace tr40
