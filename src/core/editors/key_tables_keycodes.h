#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/profiles/profile_types.h"

namespace tr40 {

// One key the program knows by name: the Windows virtual-key code the data
// files were made with, the PC set-1 make code and its E0 prefix (the
// extended flag) of a key on the keyboard, the function that presses it, and
// the language key of its name.
struct KeyCodeRow {
  uint16_t virtualKey;
  uint8_t scanCode;  // 0 for rows without a key of their own (kScannedKeyRows on)
  bool extended;
  KeyFunction function;
  std::string_view name;
};

inline constexpr size_t kKeyCodeRows = 142;
// Rows 0..7: the modifiers in report bit order (LCtrl .. RWin).
inline constexpr size_t kModifierRows = 8;
inline constexpr size_t kFirstOrdinaryKeyRow = kModifierRows;
// Rows 0..112 are the keys that can be pressed and recorded.
inline constexpr size_t kScannedKeyRows = 113;

// Keyboard keys (modifiers, then ordinary keys), media keys, system keys,
// the device's M keys, FN and GM.
std::span<const KeyCodeRow> KeyCodeTable();

// The keys a keyboard event can name: the first kScannedKeyRows rows of the
// key code table, each found by its scan code and extended flag.
std::span<const KeyCodeRow> KeyScanTable();

// The row of KeyCodeTable that a keyboard event names (first match among
// the scanned rows), or nothing.
std::optional<size_t> FindScannedKey(uint8_t scanCode, bool extended);

// The ordinary keyboard key (kind 0x20, no modifier) with this HID usage,
// first from kFirstOrdinaryKeyRow on; nothing for usage 0 or an unknown one.
const KeyCodeRow* FindKeyByUsage(uint8_t usage);

// The row whose function is exactly f, or nothing.
const KeyCodeRow* FindKeyByFunction(KeyFunction f);

}  // namespace tr40
