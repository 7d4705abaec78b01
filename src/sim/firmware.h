#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sim/faults.h"

namespace tr40 {
struct CommandFrame;
}

namespace tr40::sim {

enum class Model { Mouse, Keyboard, Pad, Headset };
enum class PathKind { Cable, Receiver };

// The memory areas of a device that the commands reach.
enum class Region { Header, Memory, Config, LedTable, Indexed, Macro, Shoot, Status, LightFrame };
inline constexpr std::array<Region, 9> kAllRegions = {Region::Header,   Region::Memory,  Region::Config,
                                                      Region::LedTable, Region::Indexed, Region::Macro,
                                                      Region::Shoot,    Region::Status,  Region::LightFrame};
// The region's member name in state files: "header", "ledTable", ...
std::string_view RegionName(Region region);

inline constexpr size_t kHeaderSize = 34;
inline constexpr size_t kMacroUnit = 128;  // header byte 6 counts macro memory in these
inline constexpr uint16_t kDefaultVersion = 0x0105;

// The firmware of one physical device: its memory regions and its answers to
// the 64-byte command protocol. Both paths of a device share one firmware.
// Not thread-safe by itself; the simulator serialises calls.
class DeviceFirmware {
 public:
  // A new device with its factory memory.
  explicit DeviceFirmware(Model model);

  Model model() const { return model_; }

  // Handles one request (64 bytes, report id 4 first) that arrived on a path.
  // The answer, or nothing when the firmware stays silent (a dropped answer).
  // Anything that is not a 64-byte report with id 4 is no request: no answer.
  std::optional<std::array<uint8_t, 64>> HandleRequest(PathKind path, std::span<const uint8_t> request);

  // A region's bytes. The macro region is as long as header byte 6 says
  // (× 128), so it grows and shrinks with the header.
  std::span<uint8_t> region(Region region);
  std::span<const uint8_t> region(Region region) const;

  // The wireless device answers through the receiver only while linked.
  bool linked() const { return linked_; }
  void set_linked(bool linked) { linked_ = linked; }
  // The USB bcdDevice of both paths.
  uint16_t version() const { return version_; }
  void set_version(uint16_t version) { version_ = version; }
  // Light frames streamed with 0x12 (a chunk at address 0 starts a frame).
  uint32_t light_frames() const { return lightFrames_; }
  void set_light_frames(uint32_t frames) { lightFrames_ = frames; }
  // Raised by 0x1C: the host drives the lights.
  bool light_control() const { return lightControl_; }
  void set_light_control(bool on) { lightControl_ = on; }

  Faults& faults() { return faults_; }
  const Faults& faults() const { return faults_; }

 private:
  uint8_t Execute(PathKind path, const CommandFrame& request, CommandFrame& answer);

  Model model_;
  std::vector<uint8_t> header_;
  std::vector<uint8_t> memory_;
  std::vector<uint8_t> config_;
  std::vector<uint8_t> ledTable_;
  std::vector<uint8_t> indexed_;
  std::vector<uint8_t> macro_;  // room for the largest capacity header byte 6 can name
  std::vector<uint8_t> shoot_;
  std::vector<uint8_t> status_;
  std::vector<uint8_t> lightFrame_;
  bool linked_ = true;
  uint16_t version_ = kDefaultVersion;
  uint32_t lightFrames_ = 0;
  bool lightControl_ = false;
  Faults faults_;
};

}  // namespace tr40::sim
