#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/firmware.h"

namespace tr40::sim {

// One entry of a --simulate list: "mouse:cable+receiver".
struct DeviceSpec {
  Model model = Model::Mouse;
  bool cable = true;
  bool receiver = false;

  bool operator==(const DeviceSpec&) const = default;
};

// Parses "mouse:receiver,keyboard", "default", ...; false with a message on
// error, leaving out unchanged. An entry without paths is on the cable.
bool ParseSimulateSpec(std::string_view text, std::vector<DeviceSpec>& out, std::string& error);

}  // namespace tr40::sim
