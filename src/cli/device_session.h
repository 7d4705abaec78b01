#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/attached_device.h"
#include "cli/context.h"
#include "core/devices/headless_page.h"
#include "core/devices/headset/headset_device.h"
#include "core/devices/keyboard/keyboard_device.h"
#include "core/devices/mouse/mouse_device.h"
#include "core/devices/pad/mouse_pad_device.h"
#include "core/link/device_kind.h"

namespace tr40::cli {

// What a command needs of a device beyond lighting and profiles, which
// every device has.
enum class Feature { kDpi, kSettings, kKeys, kMacros, kRecoil, kBattery, kCustomColours, kAudio };

// Checks, before anything is opened, that DEV is a device name and that its
// class has `feature`. 0 when it has; otherwise the exit status after one
// line on standard error ("MousePad has no battery").
int CheckFeature(const Context& context, const std::string& device, Feature feature);

// The class of a device name (ignoring case); none for another name.
std::optional<DeviceKind> DeviceKindNamed(std::string_view name);

// A device as the window holds it once it appeared: the device object of
// its strip row on a headless page, its link opened on the attached path,
// and its full read done.
class DeviceSession {
 public:
  // Finds and opens DEV and runs the full read. On failure returns the exit
  // status (after printing the error); 0 when the session is ready.
  int Open(const Context& context, const std::string& name);

  CBrenvikUSBDevice& Device() { return *device_; }
  // Each is null when the device is of another class. Pad() is the lit
  // pad's class, which the headset builds on: it is set for both.
  CBrenvikMouseDevice* Mouse() { return mouse_; }
  CBrenvikKeyboardDevice* Keyboard() { return keyboard_; }
  CBrenvikMousePadDevice* Pad() { return pad_; }
  CBrenvikRA6533Device* Headset() { return headset_; }
  HeadlessPage& Page() { return page_; }
  const AttachedDevice& Attached() const { return *attached_; }
  // The data folder name as the device list spells it ("MousePad").
  const std::string& Name() const { return attached_->name; }
  bool BatteryRead() const { return batteryRead_; }
  void MarkBatteryRead() { batteryRead_ = true; }

  // The state after the action (CLI.md's device state): the members that
  // apply to the device's class.
  Json::Value State();
  // The result the command reports: the first transfer that failed since
  // the device's read began, else the last one.
  ResultCode Outcome() const;
  // Prints the state (JSON or text) and turns that result into the exit
  // status. `extra` members are added to the JSON document and shown
  // by the caller in the text form.
  int Finish(const Context& context, const std::string& action, const Json::Value& extra = Json::Value());

 private:
  void PrintText(const Context& context, const Json::Value& state) const;

  HeadlessPage page_;
  NullDeviceHost host_;
  std::optional<AttachedDevice> attached_;
  std::unique_ptr<CBrenvikUSBDevice> device_;
  CBrenvikMouseDevice* mouse_ = nullptr;
  CBrenvikKeyboardDevice* keyboard_ = nullptr;
  CBrenvikMousePadDevice* pad_ = nullptr;
  CBrenvikRA6533Device* headset_ = nullptr;
  bool batteryRead_ = false;
};

}  // namespace tr40::cli
