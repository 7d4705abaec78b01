#pragma once

#include <cstdint>
#include <optional>

#include "core/hook/input_records.h"

namespace tr40 {

// X11 numbers a key by its Linux input key code plus this.
inline constexpr uint16_t kX11KeycodeOffset = 8;

// A key as the key tables know it: its PC set-1 make code, whether that code
// is E0-prefixed, and the virtual key of the key code table row it is
// (0 when it is none).
struct ScannedKey {
  uint8_t scanCode;
  bool extended;
  uint16_t virtualKey;
};

// The key behind a Linux input key code (KEY_* of <linux/input-event-codes.h>):
// every key of a 105-key ISO keyboard, the Japanese, Korean and Brazilian
// keys and the media keys of the key code table. Nothing for any other code.
std::optional<ScannedKey> TranslateLinuxKey(uint16_t evdevCode);

// The keyboard event record of a key: scan code, extended flag in bit 0 of
// flags, virtual key and time; an unknown code gives a record with only the
// time set.
KeyboardEventRecord MakeKeyboardRecord(uint16_t evdevCode, uint32_t timeMs);

}  // namespace tr40
