// The device manager with the discovery thread on the simulated bus: which
// slots are claimed, which path the mouse's link takes, and what the window
// is asked to do.
#include "core/devices/device_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/app/folders.h"
#include "core/app/log.h"
#include "core/devices/mouse/mouse_device.h"
#include "core/link/command_frame.h"
#include "sim/simulator.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using namespace std::chrono_literals;
using sim::Model;
using sim::PathKind;

// Records what the window is asked, one line per call.
struct RecordingShell final : DeviceShell {
  // Calls are kept in order, each as one string, so tests can search for an exact line.
  std::vector<std::string> calls;
  int firstScans = 0;
  void DeviceCreated(int row, CBrenvikUSBDevice& device) override {
    // ReadPauseMs is set to 0 on both links of every device the manager creates, before the test
    // uses it.
    device.ConfigLink.ReadPauseMs = 0;
    device.NotifyLink.ReadPauseMs = 0;
    calls.push_back("created " + std::to_string(row));
  }
  void DeviceSelectChanger(CBrenvikUSBDevice& device) override {
    calls.push_back("select " + std::to_string(device.StripIndex));
  }
  void Open(bool show) override { calls.push_back(show ? "open shown" : "open"); }
  // Page indices are 10 + StripIndex, so "lost 10" means the page of strip item 0.
  int GetPageIndex(CBrenvikUSBDevice& device) override { return 10 + device.StripIndex; }
  void DeviceLost(int pageIndex) override { calls.push_back("lost " + std::to_string(pageIndex)); }
  void StartDeviceRead(CBrenvikUSBDevice& device) override {
    calls.push_back("read " + std::to_string(device.StripIndex));
  }
  void RestartKeepAlive(CBrenvikUSBDevice& device) override {
    calls.push_back("keepalive " + std::to_string(device.StripIndex));
  }
  void StartLinkWatch(CBrenvikUSBDevice& device, int ms) override {
    calls.push_back("watch " + std::to_string(device.StripIndex) + " " + std::to_string(ms));
  }
  void SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    calls.push_back("message " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
  }
  void FirstScanDone() override { ++firstScans; }

  // Matches the whole string exactly, so "select 0" does not match "select 02".
  bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

class DeviceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data home and its log folder live in the temporary directory, so each test starts with
    // an empty one.
    SetDataHomeOverride(home_.path());
    std::filesystem::create_directories(LogFolder());
    // Every bus change signals monitor_, which is the monitor StartDiscovery is given, so plugging
    // and unplugging in the simulator wakes discovery.
    listener_ = simulator_.AddBusChangeListener([this] { monitor_.Signal(); });
    manager_ = std::make_unique<DeviceManager>(simulator_, shell_, nullptr);
    // The startup devices are created before any test runs, which is why the first two calls are
    // always "created 0" and "created 1".
    manager_->CreateStartupDevices();
  }
  void TearDown() override {
    // The manager is destroyed first, while the simulator, listener and shell it was built with
    // still exist; then the listener is removed and the override cleared.
    manager_.reset();
    simulator_.RemoveBusChangeListener(listener_);
    SetDataHomeOverride({});
  }

  // One mouse, plugged on the paths given, then discovery until its first scan.
  void StartWithMouse(bool cable, bool receiver) {
    simulator_.AddDevices({sim::DeviceSpec{Model::Mouse, cable, receiver}});
    // The third argument is the safety scan interval; 60 s keeps it from running during a test, so
    // only bus changes drive discovery.
    manager_->StartDiscovery(monitor_, owner_, 60s);
    // Waits until the first full scan is done, so every device present at the start has been seen.
    ASSERT_TRUE(DrainUntil([&] { return shell_.firstScans == 1; }));
  }

  // The queued work in owner_ runs on the test thread here, every 2 ms, until pred holds or 5 s
  // pass.
  bool DrainUntil(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      owner_.Drain();
      if (pred()) return true;
      std::this_thread::sleep_for(2ms);
    }
    // One last check after the deadline, so work drained on the final pass still counts.
    return pred();
  }
  bool Present(size_t slot) const { return manager_->Slots().Get(slot).Present != 0; }
  // Row 0 holds the mouse; the dynamic_cast throws if that row is some other device type.
  CBrenvikMouseDevice& Mouse() const { return dynamic_cast<CBrenvikMouseDevice&>(*manager_->DeviceOfRow(0)); }

  test::TempDir home_;
  sim::Simulator simulator_;
  SignalHidMonitor monitor_;
  size_t listener_ = 0;
  UiQueue owner_;
  RecordingShell shell_;
  // Declared last so it is destroyed first, before the simulator, monitor, queue and shell it
  // uses.
  std::unique_ptr<DeviceManager> manager_;
};

