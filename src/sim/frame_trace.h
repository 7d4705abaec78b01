#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sim/firmware.h"

namespace tr40::sim {

enum class FrameDirection { Request, Answer };

// One command frame that crossed a configuration interface.
struct TraceEntry {
  size_t device = 0;  // index in the simulator's device list
  PathKind path = PathKind::Cable;
  FrameDirection direction = FrameDirection::Request;
  std::array<uint8_t, 64> bytes{};
  // When it crossed (measurements of latency read it).
  std::chrono::steady_clock::time_point when{};
};

}  // namespace tr40::sim
