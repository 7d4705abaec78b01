#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/link/hid_backend.h"
#include "sim/firmware.h"

namespace tr40::sim {

// One entry of a --simulate list: "mouse:cable+receiver".
struct DeviceSpec {
  Model model = Model::Mouse;
  bool cable = true;
  bool receiver = false;
};

// Parses "mouse:receiver,keyboard", "default", ...; false with a message on error.
bool ParseSimulateSpec(std::string_view text, std::vector<DeviceSpec>& out, std::string& error);

// The in-process HID bus of simulated devices.
class Simulator final : public HidBackend {
 public:
  Simulator();
  ~Simulator() override;

  void AddDevices(const std::vector<DeviceSpec>& specs);
  // Loads the devices of a state file, replacing those present. False with a message on error.
  bool LoadStateFile(const std::filesystem::path& file, std::string& error);
  bool SaveStateFile(const std::filesystem::path& file, std::string& error) const;

  bool ListNodes(std::vector<HidNodeInfo>& nodes) override;
  bool DescribeNode(const std::string& devnode, HidNodeInfo& info) override;
  std::unique_ptr<HidConnection> OpenNode(const std::string& devnode, HidAccess access, OpenError* error) override;
};

}  // namespace tr40::sim
