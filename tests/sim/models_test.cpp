/*
 * Tests the simulated device models in two ways. A parameterized suite parses each modeled
 * interface's report descriptor and checks its top-level collections, in order, against a table of
 * usage pages, usages, report ids and byte lengths. Three scenario tests drive HidDevice on top of
 * a Simulator. They enumerate paths, open the configuration and notification collections, exchange
 * a request frame and receive a notification that only its own collection sees. They also open the
 * headset's untagged path and stress Close and Reopen while a second thread keeps parsing input
 * reports.
 */
#include "sim/models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <thread>

#include "core/link/hid_device.h"
#include "core/link/hid_path.h"
#include "core/link/report_descriptor.h"
#include "sim/simulator.h"
#include "sim/test_frames.h"

namespace tr40::sim {
namespace {

// Expected shape of one top-level collection. The lengths count the leading report id, so kMouse's
// 7 is id 1 plus the six data bytes of the mouse report used further down.
struct Collection {
  uint16_t usagePage;
  uint16_t usage;
  uint8_t reportId;
  uint16_t inputLength;  // bytes with the report id
  // Zero here means the parsed collection must report no output report at all.
  uint16_t outputLength;
};

constexpr Collection kMouse{0x01, 0x02, 1, 7, 0};
constexpr Collection kSystemControl{0x01, 0x80, 5, 2, 0};
constexpr Collection kNotification{0x0C, 0x01, 3, 3, 0};
constexpr Collection kConfiguration{0xFF1C, 0x92, 4, 64, 64};
// Keyboard collections differ only in their report id: 2 on interface 0 and on the mouse's
// interface 1, and 6 on interface 1 of the keyboard and pad.
constexpr Collection Keyboard(uint8_t id) { return {0x01, 0x06, id, 9, 2}; }

// One test case: the model and interface number to look up, and the collections its descriptor
// must yield, in descriptor order.
struct InterfaceLayout {
  Model model;
  uint8_t number;
  std::vector<Collection> collections;
};

// Test names: mouse_if0, headset_if3, ...
void PrintTo(const InterfaceLayout& layout, std::ostream* out) {
  *out << ModelName(layout.model) << "_if" << int{layout.number};
}

class DescriptorTest : public ::testing::TestWithParam<InterfaceLayout> {};

// The interface descriptors give the collections, in the order, with the
// report ids and lengths that the supported-interface table relies on.
TEST_P(DescriptorTest, ParsesToTheExpectedCollections) {
  const InterfaceLayout& layout = GetParam();
  const SimInterface* iface = FindInterface(layout.model, layout.number);
  ASSERT_NE(iface, nullptr);
  ReportDescriptor descriptor;
  std::string error;
  ASSERT_TRUE(ParseReportDescriptor(iface->descriptor, descriptor, error)) << error;
  EXPECT_TRUE(descriptor.usesReportIds);
  // Asserting the count first keeps the loop's indexing into descriptor.collections in range.
  ASSERT_EQ(descriptor.collections.size(), layout.collections.size());
  // The interface's stored collectionCount must agree with what the parser found.
  EXPECT_EQ(iface->collectionCount, layout.collections.size());
  for (size_t i = 0; i < layout.collections.size(); ++i) {
    const TopLevelCollection& got = descriptor.collections[i];
    const Collection& want = layout.collections[i];
    EXPECT_EQ(got.usagePage, want.usagePage) << "collection " << i + 1;
    EXPECT_EQ(got.usage, want.usage) << "collection " << i + 1;
    // Each collection must carry exactly one report id, the expected one.
    EXPECT_EQ(got.reportIds, std::vector<uint8_t>{want.reportId}) << "collection " << i + 1;
    EXPECT_EQ(got.inputReportByteLength, want.inputLength) << "collection " << i + 1;
    EXPECT_EQ(got.outputReportByteLength, want.outputLength) << "collection " << i + 1;
    // None of the modeled collections has a feature report.
    EXPECT_EQ(got.featureReportByteLength, 0) << "collection " << i + 1;
  }
}

// The headset row is written inline because its one consumer-page collection uses report id 4 with
// 64-byte input and output. Case names come from PrintTo, for example mouse_if0.
INSTANTIATE_TEST_SUITE_P(
    Models, DescriptorTest,
    ::testing::Values(InterfaceLayout{Model::Mouse, 0, {kMouse, Keyboard(2), kNotification, kSystemControl}},
                      InterfaceLayout{Model::Mouse, 1, {Keyboard(2), kConfiguration}},
                      InterfaceLayout{Model::Keyboard, 0, {Keyboard(2), kMouse, kNotification, kSystemControl}},
                      InterfaceLayout{Model::Keyboard, 1, {Keyboard(6), kMouse, kSystemControl, kConfiguration}},
                      InterfaceLayout{Model::Pad, 0, {Keyboard(2), kMouse, kNotification, kSystemControl}},
                      InterfaceLayout{Model::Pad, 1, {Keyboard(6), kMouse, kSystemControl, kConfiguration}},
                      InterfaceLayout{Model::Headset, 3, {{0x0C, 0x01, 4, 64, 64}}}),
    ::testing::PrintToStringParamName());

// The whole way a program goes: enumerate, open the paths of the two
// interfaces it uses, exchange a frame, receive a notification.
TEST(SimulatedHidDeviceTest, ProgramReachesBothInterfacesThroughHidDevice) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, true}});
  HidDevice scan(&simulator);
  ASSERT_TRUE(scan.Enumerate());
  // 12 comes from two plugged paths, each with the mouse's 4 collections on interface 0 and 2 on
  // interface 1.
  EXPECT_EQ(scan.PathCount, 12u);  // two paths × (4 + 2) collections
  for (PathKind path : {PathKind::Cable, PathKind::Receiver}) {
    for (const std::string& expected : {simulator.ConfigurationPath(0, path), simulator.NotificationPath(0, path)}) {
      EXPECT_NE(std::find(scan.PathList.begin(), scan.PathList.end(), expected), scan.PathList.end()) << expected;
    }
  }

  HidDevice config(&simulator);
  ASSERT_TRUE(config.Open(simulator.ConfigurationPath(0, PathKind::Receiver), true, true, true, false));
  EXPECT_EQ(config.Caps.UsagePage, 0xFF1C);
  EXPECT_EQ(config.Caps.Usage, 0x92);
  EXPECT_EQ(config.Caps.InputReportByteLength, 64);
  EXPECT_EQ(config.Caps.OutputReportByteLength, 64);
  // The receiver path carries its own product id, which differs from the cable's.
  EXPECT_EQ(config.Attributes.ProductID, 0x226F);
  EXPECT_EQ(config.Attributes.VersionNumber, 0x0105);
  const auto request = frames::Request(0x03, 34, 0);
  ASSERT_TRUE(config.Write(request.data(), request.size(), nullptr, 1000));
  std::array<uint8_t, 64> answer{};
  size_t got = 0;
  ASSERT_TRUE(config.Read(answer.data(), answer.size(), &got, 1000));
  EXPECT_EQ(got, 64u);
  // The answer echoes the request's command byte at index 3.
  EXPECT_EQ(answer[3], 0x03);
  EXPECT_EQ(answer[8], 0xAA);

  HidDevice notify(&simulator);
  HidDevice pointer(&simulator);  // collection 1 of the same interface: the mouse reports
  const std::string notifyPath = simulator.NotificationPath(0, PathKind::Cable);
  ASSERT_TRUE(notify.Open(notifyPath, true, false, true, false));
  std::string pointerPath = notifyPath;
  // Replacing the last two characters with "01" retargets the path at collection 1 of the same
  // interface. This relies on the path ending in a two-digit collection tag, which the headset's
  // path lacks.
  pointerPath.replace(pointerPath.size() - 2, 2, "01");
  ASSERT_TRUE(pointer.Open(pointerPath, true, false, true, false));
  EXPECT_EQ(notify.Caps.InputReportByteLength, 3);
  ASSERT_TRUE(simulator.SendNotification(0, PathKind::Cable, 0x0402));
  std::array<uint8_t, 8> note{};
  ASSERT_TRUE(notify.Read(note.data(), note.size(), &got, 1000));
  // The notification arrives as report id 3 followed by 0x0402 low byte first: 0x03, 0x02, 0x04.
  EXPECT_EQ(std::vector<uint8_t>(note.begin(), note.begin() + got), (std::vector<uint8_t>{0x03, 0x02, 0x04}));
  // The short 20 ms read must fail, because the report belongs to collection 3 and not to
  // collection 1.
  EXPECT_FALSE(pointer.Read(note.data(), note.size(), &got, 20)) << "another collection's report";
}

