/*
 * Tests Simulator as a HID backend at the level of single connections. It covers listing and
 * describing nodes, opening them with a given access, request/answer exchange and its trace, and
 * routing answers and notifications to the right readers. It also covers cancel, timeouts, unplug
 * and replug, input flushing, state-file reload and the process-wide default backend. The helpers
 * below derive devnodes from the configuration and notification paths and read one report of up to
 * 64 bytes. Tests that block in a read run it on std::async and free it with Cancel or Unplug on
 * failure, so a broken simulator fails the test instead of hanging it.
 */
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/link/hid_path.h"
#include "sim/models.h"
#include "sim/test_frames.h"
#include "support/temp_dir.h"

namespace tr40::sim {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using frames::Exchange;
using frames::Request;

// The first flag is read access and the second is write, as the write-only connection further down
// shows.
constexpr HidAccess kReadWrite{true, true};

// On failure this records a non-fatal expectation naming the devnode and returns null, so callers
// still assert on the result.
std::unique_ptr<HidConnection> Open(Simulator& simulator, const std::string& devnode, HidAccess access = kReadWrite) {
  OpenError error = OpenError::Other;
  std::unique_ptr<HidConnection> connection = simulator.OpenNode(devnode, access, &error);
  EXPECT_TRUE(connection) << devnode;
  return connection;
}

// OpenNode and DescribeNode take the devnode part of a full path, for example "sim:0:cable:if1".
std::string ConfigNode(const Simulator& simulator, size_t device, PathKind path) {
  return std::string(PathDevnode(simulator.ConfigurationPath(device, path)));
}

std::string NotificationNode(const Simulator& simulator, size_t device, PathKind path) {
  return std::string(PathDevnode(simulator.NotificationPath(device, path)));
}

// The buffer is sized for the largest report, 64 bytes, then shrunk to what was read so callers
// compare only real bytes. The default timeout of 0 polls: it returns TimedOut when nothing is
// queued.
IoStatus ReadNow(HidConnection& connection, std::vector<uint8_t>& report, uint32_t timeoutMs = 0) {
  report.assign(64, 0);
  size_t got = 0;
  const IoStatus status = connection.Read(report, got, timeoutMs);
  report.resize(got);
  return status;
}

TEST(SimulatorTest, ListsEveryInterfaceOfEveryPluggedPath) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, true}, {Model::Headset, true, false}});
  std::vector<HidNodeInfo> nodes;
  ASSERT_TRUE(simulator.ListNodes(nodes));

  struct Expected {
    const char* devnode;
    uint16_t vendorId;
    uint16_t productId;
    uint8_t interfaceNumber;
  };
  // Nodes are listed by device index, cable before receiver, with interfaces ascending. The
  // headset has only interface 3, on its cable.
  const std::vector<Expected> expected = {
      {"sim:0:cable:if0", 0x320F, 0x22A4, 0},    {"sim:0:cable:if1", 0x320F, 0x22A4, 1},
      {"sim:0:receiver:if0", 0x320F, 0x226F, 0}, {"sim:0:receiver:if1", 0x320F, 0x226F, 1},
      {"sim:1:cable:if3", 0x0C76, 0x1630, 3},
  };
  ASSERT_EQ(nodes.size(), expected.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].devnode, expected[i].devnode);
    EXPECT_EQ(nodes[i].vendorId, expected[i].vendorId) << expected[i].devnode;
    EXPECT_EQ(nodes[i].productId, expected[i].productId) << expected[i].devnode;
    EXPECT_EQ(nodes[i].interfaceNumber, expected[i].interfaceNumber) << expected[i].devnode;
    EXPECT_EQ(nodes[i].versionNumber, 0x0105) << expected[i].devnode;
    EXPECT_FALSE(nodes[i].reportDescriptor.empty()) << expected[i].devnode;

    HidNodeInfo info;
    // DescribeNode must return the same descriptor for a node as the listing does.
    ASSERT_TRUE(simulator.DescribeNode(expected[i].devnode, info));
    EXPECT_EQ(info.reportDescriptor, nodes[i].reportDescriptor);
  }
}

