#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/attached_device.h"
#include "cli/context.h"
#include "core/devices/headless_page.h"
#include "core/devices/mouse/mouse_device.h"

namespace tr40::cli {

// A device as the window holds it once it appeared: the device object of
// its strip row on a headless page, its link opened on the attached path,
// and its full read done.
class DeviceSession {
 public:
  // Finds and opens DEV and runs the full read. On failure returns the exit
  // status (after printing the error); 0 when the session is ready.
  int Open(const Context& context, const std::string& name);

  CBrenvikUSBDevice& Device() { return *device_; }
  // Null when the device is not a mouse.
  CBrenvikMouseDevice* Mouse() { return mouse_; }
  HeadlessPage& Page() { return page_; }
  const AttachedDevice& Attached() const { return *attached_; }
  bool BatteryRead() const { return batteryRead_; }
  void MarkBatteryRead() { batteryRead_ = true; }

  // The state after the action (CLI.md's device state).
  Json::Value State();
  // Prints the state (JSON or text) and turns the last result into the exit status.
  int Finish(const Context& context, const std::string& action);

 private:
  HeadlessPage page_;
  NullDeviceHost host_;
  std::optional<AttachedDevice> attached_;
  std::unique_ptr<CBrenvikUSBDevice> device_;
  CBrenvikMouseDevice* mouse_ = nullptr;
  bool batteryRead_ = false;
};

}  // namespace tr40::cli