// A reader parses while another thread closes and reopens the device: the
// usage entries it fills are never freed under it.
TEST(SimulatedHidDeviceTest, ParsingWhileAnotherThreadReopensIsSafe) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, false}});
  std::string path = simulator.NotificationPath(0, PathKind::Cable);
  path.replace(path.size() - 2, 2, "01");  // the mouse reports
  HidDevice pointer(&simulator);
  ASSERT_TRUE(pointer.Open(path, true, false, true, false));
  // Buttons 1 and 2, X 16, Y -16, wheel 1.
  const std::array<uint8_t, 7> report = {0x01, 0x03, 0x10, 0x00, 0xF0, 0xFF, 0x01};

  std::atomic<bool> stop{false};
  // The reader keeps parsing and copying until stop is set, so its calls overlap every Close and
  // Reopen below.
  std::thread reader([&] {
    while (!stop.load()) {
      pointer.ParseInputReport(report.data(), report.size());
      (void)pointer.CopyInputData();
    }
  });
  int reopened = 0;
  // Every third round closes first, so Reopen runs both on a closed and on an open device. The
  // count of 2000 requires it to succeed in both cases.
  for (int i = 0; i < 2000; ++i) {
    if (i % 3 == 0) pointer.Close();
    if (pointer.Reopen()) ++reopened;
  }
  stop = true;
  reader.join();
  EXPECT_EQ(reopened, 2000);

  // Once the race is over, parsing must still work, and every entry it fills must be marked set.
  ASSERT_TRUE(pointer.ParseInputReport(report.data(), report.size()));
  const std::vector<UsageEntry> entries = pointer.CopyInputData();
  ASSERT_FALSE(entries.empty());
  EXPECT_TRUE(std::all_of(entries.begin(), entries.end(), [](const UsageEntry& e) { return e.isSet; }));
  pointer.Close();
  // After Close there is no usage data, and parsing is refused.
  EXPECT_TRUE(pointer.CopyInputData().empty());
  EXPECT_FALSE(pointer.ParseInputReport(report.data(), report.size()));
}

TEST(SimulatedHidDeviceTest, HeadsetPathHasNoCollectionTag) {
  Simulator simulator;
  simulator.AddDevices({{Model::Headset, true, false}});
  const std::string path = simulator.ConfigurationPath(0, PathKind::Cable);
  // The headset's path stops after mi_03 with no collection tag, so path code must not assume a
  // two-digit suffix.
  EXPECT_EQ(path, "sim:0:cable:if3#vid_0c76&pid_1630&mi_03");
  HidDevice headset(&simulator);
  ASSERT_TRUE(headset.Open(path, true, true, true, false));
  EXPECT_EQ(headset.Caps.UsagePage, 0x0C);
  EXPECT_EQ(headset.Caps.Usage, 0x01);
  EXPECT_EQ(headset.Caps.OutputReportByteLength, 64);
}

}  // namespace
}  // namespace tr40::sim