TEST(SimulatorTest, UnknownNodesAreNotFound) {
  Simulator simulator;
  simulator.AddDevices({{Model::Headset, true, false}});
  // Each name is wrong in one way: there is no device 1, the headset has no receiver and no
  // interface 1, and the last is not a simulator node.
  for (const char* devnode : {"sim:1:cable:if3", "sim:0:receiver:if3", "sim:0:cable:if1", "/dev/hidraw0"}) {
    HidNodeInfo info;
    EXPECT_FALSE(simulator.DescribeNode(devnode, info)) << devnode;
    OpenError error = OpenError::None;
    EXPECT_EQ(simulator.OpenNode(devnode, kReadWrite, &error), nullptr) << devnode;
    EXPECT_EQ(error, OpenError::NotFound) << devnode;
  }
}

// The paths a discovery builds must land on the slot table's rows.
TEST(SimulatorTest, InterfacePathsMatchTheSupportedInterfaces) {
  struct Row {
    Model model;
    PathKind path;
    uint16_t vendorId, productId;
    uint16_t configInterface, configCollection;
    uint16_t notifyInterface, notifyCollection;
  };
  // The keyboard's product id is zero on both paths. A notification collection of zero means the
  // model has no notification path, and the test then expects an empty string.
  const Row rows[] = {
      {Model::Mouse, PathKind::Cable, 0x320F, 0x22A4, 1, 2, 0, 3},
      {Model::Mouse, PathKind::Receiver, 0x320F, 0x226F, 1, 2, 0, 3},
      {Model::Keyboard, PathKind::Cable, 0x320F, 0x0000, 1, 4, 0, 3},
      {Model::Keyboard, PathKind::Receiver, 0x320F, 0x0000, 1, 4, 0, 3},
      {Model::Pad, PathKind::Cable, 0x320F, 0x1004, 1, 4, 0, 3},
      {Model::Headset, PathKind::Cable, 0x0C76, 0x1630, 3, 0, 0, 0},
  };
  for (const Row& row : rows) {
    Simulator simulator;
    // The receiver is plugged only where the model supports one, so the pad gets only a cable row.
    simulator.AddDevices({{row.model, true, SupportsReceiver(row.model)}});
    const std::string config = simulator.ConfigurationPath(0, row.path);
    EXPECT_EQ(PathVendorId(config), row.vendorId) << config;
    EXPECT_EQ(PathProductId(config), row.productId) << config;
    EXPECT_EQ(PathInterface(config), row.configInterface) << config;
    EXPECT_EQ(PathCollection(config), row.configCollection) << config;
    const std::string notify = simulator.NotificationPath(0, row.path);
    if (row.notifyCollection == 0) {
      EXPECT_TRUE(notify.empty()) << notify;
      continue;
    }
    EXPECT_EQ(PathProductId(notify), row.productId) << notify;
    EXPECT_EQ(PathInterface(notify), row.notifyInterface) << notify;
    EXPECT_EQ(PathCollection(notify), row.notifyCollection) << notify;
  }
}

TEST(SimulatorTest, ExchangeReachesTheFirmwareAndIsTraced) {
  Simulator simulator;
  simulator.AddDevices({{Model::Pad, true, false}, {Model::Mouse, true, true}});
  const auto connection = Open(simulator, ConfigNode(simulator, 1, PathKind::Receiver));
  ASSERT_TRUE(connection);

  // Command 0x06 stores the four pattern bytes at offset 200, as the ReadRegion check below
  // confirms.
  const auto write = Request(0x06, 4, 200, frames::Pattern(4));
  const auto answer = Exchange(*connection, write);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)[3], 0x06);
  EXPECT_EQ((*answer)[7], 0x00);
  EXPECT_EQ(simulator.ReadRegion(1, Region::Memory)[200], frames::Pattern(1)[0]);

  const std::vector<TraceEntry> trace = simulator.Trace();
  // One exchange leaves exactly two trace entries, the request and then the answer, tagged with
  // device and path.
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0].device, 1u);
  EXPECT_EQ(trace[0].path, PathKind::Receiver);
  EXPECT_EQ(trace[0].direction, FrameDirection::Request);
  EXPECT_EQ(trace[0].bytes, write);
  EXPECT_EQ(trace[1].direction, FrameDirection::Answer);
  EXPECT_EQ(trace[1].bytes, *answer);
  simulator.ClearTrace();
  EXPECT_TRUE(simulator.Trace().empty());
}

