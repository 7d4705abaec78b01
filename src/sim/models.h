#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sim/firmware.h"

namespace tr40::sim {

// Names as they appear in --simulate lists and state files.
std::string_view ModelName(Model model);
std::optional<Model> ParseModelName(std::string_view name);
std::string_view PathName(PathKind path);
std::optional<PathKind> ParsePathName(std::string_view name);

// Only the mouse and the keyboard come with a 2.4 GHz receiver.
bool SupportsReceiver(Model model);

struct UsbIdentity {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};
// The USB ids the device shows on a path; the receiver of the mouse has its own product id.
UsbIdentity IdentityOf(Model model, PathKind path);

// Report ids of the two interfaces the program talks to.
inline constexpr uint8_t kNotificationReportId = 0x03;
inline constexpr size_t kNotificationReportSize = 3;  // id, code low byte, code high byte

// One HID interface of a simulated USB device.
struct SimInterface {
  uint8_t number = 0;                    // bInterfaceNumber
  std::span<const uint8_t> descriptor;   // the report descriptor
  unsigned collectionCount = 0;          // top-level collections in the descriptor
  unsigned configurationCollection = 0;  // 1-based position of the command collection, 0 none
  unsigned notificationCollection = 0;   // 1-based position of the notification collection, 0 none

  // The "&col" value of a collection as interface paths carry it: 0 on single-collection interfaces.
  unsigned PathCollection(unsigned position) const { return collectionCount > 1 ? position : 0; }
};

// The HID interfaces of a model, in interface-number order (the same on both paths).
std::span<const SimInterface> InterfacesOf(Model model);
const SimInterface* FindInterface(Model model, uint8_t number);
const SimInterface& ConfigurationInterface(Model model);
// Null for the headset, which sends no notifications.
const SimInterface* NotificationInterface(Model model);

}  // namespace tr40::sim
