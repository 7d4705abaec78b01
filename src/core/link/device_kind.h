/*
 * Numbers the device kinds. IsReceiverKind takes a raw int32 and is true only for 6
 * (MouseReceiver) and 9 (KeyboardReceiver).
 */
#pragma once

#include <cstdint>

namespace tr40 {

enum class DeviceKind : int32_t {
  KeyboardCable = 1,
  MouseCable = 2,
  MousePad = 3,
  MouseReceiver = 6,
  Headset = 7,
  KeyboardReceiver = 9,
};

inline bool IsReceiverKind(int32_t kind) {
  return kind == static_cast<int32_t>(DeviceKind::MouseReceiver) ||
         kind == static_cast<int32_t>(DeviceKind::KeyboardReceiver);
}

}  // namespace tr40
