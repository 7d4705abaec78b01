/*
 * The statuses the commands return: success, device failure, bad usage, device absent.
 */
#pragma once

namespace tr40::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDeviceError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoDevice = 3;

}  // namespace tr40::cli