TEST(SimulatorTest, BothPathsShareOneMemoryAndTheReceiverFollowsTheLink) {
  Simulator simulator;
  simulator.AddDevices({{Model::Keyboard, true, true}});
  const auto cable = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable));
  const auto receiver = Open(simulator, ConfigNode(simulator, 0, PathKind::Receiver));
  ASSERT_TRUE(cable && receiver);
  ASSERT_TRUE(Exchange(*cable, Request(0x06, 3, 40, frames::Pattern(3))));

  // Command 0x05 reads 3 bytes at offset 40, returned from byte 8 of the answer. The bytes were
  // written over the cable, so this read through the receiver shows both paths share one memory.
  const auto read = Request(0x05, 3, 40);
  auto answer = Exchange(*receiver, read);
  ASSERT_TRUE(answer);
  EXPECT_EQ(std::vector<uint8_t>(answer->begin() + 8, answer->begin() + 11), frames::Pattern(3));

  // Once the device is unlinked, the receiver's answer no longer echoes the command at byte 3,
  // while the cable's still does.
  ASSERT_TRUE(simulator.SetLinked(0, false));
  answer = Exchange(*receiver, read);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)[3], 0xAA);
  answer = Exchange(*cable, read);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)[3], 0x05);
}

TEST(SimulatorTest, AnswersGoToEveryReaderOfTheNodeAndNoOther) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, false}});
  const auto writer = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable));
  const auto listener = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable));
  const auto writeOnly = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable), HidAccess{false, true});
  const auto other = Open(simulator, NotificationNode(simulator, 0, PathKind::Cable));
  ASSERT_TRUE(writer && listener && writeOnly && other);

  // The write-only connection sends the request, yet the answer reaches both reading connections
  // on the same node. A read on the write-only connection fails, and a reader on another node
  // times out.
  ASSERT_EQ(writeOnly->Write(Request(0x01), 100), IoStatus::Ok);
  std::vector<uint8_t> report;
  EXPECT_EQ(ReadNow(*writer, report), IoStatus::Ok);
  EXPECT_EQ(report.size(), 64u);
  EXPECT_EQ(ReadNow(*listener, report), IoStatus::Ok);
  EXPECT_EQ(ReadNow(*writeOnly, report), IoStatus::Failed);
  EXPECT_EQ(ReadNow(*other, report), IoStatus::TimedOut);
}

TEST(SimulatorTest, OtherReportsAreTakenAndIgnored) {
  Simulator simulator;
  simulator.AddDevices({{Model::Keyboard, true, false}});
  const auto config = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable));
  const auto notify = Open(simulator, NotificationNode(simulator, 0, PathKind::Cable));
  ASSERT_TRUE(config && notify);
  // A report with id 2 on the configuration node, and a command frame on the notification node,
  // are both accepted but produce no answer and no trace.
  const std::vector<uint8_t> ledReport = {0x02, 0x01};
  EXPECT_EQ(config->Write(ledReport, 100), IoStatus::Ok);
  EXPECT_EQ(notify->Write(Request(0x01), 100), IoStatus::Ok);  // a command frame on the wrong interface
  std::vector<uint8_t> report;
  EXPECT_EQ(ReadNow(*config, report), IoStatus::TimedOut);
  EXPECT_EQ(ReadNow(*notify, report), IoStatus::TimedOut);
  EXPECT_TRUE(simulator.Trace().empty());
}

