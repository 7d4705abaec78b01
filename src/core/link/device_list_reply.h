#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tr40 {

// What the program tells an outside tool that asks which devices it serves:
// 256 signed 32-bit values. Values 0 to 3 are the constants 2, 3, 0 and 2,
// value 4 is the number of device-strip rows, then each strip row r in table
// order gives its vendor id at 5 + 3r, product id at 6 + 3r and kind at
// 7 + 3r. Every other value is 0.
inline constexpr size_t kDeviceListReplyLength = 256;

std::array<int32_t, kDeviceListReplyLength> DeviceListReply();

}  // namespace tr40
