#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/link/command_frame.h"
#include "core/link/hid_backend.h"

namespace tr40::sim::frames {

// A request as the host builds it; unsealed frames carry a wrong checksum.
inline std::array<uint8_t, 64> Request(uint8_t code, uint8_t length = 0, uint16_t address = 0,
                                       std::span<const uint8_t> data = {}, bool sealed = true) {
  CommandFrame frame = CommandFrame::Request(code, length, address);
  std::copy_n(data.begin(), std::min(data.size(), kFrameDataSize), frame.Data());
  frame.SealChecksum();
  if (!sealed) frame.bytes[1] ^= 0x5A;
  return frame.bytes;
}

// n bytes that differ from each other and from the factory contents.
inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 0x31) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i);
  return bytes;
}

// Writes a request and reads one report back, as the host's exchange does.
inline std::optional<std::array<uint8_t, 64>> Exchange(HidConnection& connection,
                                                       const std::array<uint8_t, 64>& request,
                                                       uint32_t timeoutMs = 1000) {
  if (connection.Write(request, timeoutMs) != IoStatus::Ok) return std::nullopt;
  std::array<uint8_t, 64> answer{};
  size_t got = 0;
  if (connection.Read(answer, got, timeoutMs) != IoStatus::Ok || got != answer.size()) return std::nullopt;
  return answer;
}

}  // namespace tr40::sim::frames
