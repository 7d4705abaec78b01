/*
 * Helpers for the command line tool. They list the configuration interfaces that the scan finds,
 * match device names to strip rows without regard to case, choose which path to use when a device
 * has both, and open a DeviceLink on it.
 */
#include "cli/attached_device.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "core/link/device_kind.h"

namespace tr40::cli {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first, so std::equal never reads past the end of b. The characters go
  // through unsigned char so that tolower never gets a negative value.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<AttachedDevice> ListAttachedDevices(HidBackend& backend) {
  std::vector<AttachedDevice> devices;
  for (const FoundInterface& found : ScanSupportedInterfaces(backend)) {
    const InterfaceSlot& slot = SlotTable()[static_cast<size_t>(found.slot)];
    // Only the configuration sub-kind is listed, and a device's other interfaces are skipped.
    if (slot.SubKind != kSubKindConfig) continue;
    AttachedDevice device;
    device.name = std::string(DeviceNameOfSlot(slot));
    device.kind = slot.Kind;
    device.receiver = IsReceiverKind(slot.Kind);
    device.found = found;
    devices.push_back(std::move(device));
  }
  return devices;
}

bool IsKnownDeviceName(std::string_view name) { return StripRowNamed(name) >= 0; }

int StripRowNamed(std::string_view name) {
  const auto& rows = StripRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (EqualsIgnoringCase(rows[i].ClassTag, name)) return static_cast<int>(i);
  }
  return -1;
}

std::optional<AttachedDevice> FindAttachedDevice(const std::vector<AttachedDevice>& devices, std::string_view name) {
  std::optional<AttachedDevice> chosen;
  for (const AttachedDevice& device : devices) {
    if (!EqualsIgnoringCase(device.name, name)) continue;
    // The first match is kept, and is replaced only when it is a receiver and a later match is
    // not. For example, receiver then cable gives the cable, and cable then receiver also keeps
    // the cable.
    if (!chosen || (chosen->receiver && !device.receiver)) chosen = device;
  }
  return chosen;
}

bool OpenConfigLink(DeviceLink& link, const AttachedDevice& device) {
  // IoLock is held through the open and the mode change, so no other I/O on the link can come in
  // between.
  std::lock_guard io(link.IoLock);
  HidDevice& hid = device.receiver ? link.Receiver : link.Cable;
  // If the open fails, the function returns false and IsOpen is left as it was.
  if (!hid.Open(device.found.path, true, true, true, false)) return false;
  link.IsOpen = 1;
  const auto kind = static_cast<DeviceKind>(device.kind);
  if (kind == DeviceKind::MouseReceiver || kind == DeviceKind::KeyboardReceiver) {
    link.SetLinkMode(2);
  } else if (kind == DeviceKind::MouseCable || kind == DeviceKind::KeyboardCable) {
    link.SetLinkMode(1);
  }
  return true;
}

const char* LinkName(const AttachedDevice& device) { return device.receiver ? "receiver" : "cable"; }

std::string OpenProblem(OpenError error) {
  if (error == OpenError::PermissionDenied) {
    return "permission denied: install packaging/70-tr40-maxi.rules into /etc/udev/rules.d/ (or run as root)";
  }
  // Any other error gives an empty string, meaning there is no advice to show.
  return {};
}

}  // namespace tr40::cli
