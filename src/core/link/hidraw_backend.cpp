#include "core/link/hidraw_backend.h"

namespace tr40 {

// Placeholder until the hidraw backend lands.
bool HidrawBackend::ListNodes(std::vector<HidNodeInfo>& nodes) {
  nodes.clear();
  return true;
}
bool HidrawBackend::DescribeNode(const std::string&, HidNodeInfo&) { return false; }
std::unique_ptr<HidConnection> HidrawBackend::OpenNode(const std::string&, HidAccess, OpenError* error) {
  if (error != nullptr) *error = OpenError::NotFound;
  return nullptr;
}

}  // namespace tr40