TEST_F(DeviceManagerTest, MouseAndKeyboardExistFromTheStart) {
  EXPECT_EQ(shell_.calls, (std::vector<std::string>{"created 0", "created 1"}));
  // The mouse exists before anything is plugged, with the slot 4 identity and a closed link.
  EXPECT_TRUE(SameIdentity(Mouse().GetIdentity(), SlotTable()[4]));
  EXPECT_EQ(Mouse().ConfigLink.IsOpen, 0);
}

TEST_F(DeviceManagerTest, ReceiverWithoutMouseOpensTheReceiverPath) {
  StartWithMouse(false, true);
  // Slots 6 and 7 belong to the receiver, while cable slot 4 stays free.
  EXPECT_TRUE(Present(6));
  EXPECT_TRUE(Present(7));
  EXPECT_FALSE(Present(4));
  CBrenvikMouseDevice& mouse = Mouse();
  EXPECT_EQ(mouse.ConfigLink.IsOpen, 1);
  EXPECT_TRUE(mouse.ConfigLink.OnReceiver());
  // The receiver path uses a chunk size of 24, where the cable uses 56.
  EXPECT_EQ(mouse.ConfigLink.ChunkSize, 24);
  EXPECT_TRUE(mouse.ConfigLink.Receiver.IsOpen());
  EXPECT_FALSE(mouse.ConfigLink.Cable.IsOpen());
  EXPECT_TRUE(SameIdentity(mouse.GetIdentity(), SlotTable()[4]));  // still the cable identity
  EXPECT_TRUE(mouse.NotifyLink.Receiver.IsOpen());                 // the notification reader runs
  // Behind the receiver the item waits for its link watch: no select, but a full read.
  EXPECT_FALSE(shell_.Called("select 0"));
  EXPECT_TRUE(shell_.Called("read 0"));
  EXPECT_EQ(manager_->Devices().size(), 2u);
}

TEST_F(DeviceManagerTest, NotificationInterfaceClaimedFirstIsAttachedWithItsDevice) {
  simulator_.AddDevices({sim::DeviceSpec{Model::Mouse, true, false}});
  // A scan between the two interfaces' appearances claims the notification one first.
  manager_->Slots().Claim(5, simulator_.NotificationPath(0, sim::PathKind::Cable));
  manager_->OnDeviceArrived(5);
  EXPECT_FALSE(Mouse().NotifyLink.Cable.IsOpen()) << "no open device to attach it to yet";
  manager_->Slots().Claim(4, simulator_.ConfigurationPath(0, sim::PathKind::Cable));
  // When the configuration path arrives, the notification path found earlier is attached as well.
  manager_->OnDeviceArrived(4);
  EXPECT_TRUE(Mouse().NotifyLink.Cable.IsOpen());
}

TEST_F(DeviceManagerTest, CablePluggedWhileOnTheReceiverSwitchesToTheCable) {
  StartWithMouse(false, true);
  shell_.calls.clear();
  ASSERT_TRUE(simulator_.Plug(0, PathKind::Cable));
  ASSERT_TRUE(DrainUntil([&] { return Present(4) && Present(5); }));
  CBrenvikMouseDevice& mouse = Mouse();
  EXPECT_EQ(mouse.ConfigLink.IsOpen, 1);
  EXPECT_FALSE(mouse.ConfigLink.OnReceiver());
  // A cable arriving on top of the receiver replaces it: chunk size 56 on the cable path, and the
  // same mouse object.
  EXPECT_EQ(mouse.ConfigLink.ChunkSize, 56);
  EXPECT_EQ(mouse.ConfigLink.Cable.Path, simulator_.ConfigurationPath(0, PathKind::Cable));
  EXPECT_EQ(manager_->Devices().size(), 2u);  // no second mouse
  EXPECT_TRUE(shell_.Called("read 0"));
  EXPECT_TRUE(shell_.Called("message 3331 0 1"));  // 0xD03: strip item 0 connected
  EXPECT_FALSE(shell_.Called("lost 10"));
}

