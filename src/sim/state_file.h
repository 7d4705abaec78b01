#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sim/firmware.h"

namespace tr40::sim {

// One simulated device: its firmware and the paths it is plugged in on.
struct DeviceState {
  DeviceFirmware firmware;
  bool cable = true;
  bool receiver = false;

  explicit DeviceState(Model model) : firmware(model) {}
  bool& present(PathKind path) { return path == PathKind::Cable ? cable : receiver; }
  bool present(PathKind path) const { return path == PathKind::Cable ? cable : receiver; }
};

// Reads the JSON of a state file (hexadecimal is read in either case). On any fault (not JSON, a member of the
// wrong type, bad hexadecimal, an unknown model, a region too long) false,
// with a message that names the member, and out unchanged.
bool ParseStateJson(std::string_view text, std::vector<DeviceState>& out, std::string& error);
// The JSON of a state file; every region whole.
std::string FormatStateJson(const std::vector<DeviceState>& devices);

// Replaces file with content so that a crash leaves the old or the new file,
// never a truncated one: a temporary file in the same folder, flushed to the
// disk, then renamed.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content, std::string& error);

}  // namespace tr40::sim
