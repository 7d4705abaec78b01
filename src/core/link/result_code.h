#pragma once

#include <cstdint>
#include <string>

namespace tr40 {

// Outcome of a device operation. Every command operation of the link returns
// one of these; callers compare against the named values, never bare numbers.
using ResultCode = int32_t;

namespace result {
inline constexpr ResultCode kSuccess = 1;
inline constexpr ResultCode kReadFailed = 0;        // link not open, or the answer did not come
inline constexpr ResultCode kWriteFailed = -1;      // the request could not be written
inline constexpr ResultCode kNotLinked = -101;      // receiver: the wireless device is not linked
inline constexpr ResultCode kRefused = -102;        // the device answered with status 0xFF
inline constexpr ResultCode kBadChecksum = -103;    // the device answered with status 0xFE
inline constexpr ResultCode kBadBlockIndex = -201;  // WriteConfigBlock asked for a block other than 0
}  // namespace result

// A short English description for messages and logs ("device did not answer").
std::string DescribeResult(ResultCode code);

}  // namespace tr40