TEST_F(DeviceManagerTest, CablePulledWhileTheReceiverIsPresentGoesBackToTheReceiver) {
  StartWithMouse(true, true);
  CBrenvikMouseDevice& mouse = Mouse();
  ASSERT_FALSE(mouse.ConfigLink.OnReceiver());  // the cable arrived first
  ASSERT_TRUE(Present(6));
  shell_.calls.clear();
  ASSERT_TRUE(simulator_.Unplug(0, PathKind::Cable));
  // Waiting on both cable slots being freed means discovery has handled the unplug.
  ASSERT_TRUE(DrainUntil([&] { return !Present(4) && !Present(5); }));
  EXPECT_EQ(mouse.ConfigLink.IsOpen, 1);
  EXPECT_TRUE(mouse.ConfigLink.OnReceiver());
  EXPECT_EQ(mouse.ConfigLink.ChunkSize, 24);
  EXPECT_EQ(mouse.ConfigLink.Receiver.Path, simulator_.ConfigurationPath(0, PathKind::Receiver));
  EXPECT_TRUE(shell_.Called("keepalive 0"));
  // Back on the receiver, the keep-alive restarts and a 2000 ms link watch begins.
  EXPECT_TRUE(shell_.Called("watch 0 2000"));
  EXPECT_FALSE(shell_.Called("lost 10"));
}

TEST_F(DeviceManagerTest, ReceiverPulledWhileTheCableIsPresentOnlyFreesItsSlots) {
  StartWithMouse(true, true);
  shell_.calls.clear();
  ASSERT_TRUE(simulator_.Unplug(0, PathKind::Receiver));
  ASSERT_TRUE(DrainUntil([&] { return !Present(6) && !Present(7); }));
  EXPECT_TRUE(Present(4));
  EXPECT_TRUE(Present(5));
  CBrenvikMouseDevice& mouse = Mouse();
  EXPECT_EQ(mouse.ConfigLink.IsOpen, 1);
  EXPECT_FALSE(mouse.ConfigLink.OnReceiver());
  EXPECT_TRUE(mouse.ConfigLink.Cable.IsOpen());
  // Losing only the receiver while the cable works must leave the window untouched.
  EXPECT_TRUE(shell_.calls.empty()) << shell_.calls.front();
}

TEST_F(DeviceManagerTest, MouseGoneFromEveryPathIsLost) {
  StartWithMouse(true, false);
  EXPECT_TRUE(shell_.Called("select 0"));
  ASSERT_TRUE(simulator_.Unplug(0, PathKind::Cable));
  // Loss is complete only when the page is reported lost and the notification link is closed as
  // well.
  ASSERT_TRUE(DrainUntil([&] { return shell_.Called("lost 10") && !Mouse().NotifyLink.Cable.IsOpen(); }));
  EXPECT_EQ(Mouse().ConfigLink.IsOpen, 0);
  EXPECT_FALSE(Mouse().ConfigLink.Cable.IsOpen());
  // A later arrival reopens the same object.
  ASSERT_TRUE(simulator_.Plug(0, PathKind::Cable));
  // The same object is reopened, so the device count stays at two.
  ASSERT_TRUE(DrainUntil([&] { return Mouse().ConfigLink.IsOpen == 1; }));
  EXPECT_EQ(manager_->Devices().size(), 2u);
}