TEST(SimulatorTest, CancelWakesAWaitingReadAndSticks) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, false}});
  const auto connection = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable));
  ASSERT_TRUE(connection);
  std::vector<uint8_t> report;
  // A read with kInfinite must still be waiting after 20 ms, which proves it is blocked before
  // Cancel is called.
  auto reader = std::async(std::launch::async, [&] { return ReadNow(*connection, report, kInfinite); });
  EXPECT_EQ(reader.wait_for(20ms), std::future_status::timeout);
  const auto start = Clock::now();
  connection->Cancel();
  if (reader.wait_for(2s) != std::future_status::ready) {
    simulator.Unplug(0, PathKind::Cable);  // release the reader so that the test fails instead of hanging
    FAIL() << "Cancel did not wake the reader";
  }
  EXPECT_EQ(reader.get(), IoStatus::Cancelled);
  EXPECT_LT(Clock::now() - start, 500ms);

  // Cancel is sticky: later writes and reads on the same connection also return Cancelled.
  EXPECT_EQ(connection->Write(Request(0x01), 100), IoStatus::Cancelled);
  EXPECT_EQ(ReadNow(*connection, report, 100), IoStatus::Cancelled);
}

TEST(SimulatorTest, ReadTimesOutAfterItsDeadline) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, false}});
  const auto connection = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable));
  ASSERT_TRUE(connection);
  std::vector<uint8_t> report;
  const auto start = Clock::now();
  EXPECT_EQ(ReadNow(*connection, report, 30), IoStatus::TimedOut);
  // A read must not return TimedOut before its full deadline has passed.
  EXPECT_GE(Clock::now() - start, 30ms);
}

TEST(SimulatorTest, UnplugFailsReadersAndRemovesTheNodes) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, true}});
  const std::string devnode = ConfigNode(simulator, 0, PathKind::Cable);
  const auto connection = Open(simulator, devnode);
  ASSERT_TRUE(connection);
  std::vector<uint8_t> report;
  auto reader = std::async(std::launch::async, [&] { return ReadNow(*connection, report, kInfinite); });
  EXPECT_EQ(reader.wait_for(20ms), std::future_status::timeout);

  ASSERT_TRUE(simulator.Unplug(0, PathKind::Cable));
  if (reader.wait_for(2s) != std::future_status::ready) {
    connection->Cancel();  // release the reader so that the test fails instead of hanging
    FAIL() << "unplugging did not end the read";
  }
  EXPECT_EQ(reader.get(), IoStatus::Failed);
  EXPECT_EQ(connection->Write(Request(0x01), 100), IoStatus::Failed);
  EXPECT_FALSE(simulator.IsPlugged(0, PathKind::Cable));

  std::vector<HidNodeInfo> nodes;
  ASSERT_TRUE(simulator.ListNodes(nodes));
  // Only the receiver's two interfaces are left after the cable is unplugged.
  ASSERT_EQ(nodes.size(), 2u);
  for (const HidNodeInfo& node : nodes) EXPECT_EQ(node.devnode.rfind("sim:0:receiver:", 0), 0u) << node.devnode;
  OpenError error = OpenError::None;
  EXPECT_EQ(simulator.OpenNode(devnode, kReadWrite, &error), nullptr);
  EXPECT_EQ(error, OpenError::NotFound);

  // Plugged in again it is a new node: the old connection stays dead.
  ASSERT_TRUE(simulator.Plug(0, PathKind::Cable));
  const auto fresh = Open(simulator, devnode);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(Exchange(*fresh, Request(0x01)));
  // The fresh connection works, but the connection opened before the unplug keeps failing.
  EXPECT_EQ(ReadNow(*connection, report), IoStatus::Failed);
}

TEST(SimulatorTest, ReportsQueuedBeforeAnUnplugAreStillRead) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, false}});
  const auto connection = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable));
  ASSERT_TRUE(connection);
  ASSERT_EQ(connection->Write(Request(0x01), 100), IoStatus::Ok);
  ASSERT_TRUE(simulator.Unplug(0, PathKind::Cable));
  std::vector<uint8_t> report;
  // The answer queued before the unplug is delivered first, and only the next read fails.
  EXPECT_EQ(ReadNow(*connection, report), IoStatus::Ok);
  EXPECT_EQ(ReadNow(*connection, report), IoStatus::Failed);
}

