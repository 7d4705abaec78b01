/*
 * Checks ScanSupportedInterfaces on the simulated bus: the slots its interfaces claim, in bus
 * order, with a second identical device left out, and that a node that cannot be opened is still
 * listed with its open error and its product id. DeniedBackend forwards listing and description to
 * the simulator and fails every open.
 */
#include "core/link/interface_scan.h"

#include <gtest/gtest.h>

#include "sim/simulator.h"

namespace tr40 {
namespace {

// The simulated bus as an unprivileged user sees it: every node is listed,
// none may be opened.
class DeniedBackend final : public HidBackend {
 public:
  explicit DeniedBackend(HidBackend& inner) : inner_(inner) {}
  bool ListNodes(std::vector<HidNodeInfo>& nodes) override { return inner_.ListNodes(nodes); }
  bool DescribeNode(const std::string& devnode, HidNodeInfo& info) override {
    return inner_.DescribeNode(devnode, info);
  }
  // Sets error without checking it for null, so the scan must always pass one.
  std::unique_ptr<HidConnection> OpenNode(const std::string&, HidAccess, OpenError* error) override {
    *error = OpenError::PermissionDenied;
    return nullptr;
  }

 private:
  HidBackend& inner_;
};

std::vector<int> Slots(const std::vector<FoundInterface>& found) {
  std::vector<int> slots;
  for (const FoundInterface& f : found) slots.push_back(f.slot);
  return slots;
}

TEST(InterfaceScanTest, ClaimsEachSlotOnceAndIgnoresASecondIdenticalDevice) {
  sim::Simulator simulator;
  simulator.AddDevices({{sim::Model::Mouse, true, true}, {sim::Model::Mouse, true, false}, {sim::Model::Headset}});
  const std::vector<FoundInterface> found = ScanSupportedInterfaces(simulator);
  // The second mouse would take the same slots as the first and is skipped; the headset takes slot
  // 10.
  EXPECT_EQ(Slots(found), (std::vector<int>{5, 4, 7, 6, 10}));  // in bus order, the second mouse left out
  for (const FoundInterface& f : found) {
    EXPECT_EQ(f.openError, OpenError::None);
    // Each found interface that was opened carries the simulated version number, 0x0105.
    EXPECT_EQ(f.versionNumber, 0x0105);
  }
}

TEST(InterfaceScanTest, InterfaceWeMayNotOpenIsStillNamed) {
  sim::Simulator simulator;
  simulator.AddDevices({{sim::Model::Mouse, true, false}});
  DeniedBackend denied(simulator);
  const std::vector<FoundInterface> found = ScanSupportedInterfaces(denied);
  // The failed open still claims the slots; the product id comes from the node's description, not
  // from an open connection.
  ASSERT_EQ(Slots(found), (std::vector<int>{5, 4}));
  EXPECT_EQ(found[1].openError, OpenError::PermissionDenied);
  EXPECT_EQ(found[1].productId, 0x22A4);
}

}  // namespace
}  // namespace tr40
