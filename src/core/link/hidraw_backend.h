#pragma once

#include "core/link/hid_backend.h"

namespace tr40 {

// The system's HID nodes: libudev lists the hidraw nodes and their parents
// (usb device, usb interface, hid device); nodes are opened with open(2) and
// waited on with poll(2) beside an eventfd that Cancel signals.
class HidrawBackend final : public HidBackend {
 public:
  bool ListNodes(std::vector<HidNodeInfo>& nodes) override;
  bool DescribeNode(const std::string& devnode, HidNodeInfo& info) override;
  std::unique_ptr<HidConnection> OpenNode(const std::string& devnode, HidAccess access, OpenError* error) override;
};

}  // namespace tr40