TEST(SimulatorTest, PlugRefusesPathsTheModelLacks) {
  Simulator simulator;
  simulator.AddDevices({{Model::Pad, true, false}});
  // Plug is refused both for a path the pad lacks and for a device index that does not exist.
  EXPECT_FALSE(simulator.Plug(0, PathKind::Receiver));
  EXPECT_FALSE(simulator.Plug(1, PathKind::Cable));
  EXPECT_FALSE(simulator.IsPlugged(0, PathKind::Receiver));
}

TEST(SimulatorTest, NotificationsReachTheReadersOfTheNotificationInterface) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, false, true}, {Model::Headset, true, false}});
  const auto first = Open(simulator, NotificationNode(simulator, 0, PathKind::Receiver));
  const auto second = Open(simulator, NotificationNode(simulator, 0, PathKind::Receiver));
  const auto config = Open(simulator, ConfigNode(simulator, 0, PathKind::Receiver));
  ASSERT_TRUE(first && second && config);

  std::vector<uint8_t> report;
  auto reader = std::async(std::launch::async, [&] { return ReadNow(*first, report, kInfinite); });
  ASSERT_TRUE(simulator.SendNotification(0, PathKind::Receiver, 0x0402));
  if (reader.wait_for(2s) != std::future_status::ready) {
    first->Cancel();  // release the reader so that the test fails instead of hanging
    FAIL() << "the notification did not reach the reader";
  }
  EXPECT_EQ(reader.get(), IoStatus::Ok);
  EXPECT_EQ(report, (std::vector<uint8_t>{0x03, 0x02, 0x04}));
  std::vector<uint8_t> copy;
  // Every reader of the notification node gets its own copy of the report. The configuration node
  // gets nothing.
  EXPECT_EQ(ReadNow(*second, copy), IoStatus::Ok);
  EXPECT_EQ(copy, report);
  EXPECT_EQ(ReadNow(*config, copy), IoStatus::TimedOut);

  // This mouse was added with its receiver only, so its cable path is not plugged.
  EXPECT_FALSE(simulator.SendNotification(0, PathKind::Cable, 0x0402));  // not plugged in
  EXPECT_FALSE(simulator.SendNotification(1, PathKind::Cable, 0x0402));  // the headset has none
}

TEST(SimulatorTest, FlushInputDropsWhatIsQueued) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, false}});
  const auto connection = Open(simulator, NotificationNode(simulator, 0, PathKind::Cable));
  ASSERT_TRUE(connection);
  ASSERT_TRUE(simulator.SendNotification(0, PathKind::Cable, 1));
  ASSERT_TRUE(simulator.SendNotification(0, PathKind::Cable, 2));
  // Both queued notifications are dropped. The next one, value 3, is read with its low byte at
  // index 1.
  connection->FlushInput();
  std::vector<uint8_t> report;
  EXPECT_EQ(ReadNow(*connection, report), IoStatus::TimedOut);
  ASSERT_TRUE(simulator.SendNotification(0, PathKind::Cable, 3));
  EXPECT_EQ(ReadNow(*connection, report), IoStatus::Ok);
  EXPECT_EQ(report[1], 3);
}

TEST(SimulatorTest, ConnectionOpenedWithoutAccessOnlyProvesTheNodeExists) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, false}});
  // An open with neither read nor write access proves the node exists, but both I/O directions
  // fail and nothing is traced.
  const auto probe = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable), HidAccess{});
  ASSERT_TRUE(probe);
  std::vector<uint8_t> report;
  EXPECT_EQ(probe->Write(Request(0x01), 100), IoStatus::Failed);
  EXPECT_EQ(ReadNow(*probe, report), IoStatus::Failed);
  EXPECT_TRUE(simulator.Trace().empty());
}

