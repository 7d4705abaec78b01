#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace tr40::sim {

// Misbehaviour a test can ask of one device. Counters count down as they
// take effect; a spent fault is gone. The firmware applies the first three;
// unplugAfter and latencyMs belong to the bus that carries the frames.
struct Faults {
  // The next N requests are lost before the firmware sees them: nothing
  // changes and no answer comes, so the host's read times out.
  uint32_t dropResponses = 0;
  // The next N answers carry a command byte (byte 3) other than the request's.
  uint32_t badEcho = 0;
  // Command code → status (0xFF or 0xFE) the device answers that command
  // with, changing nothing. Stays until cleared.
  std::map<uint8_t, uint8_t> refuse{};
  // The path that carries the N-th request from now disappears once that
  // request has been answered; with 0 the next request finds the path gone.
  std::optional<uint32_t> unplugAfter{};
  // Delay before each answer becomes readable.
  uint32_t latencyMs = 0;

  bool operator==(const Faults&) const = default;
};

}  // namespace tr40::sim
