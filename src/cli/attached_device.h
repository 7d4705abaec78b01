#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/link/device_link.h"
#include "core/link/interface_scan.h"

namespace tr40::cli {

// A supported device's configuration interface as `list` shows it.
struct AttachedDevice {
  std::string name;  // data folder name: "mouse", "keyboard", "MousePad", "HD"
  int32_t kind = 0;
  bool receiver = false;
  FoundInterface found;
};

// Every attached configuration interface, in slot order.
std::vector<AttachedDevice> ListAttachedDevices(HidBackend& backend);

// True when name is one of the device names (ignoring case).
bool IsKnownDeviceName(std::string_view name);

// The device-strip row of a device name (ignoring case); -1 for another name.
int StripRowNamed(std::string_view name);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The interface the device object would use for DEV: the cable when both
// paths are present, as the window switches a dual-path device to the cable.
std::optional<AttachedDevice> FindAttachedDevice(const std::vector<AttachedDevice>& devices, std::string_view name);

// Opens the link on the device's path as the window does when it arrives:
// the receiver HidDevice for a receiver kind, else the cable one; the mouse
// and keyboard set their link mode, the pad and the headset keep the defaults.
bool OpenConfigLink(DeviceLink& link, const AttachedDevice& device);

const char* LinkName(const AttachedDevice& device);

// What to tell the user about an interface that could not be opened, for
// `list` and for the device commands alike; empty when there is no advice.
std::string OpenProblem(OpenError error);

}  // namespace tr40::cli
