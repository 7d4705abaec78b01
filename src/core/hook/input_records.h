#pragma once

#include <cstdint>

namespace tr40 {

// The message ids that input events carry to their receivers: the keyboard
// and mouse messages the key tables and macro files were made with.
namespace input_message {
inline constexpr uint32_t kKeyDown = 0x100;
inline constexpr uint32_t kKeyUp = 0x101;
inline constexpr uint32_t kSysKeyDown = 0x104;  // a key pressed with Alt held
inline constexpr uint32_t kSysKeyUp = 0x105;
inline constexpr uint32_t kMouseMove = 0x200;
inline constexpr uint32_t kLeftDown = 0x201;
inline constexpr uint32_t kLeftUp = 0x202;
inline constexpr uint32_t kRightDown = 0x204;
inline constexpr uint32_t kRightUp = 0x205;
inline constexpr uint32_t kMiddleDown = 0x207;
inline constexpr uint32_t kMiddleUp = 0x208;
inline constexpr uint32_t kWheel = 0x20A;
inline constexpr uint32_t kExtraDown = 0x20B;  // mouseData's high word: 1 back, 2 forward
inline constexpr uint32_t kExtraUp = 0x20C;
}  // namespace input_message

// Extra-button numbers in the high word of MouseEventRecord::mouseData.
inline constexpr uint32_t kExtraButtonBack = 1;
inline constexpr uint32_t kExtraButtonForward = 2;

// A keyboard event as the input grab reports it: the key's PC set-1 make
// code and, in bit 0 of flags, whether that code is E0-prefixed.
struct KeyboardEventRecord {
  uint32_t virtualKey = 0;
  uint32_t scanCode = 0;
  uint32_t flags = 0;  // bit 0: extended key
  uint32_t time = 0;   // ms
  uintptr_t extraInfo = 0;
};

// A mouse event: the cursor in screen coordinates, and the mouse data whose
// high 16 bits name the extra button of kExtraDown / kExtraUp.
struct MouseEventRecord {
  int32_t x = 0;
  int32_t y = 0;
  uintptr_t window = 0;
  uint32_t hitTest = 0;
  uintptr_t extraInfo = 0;
  uint32_t mouseData = 0;
  uint32_t time = 0;  // ms, the clock of KeyboardEventRecord::time
};

}  // namespace tr40