TEST(SimulatorTest, ConnectionOutlivingTheSimulatorFails) {
  std::unique_ptr<HidConnection> connection;
  {
    Simulator simulator;
    simulator.AddDevices({{Model::Mouse, true, false}});
    connection = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable));
    ASSERT_TRUE(connection);
  }
  std::vector<uint8_t> report;
  EXPECT_EQ(connection->Write(Request(0x01), 100), IoStatus::Failed);
  // Even with a 2000 ms timeout, a read on a connection whose simulator is gone returns Failed.
  EXPECT_EQ(ReadNow(*connection, report, 2000), IoStatus::Failed);
}

TEST(SimulatorTest, DestroyingTheDefaultBackendPutsTheSystemBack) {
  // The system backend is captured before any simulator is installed, so it can be compared after
  // the teardown below.
  HidBackend& system = DefaultHidBackend();
  {
    Simulator simulator;
    SetDefaultHidBackend(&simulator);
    EXPECT_EQ(&DefaultHidBackend(), &simulator);
  }
  // Destroying the installed simulator puts the captured system backend back.
  EXPECT_EQ(&DefaultHidBackend(), &system);

  Simulator installed;
  SetDefaultHidBackend(&installed);
  { Simulator other; }
  EXPECT_EQ(&DefaultHidBackend(), &installed) << "another simulator leaves the default alone";
  // Clears the install before `installed` goes out of scope at the end of the test.
  SetDefaultHidBackend(nullptr);
}

TEST(SimulatorTest, LoadingAStateFileEndsOpenConnections) {
  Simulator simulator;
  simulator.AddDevices({{Model::Mouse, true, false}});
  const auto connection = Open(simulator, ConfigNode(simulator, 0, PathKind::Cable));
  ASSERT_TRUE(connection);
  tr40::test::TempDir dir;
  std::string error;
  // A save followed by a load is enough to end the connection opened before them.
  ASSERT_TRUE(simulator.SaveStateFile(dir.path() / "state.json", error)) << error;
  ASSERT_TRUE(simulator.LoadStateFile(dir.path() / "state.json", error)) << error;
  EXPECT_EQ(connection->Write(Request(0x01), 100), IoStatus::Failed);
}

// Devices driven from several threads at once, with traffic of the test thread in between.
TEST(SimulatorTest, ConcurrentExchangesStayApart) {
  // Each worker drives its own device and writes device*50+round. The largest value, 3*50+99=249,
  // still fits in a byte, and values on different devices are unlikely to coincide at the same
  // offset.
  constexpr size_t kDevices = 4;
  constexpr int kRounds = 100;
  Simulator simulator;
  simulator.AddDevices(std::vector<DeviceSpec>(kDevices, DeviceSpec{Model::Mouse, true, false}));
  std::vector<std::future<int>> workers;
  for (size_t device = 0; device < kDevices; ++device) {
    workers.push_back(std::async(std::launch::async, [&simulator, device] {
      const auto connection = simulator.OpenNode(ConfigNode(simulator, device, PathKind::Cable), kReadWrite, nullptr);
      int good = 0;
      for (int round = 0; round < kRounds && connection; ++round) {
        const auto value = static_cast<uint8_t>(device * 50 + round);
        const std::vector<uint8_t> data = {value};
        const auto answer = Exchange(*connection, Request(0x06, 1, static_cast<uint16_t>(round), data));
        // Byte 5 must match the round, tying each answer to its own request instead of another
        // thread's.
        if (answer && (*answer)[3] == 0x06 && (*answer)[5] == round) ++good;
      }
      return good;
    }));
  }
  // The test thread sends notifications to device 0 and reads the trace, while the workers use the
  // configuration nodes.
  for (int i = 0; i < kRounds; ++i) {
    simulator.SendNotification(0, PathKind::Cable, static_cast<uint16_t>(i));
    (void)simulator.Trace();
  }
  for (auto& worker : workers) EXPECT_EQ(worker.get(), kRounds);
  // The last round wrote offset 99, so memory[99] of device 3 must hold 249. This shows no device
  // received another device's write.
  for (size_t device = 0; device < kDevices; ++device) {
    EXPECT_EQ(simulator.ReadRegion(device, Region::Memory)[kRounds - 1],
              static_cast<uint8_t>(device * 50 + kRounds - 1));
  }
}

}  // namespace
}  // namespace tr40::sim
