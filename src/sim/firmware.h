#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tr40::sim {

enum class Model { Mouse, Keyboard, Pad, Headset };
enum class PathKind { Cable, Receiver };

// The firmware of one physical device: its memory regions and its answers to
// the 64-byte command protocol. Both paths of a device share one firmware.
// Not thread-safe by itself; the simulator serialises calls.
class DeviceFirmware {
 public:
  explicit DeviceFirmware(Model model);

  Model model() const { return model_; }

  // Handles one request (64 bytes, report id 4 first) that arrived on a path.
  // The answer, or nothing when the firmware stays silent (a dropped answer).
  std::optional<std::array<uint8_t, 64>> HandleRequest(PathKind path, std::span<const uint8_t> request);

 private:
  Model model_;
};

}  // namespace tr40::sim
