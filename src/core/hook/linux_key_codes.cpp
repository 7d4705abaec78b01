/*
 * Translates Linux evdev key codes into the KeyboardEventRecord the hook path uses: a set-1 scan
 * code, the E0 flag in bit 0 of flags, and a virtual key. kLinuxKeys pairs each evdev code with
 * its scan code, its prefix and the name of a row in KeyCodeTable. The virtual key is looked up
 * through that name at each call, so the two tables are tied only by the row strings.
 * TranslateLinuxKey does the lookup, and MakeKeyboardRecord wraps its result with a timestamp.
 */
#include "core/hook/linux_key_codes.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "core/editors/key_tables_keycodes.h"

namespace tr40 {
namespace {

// A Linux key code, the set-1 make code and E0 prefix it stands for, and the
// name of its row in the key code table. The scan codes are the ones the key
// tables expect, which for a few keys differ from what the keyboard itself
// sends: Right Shift is reported extended, Pause as plain 0x45 (and Num Lock
// as E0 45).
struct LinuxKey {
  uint16_t evdevCode;
  // Equal codes often differ only in the prefix: KEY_LEFTCTRL and KEY_RIGHTCTRL both use 0x1D, and
  // KEY_HOME and KEY_KP7 both use 0x47. scanCode and extended must therefore always be read
  // together.
  uint8_t scanCode;
  bool extended;
  // This must match a KeyCodeRow name exactly, spaces and case included; a name that matches no
  // row gives virtual key 0.
  std::string_view row;
};

// Names for the extended flag, so each row reads as a code followed by its prefix.
constexpr bool kE0 = true;
constexpr bool kPlain = false;

// Several evdev codes can share a row, such as KEY_COMPUTER with KEY_FILE and KEY_MEDIA with
// KEY_CONFIG. A code without an entry here translates to nothing.
constexpr LinuxKey kLinuxKeys[] = {
    // Modifiers.
    {KEY_LEFTCTRL, 0x1D, kPlain, "keyboard_key_LCtrl"},
    {KEY_LEFTSHIFT, 0x2A, kPlain, "keyboard_key_LShift"},
    {KEY_LEFTALT, 0x38, kPlain, "keyboard_key_LAlt"},
    {KEY_LEFTMETA, 0x5B, kE0, "keyboard_key_LWin"},
    {KEY_RIGHTCTRL, 0x1D, kE0, "keyboard_key_RCtrl"},
    {KEY_RIGHTSHIFT, 0x36, kE0, "keyboard_key_RShift"},
    {KEY_RIGHTALT, 0x38, kE0, "keyboard_key_RAlt"},
    {KEY_RIGHTMETA, 0x5C, kE0, "keyboard_key_RWin"},
    // Letters.
    {KEY_A, 0x1E, kPlain, "keyboard_key_A"},
    {KEY_B, 0x30, kPlain, "keyboard_key_B"},
    {KEY_C, 0x2E, kPlain, "keyboard_key_C"},
    {KEY_D, 0x20, kPlain, "keyboard_key_D"},
    {KEY_E, 0x12, kPlain, "keyboard_key_E"},
    {KEY_F, 0x21, kPlain, "keyboard_key_F"},
    {KEY_G, 0x22, kPlain, "keyboard_key_G"},
    {KEY_H, 0x23, kPlain, "keyboard_key_H"},
    {KEY_I, 0x17, kPlain, "keyboard_key_I"},
    {KEY_J, 0x24, kPlain, "keyboard_key_J"},
    {KEY_K, 0x25, kPlain, "keyboard_key_K"},
    {KEY_L, 0x26, kPlain, "keyboard_key_L"},
    {KEY_M, 0x32, kPlain, "keyboard_key_M"},
    {KEY_N, 0x31, kPlain, "keyboard_key_N"},
    {KEY_O, 0x18, kPlain, "keyboard_key_O"},
    {KEY_P, 0x19, kPlain, "keyboard_key_P"},
    {KEY_Q, 0x10, kPlain, "keyboard_key_Q"},
    {KEY_R, 0x13, kPlain, "keyboard_key_R"},
    {KEY_S, 0x1F, kPlain, "keyboard_key_S"},
    {KEY_T, 0x14, kPlain, "keyboard_key_T"},
    {KEY_U, 0x16, kPlain, "keyboard_key_U"},
    {KEY_V, 0x2F, kPlain, "keyboard_key_V"},
    {KEY_W, 0x11, kPlain, "keyboard_key_W"},
    {KEY_X, 0x2D, kPlain, "keyboard_key_X"},
    {KEY_Y, 0x15, kPlain, "keyboard_key_Y"},
    {KEY_Z, 0x2C, kPlain, "keyboard_key_Z"},
    // Digits.
    {KEY_1, 0x02, kPlain, "keyboard_key_1"},
    {KEY_2, 0x03, kPlain, "keyboard_key_2"},
    {KEY_3, 0x04, kPlain, "keyboard_key_3"},
    {KEY_4, 0x05, kPlain, "keyboard_key_4"},
    {KEY_5, 0x06, kPlain, "keyboard_key_5"},
    {KEY_6, 0x07, kPlain, "keyboard_key_6"},
    {KEY_7, 0x08, kPlain, "keyboard_key_7"},
    {KEY_8, 0x09, kPlain, "keyboard_key_8"},
    {KEY_9, 0x0A, kPlain, "keyboard_key_9"},
    {KEY_0, 0x0B, kPlain, "keyboard_key_0"},
    // Main block. The ISO key left of Enter sends the same code as backslash.
    {KEY_ENTER, 0x1C, kPlain, "keyboard_key_Enter"},
    {KEY_ESC, 0x01, kPlain, "keyboard_key_Esc"},
    {KEY_BACKSPACE, 0x0E, kPlain, "keyboard_key_BackSpace"},
    {KEY_TAB, 0x0F, kPlain, "keyboard_key_Tab"},
    {KEY_SPACE, 0x39, kPlain, "keyboard_key_Space"},
    {KEY_MINUS, 0x0C, kPlain, "keyboard_key_-"},
    {KEY_EQUAL, 0x0D, kPlain, "keyboard_key_="},
    {KEY_LEFTBRACE, 0x1A, kPlain, "keyboard_key_["},
    {KEY_RIGHTBRACE, 0x1B, kPlain, "keyboard_key_]"},
    {KEY_BACKSLASH, 0x2B, kPlain, "keyboard_key_xiegang"},
    {KEY_SEMICOLON, 0x27, kPlain, "keyboard_key_;"},
    {KEY_APOSTROPHE, 0x28, kPlain, "keyboard_key_'"},
    {KEY_GRAVE, 0x29, kPlain, "keyboard_key_`"},
    {KEY_COMMA, 0x33, kPlain, "keyboard_key_<"},
    {KEY_DOT, 0x34, kPlain, "keyboard_key_."},
    {KEY_SLASH, 0x35, kPlain, "keyboard_key_/"},
    {KEY_CAPSLOCK, 0x3A, kPlain, "keyboard_key_Caplk"},
    // Function keys.
    {KEY_F1, 0x3B, kPlain, "keyboard_key_F1"},
    {KEY_F2, 0x3C, kPlain, "keyboard_key_F2"},
    {KEY_F3, 0x3D, kPlain, "keyboard_key_F3"},
    {KEY_F4, 0x3E, kPlain, "keyboard_key_F4"},
    {KEY_F5, 0x3F, kPlain, "keyboard_key_F5"},
    {KEY_F6, 0x40, kPlain, "keyboard_key_F6"},
    {KEY_F7, 0x41, kPlain, "keyboard_key_F7"},
    {KEY_F8, 0x42, kPlain, "keyboard_key_F8"},
    {KEY_F9, 0x43, kPlain, "keyboard_key_F9"},
    {KEY_F10, 0x44, kPlain, "keyboard_key_F10"},
    {KEY_F11, 0x57, kPlain, "keyboard_key_F11"},
    {KEY_F12, 0x58, kPlain, "keyboard_key_F12"},
    // Control and navigation block.
    {KEY_SYSRQ, 0x37, kE0, "keyboard_key_Print Scr"},
    {KEY_SCROLLLOCK, 0x46, kPlain, "keyboard_key_Scroll Lock"},
    {KEY_PAUSE, 0x45, kPlain, "keyboard_key_Pause"},
    {KEY_INSERT, 0x52, kE0, "keyboard_key_Insert"},
    {KEY_HOME, 0x47, kE0, "keyboard_key_Home"},
    {KEY_PAGEUP, 0x49, kE0, "keyboard_key_Page Up"},
    {KEY_DELETE, 0x53, kE0, "keyboard_key_Delete"},
    {KEY_END, 0x4F, kE0, "keyboard_key_End"},
    {KEY_PAGEDOWN, 0x51, kE0, "keyboard_key_Page Down"},
    {KEY_RIGHT, 0x4D, kE0, "keyboard_key_Right"},
    {KEY_LEFT, 0x4B, kE0, "keyboard_key_Left"},
    {KEY_DOWN, 0x50, kE0, "keyboard_key_Down"},
    {KEY_UP, 0x48, kE0, "keyboard_key_Up"},
    // Keypad.
    {KEY_NUMLOCK, 0x45, kE0, "keyboard_key_Num Lock"},
    {KEY_KPSLASH, 0x35, kE0, "keyboard_key_Num /"},
    {KEY_KPASTERISK, 0x37, kPlain, "keyboard_key_Num *"},
    {KEY_KPMINUS, 0x4A, kPlain, "keyboard_key_Num -"},
    {KEY_KPPLUS, 0x4E, kPlain, "keyboard_key_Num +"},
    {KEY_KPENTER, 0x1C, kE0, "keyboard_key_Num Enter"},
    {KEY_KP1, 0x4F, kPlain, "keyboard_key_Num 1"},
    {KEY_KP2, 0x50, kPlain, "keyboard_key_Num 2"},
    {KEY_KP3, 0x51, kPlain, "keyboard_key_Num 3"},
    {KEY_KP4, 0x4B, kPlain, "keyboard_key_Num 4"},
    {KEY_KP5, 0x4C, kPlain, "keyboard_key_Num 5"},
    {KEY_KP6, 0x4D, kPlain, "keyboard_key_Num 6"},
    {KEY_KP7, 0x47, kPlain, "keyboard_key_Num 7"},
    {KEY_KP8, 0x48, kPlain, "keyboard_key_Num 8"},
    {KEY_KP9, 0x49, kPlain, "keyboard_key_Num 9"},
    {KEY_KP0, 0x52, kPlain, "keyboard_key_Num 0"},
    {KEY_KPDOT, 0x53, kPlain, "keyboard_key_Decimal"},
    {KEY_COMPOSE, 0x5D, kE0, "keyboard_key_App"},
    // International keys: ISO, Brazilian, Japanese and Korean.
    {KEY_102ND, 0x56, kPlain, "keyboard_key_K45"},
    {KEY_RO, 0x73, kPlain, "keyboard_key_K56"},
    {KEY_YEN, 0x7D, kPlain, "keyboard_key_K14"},
    {KEY_KPCOMMA, 0x7E, kPlain, "keyboard_key_K107"},
    {KEY_MUHENKAN, 0x7B, kPlain, "keyboard_key_K131"},
    {KEY_HENKAN, 0x79, kPlain, "keyboard_key_K132"},
    {KEY_KATAKANAHIRAGANA, 0x70, kPlain, "keyboard_key_K133"},
    {KEY_HANJA, 0x71, kPlain, "keyboard_key_K150"},
    {KEY_HANGEUL, 0x72, kPlain, "keyboard_key_K151"},
    // Media keys. A USB keyboard's My Computer and Media Select keys arrive
    // as KEY_FILE and KEY_CONFIG, a PS/2 keyboard's as KEY_COMPUTER and
    // KEY_MEDIA.
    {KEY_CALC, 0x21, kE0, "keyboard_key_Launch App2"},
    {KEY_HOMEPAGE, 0x32, kE0, "keyboard_key_Browaer Home"},
    {KEY_PLAYPAUSE, 0x22, kE0, "keyboard_key_Media Play Pause"},
    {KEY_SEARCH, 0x65, kE0, "keyboard_key_Browser Search"},
    {KEY_MAIL, 0x6C, kE0, "keyboard_key_Launch Mail"},
    {KEY_VOLUMEUP, 0x30, kE0, "keyboard_key_Volume Up"},
    {KEY_MUTE, 0x20, kE0, "keyboard_key_Volume Mute"},
    {KEY_STOPCD, 0x24, kE0, "keyboard_key_Media Stop"},
    {KEY_VOLUMEDOWN, 0x2E, kE0, "keyboard_key_Volume Down"},
    {KEY_BOOKMARKS, 0x66, kE0, "keyboard_key_Browser Favorites"},
    {KEY_FORWARD, 0x69, kE0, "keyboard_key_Browser ForWard"},
    {KEY_BACK, 0x6A, kE0, "keyboard_key_Browser Back"},
    {KEY_PREVIOUSSONG, 0x10, kE0, "keyboard_key_Media Prev Track"},
    {KEY_NEXTSONG, 0x19, kE0, "keyboard_key_Media Next Track"},
    {KEY_COMPUTER, 0x6B, kE0, "keyboard_key_Computer"},
    {KEY_FILE, 0x6B, kE0, "keyboard_key_Computer"},
    {KEY_REFRESH, 0x67, kE0, "keyboard_key_Browser Refresh"},
    {KEY_STOP, 0x68, kE0, "wed_stop"},
    {KEY_MEDIA, 0x6D, kE0, "keyboard_key_Launch Media Select"},
    {KEY_CONFIG, 0x6D, kE0, "keyboard_key_Launch Media Select"},
};

// Finds the virtual key of the KeyCodeTable row named `name`.
uint16_t VirtualKeyOfRow(std::string_view name) {
  const std::span<const KeyCodeRow> rows = KeyCodeTable();
  // The search is linear from the start, so among rows with the same name the first one wins.
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const KeyCodeRow& row) { return row.name == name; });
  // 0 when no row carries the name. The key then still translates, but without a virtual key.
  return it != rows.end() ? it->virtualKey : 0;
}

}  // namespace

std::optional<ScannedKey> TranslateLinuxKey(uint16_t evdevCode) {
  // Walks kLinuxKeys up to the first entry with this code, then searches KeyCodeTable for its row,
  // so each translation costs two linear scans.
  for (const LinuxKey& key : kLinuxKeys) {
    // The braces follow ScannedKey's member order: scan code, extended flag, virtual key.
    if (key.evdevCode == evdevCode) return ScannedKey{key.scanCode, key.extended, VirtualKeyOfRow(key.row)};
  }
  // Any evdev code without an entry in kLinuxKeys.
  return std::nullopt;
}

KeyboardEventRecord MakeKeyboardRecord(uint16_t evdevCode, uint32_t timeMs) {
  KeyboardEventRecord record;
  // The time is set even for an untranslated code; virtualKey, scanCode and flags then stay 0, and
  // extraInfo is 0 in every case.
  record.time = timeMs;
  if (const std::optional<ScannedKey> key = TranslateLinuxKey(evdevCode)) {
    record.virtualKey = key->virtualKey;
    record.scanCode = key->scanCode;
    // Only bit 0, the extended bit of KeyboardEventRecord::flags, is ever set here.
    record.flags = key->extended ? 1u : 0u;
  }
  return record;
}

}  // namespace tr40