TEST_F(DeviceManagerTest, ReceiverWhoseMouseNeverAnswersIsAskedTwentySixTimes) {
  StartWithMouse(true, true);
  // With the link cut, the mouse never answers over the receiver; the trace is cleared so only
  // what follows is counted.
  ASSERT_TRUE(simulator_.SetLinked(0, false));
  simulator_.ClearTrace();
  const auto log = home_.path() / "debug.txt";
  ::setenv("TR40_DEBUG_LOG", log.c_str(), 1);
  // The debug channel is reloaded so it picks up the environment variable, and reloaded again
  // after the variable is unset.
  ReloadDebugChannel();
  ASSERT_TRUE(simulator_.Unplug(0, PathKind::Cable));
  const bool watched = DrainUntil([&] { return shell_.Called("watch 0 2000"); });
  ::unsetenv("TR40_DEBUG_LOG");
  ReloadDebugChannel();
  ASSERT_TRUE(watched);
  std::ifstream in(log);
  std::map<std::string, int> lines;
  for (std::string line; std::getline(in, line);) ++lines[line];
  // Each distinct log line is counted; one of them must appear once per unanswered question but
  // one.
  EXPECT_EQ(lines["鼠标设备丢失"], 1);
  EXPECT_EQ(lines["获取2.4G模式失败"], DeviceManager::kLinkQuestions - 1);
  EXPECT_EQ(lines["获取2"], 1);
  int questions = 0;
  // Requests are counted until the first link-up notice; the questions asked before it must number
  // exactly kLinkQuestions.
  for (const sim::TraceEntry& entry : simulator_.Trace()) {
    if (entry.direction != sim::FrameDirection::Request) continue;
    if (entry.bytes[3] == command::kLinkUpNotice) break;
    if (entry.bytes[3] == command::kDeviceIsLink) ++questions;
  }
  EXPECT_EQ(questions, DeviceManager::kLinkQuestions);
  CBrenvikMouseDevice& mouse = Mouse();
  EXPECT_EQ(mouse.ConfigLink.IsOpen, 1);  // left open on the receiver for the link watch
  EXPECT_TRUE(mouse.ConfigLink.OnReceiver());
}

TEST_F(DeviceManagerTest, MouseUnpluggedInTheMiddleOfAFullReadIsLost) {
  simulator_.AddDevices({sim::DeviceSpec{Model::Mouse, true, false}});
  // The fault's unplug happens inside a write and is not announced: the safety scan finds it.
  manager_->StartDiscovery(monitor_, owner_, 100ms);
  ASSERT_TRUE(DrainUntil([&] { return Mouse().ConfigLink.IsOpen == 1; }));
  sim::Faults faults;
  // The simulated device unplugs itself partway through a later write.
  faults.unplugAfter = 3;
  ASSERT_TRUE(simulator_.SetFaults(0, faults));
  const auto before = std::chrono::steady_clock::now();
  Mouse().ReadAll();  // what the strip's full-read timer runs
  // The full read must give up within 5 s once the device is gone, rather than block.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  EXPECT_FALSE(simulator_.IsPlugged(0, PathKind::Cable));
  // The loss must be reported and both cable slots freed by the safety scan alone.
  ASSERT_TRUE(DrainUntil([&] { return shell_.Called("lost 10") && !Present(4) && !Present(5); }));
  EXPECT_EQ(Mouse().ConfigLink.IsOpen, 0);
  EXPECT_FALSE(Mouse().ConfigLink.Cable.IsOpen());
}

// The pad has no startup object, so its row appears only when it arrives.
TEST_F(DeviceManagerTest, PadIsCreatedOnItsFirstArrivalWithTheDefaultChunkSize) {
  simulator_.AddDevices({sim::DeviceSpec{Model::Pad, true, false}});
  manager_->StartDiscovery(monitor_, owner_, 60s);
  ASSERT_TRUE(DrainUntil([&] { return shell_.firstScans == 1; }));
  // Row 2 is the pad, created after the mouse and keyboard rows.
  CBrenvikUSBDevice* pad = manager_->DeviceOfRow(2);
  ASSERT_NE(pad, nullptr);
  EXPECT_TRUE(shell_.Called("created 2"));
  EXPECT_EQ(pad->ConfigLink.IsOpen, 1);
  EXPECT_EQ(pad->ConfigLink.ChunkSize, 24);
  EXPECT_TRUE(shell_.Called("select 2"));
}

}  // namespace
}  // namespace tr40
