// The device-grab thread against the simulated bus: claims, removals, the
// blocking hand-over to the owner and the first-scan report.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/log.h"
#include "core/link/device_grab_thread.h"
#include "sim/simulator.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using namespace std::chrono_literals;
using sim::Model;
using sim::PathKind;

class DeviceGrabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = simulator_.AddBusChangeListener([this] { monitor_.Signal(); });
  }
  void TearDown() override {
    grab_.reset();
    simulator_.RemoveBusChangeListener(listener_);
  }

  // A safety scan far away: every wake-up in these tests comes from the monitor.
  void Start() {
    GrabEvents events;
    events.Arrived = [this](int slot) {
      EXPECT_FALSE(slots_.IsFree(static_cast<size_t>(slot)));
      arrived_.push_back(slot);
    };
    events.Removed = [this](int slot) {
      EXPECT_TRUE(slots_.IsFree(static_cast<size_t>(slot)));
      removed_.push_back(slot);
    };
    events.FirstScanDone = [this] { ++firstScans_; };
    grab_ = std::make_unique<DeviceGrabThread>(slots_, simulator_, monitor_, owner_, std::move(events));
    grab_->SetSafetyScanInterval(60s);
    grab_->Start();
  }

  // Drains the owner queue until pred holds or five seconds passed.
  bool DrainUntil(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      owner_.Drain();
      if (pred()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return pred();
  }

  sim::Simulator simulator_;
  SignalHidMonitor monitor_;
  size_t listener_ = 0;
  RuntimeSlots slots_;
  UiQueue owner_;
  std::vector<int> arrived_;
  std::vector<int> removed_;
  int firstScans_ = 0;
  std::unique_ptr<DeviceGrabThread> grab_;
};

TEST_F(DeviceGrabTest, FirstScanIsReportedOnceEvenWithoutDevices) {
  Start();
  ASSERT_TRUE(DrainUntil([&] { return firstScans_ == 1; }));
  simulator_.AddDevices({sim::DeviceSpec{Model::Pad, true, false}});
  ASSERT_TRUE(DrainUntil([&] { return arrived_.size() == 2; }));
  ASSERT_TRUE(simulator_.Unplug(0, PathKind::Cable));
  ASSERT_TRUE(DrainUntil([&] { return removed_.size() == 2; }));
  EXPECT_EQ(firstScans_, 1);
  EXPECT_GE(grab_->Passes(), 2u);
}

TEST_F(DeviceGrabTest, PlugAndUnplugAreSeenThroughTheMonitor) {
  Start();
  ASSERT_TRUE(DrainUntil([&] { return firstScans_ == 1; }));
  simulator_.AddDevices({sim::DeviceSpec{Model::Mouse, false, false}});
  ASSERT_TRUE(simulator_.Plug(0, PathKind::Receiver));
  ASSERT_TRUE(DrainUntil([&] { return arrived_.size() == 2; }));
  EXPECT_EQ(arrived_, (std::vector<int>{6, 7}));  // configuration before notification
  EXPECT_EQ(slots_.Get(6).InterfacePath, simulator_.ConfigurationPath(0, PathKind::Receiver));
  EXPECT_EQ(slots_.Get(7).InterfacePath, simulator_.NotificationPath(0, PathKind::Receiver));

  ASSERT_TRUE(simulator_.Unplug(0, PathKind::Receiver));
  ASSERT_TRUE(DrainUntil([&] { return removed_.size() == 2; }));
  EXPECT_EQ(removed_, (std::vector<int>{6, 7}));
  EXPECT_TRUE(slots_.IsFree(6));
  EXPECT_TRUE(slots_.IsFree(7));
}

TEST_F(DeviceGrabTest, TheThreadWaitsUntilEachMessageWasHandled) {
  simulator_.AddDevices({sim::DeviceSpec{Model::Mouse, true, false}});
  Start();
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  size_t handled = 0;
  while (arrived_.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(30ms);
    // Two interfaces arrive, but never more than one message waits at a time.
    handled = owner_.Drain();
    EXPECT_LE(handled, 1u);
  }
  EXPECT_EQ(arrived_, (std::vector<int>{4, 5}));
}

TEST_F(DeviceGrabTest, AnInterfaceWhoseSlotsAreAllTakenIsIgnored) {
  // Two keyboard slots per interface (cable and receiver rows share the
  // product id): the third keyboard finds them taken.
  simulator_.AddDevices({sim::DeviceSpec{Model::Keyboard, true, false}, sim::DeviceSpec{Model::Keyboard, true, false},
                         sim::DeviceSpec{Model::Keyboard, true, false}});
  Start();
  ASSERT_TRUE(DrainUntil([&] { return firstScans_ == 1; }));
  EXPECT_EQ(arrived_, (std::vector<int>{0, 1, 2, 3}));
  monitor_.Signal();  // another pass finds nothing new
  const uint64_t passes = grab_->Passes();
  ASSERT_TRUE(DrainUntil([&] { return grab_->Passes() > passes; }));
  owner_.Drain();
  EXPECT_EQ(arrived_.size(), 4u);
  for (size_t i = 4; i < kSlotCount; ++i) EXPECT_TRUE(slots_.IsFree(i)) << i;
}

TEST_F(DeviceGrabTest, AnIdleBusCostsNoPasses) {
  simulator_.AddDevices({sim::DeviceSpec{Model::Mouse, true, false}});
  // The change above is seen by the first scan; left pending, it would wake
  // one more pass at a moment the test cannot tell.
  monitor_.Acknowledge();
  Start();
  ASSERT_TRUE(DrainUntil([&] { return firstScans_ == 1; }));
  const uint64_t passes = grab_->Passes();
  std::this_thread::sleep_for(300ms);
  owner_.Drain();
  EXPECT_EQ(grab_->Passes(), passes);
}

TEST_F(DeviceGrabTest, StopEndsTheThreadWithItsDebugLine) {
  test::TempDir folder;
  const auto log = folder.path() / "debug.txt";
  ::setenv("TR40_DEBUG_LOG", log.c_str(), 1);
  ReloadDebugChannel();
  Start();
  const bool scanned = DrainUntil([&] { return firstScans_ == 1; });
  grab_->Stop();
  ::unsetenv("TR40_DEBUG_LOG");
  ReloadDebugChannel();
  ASSERT_TRUE(scanned);
  EXPECT_FALSE(grab_->Running());
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "抓取设备线程设定退出"), 1);
}

TEST_F(DeviceGrabTest, StopDoesNotWaitForAnOwnerThatNeverDrains) {
  simulator_.AddDevices({sim::DeviceSpec{Model::Mouse, true, false}});
  Start();
  while (grab_->Passes() == 0) std::this_thread::sleep_for(1ms);
  const auto before = std::chrono::steady_clock::now();
  grab_->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, DeviceGrabThread::kStopBound);
  owner_.Drain();  // the message that was never handled is dropped
  EXPECT_TRUE(arrived_.empty());
}

// The system's monitor needs no device: it sets up (or says it could not)
// and taking events off an idle monitor never blocks.
TEST(UdevHidMonitorTest, AcknowledgeOnAnIdleMonitorReturnsAtOnce) {
  UdevHidMonitor monitor;
  const auto before = std::chrono::steady_clock::now();
  monitor.Acknowledge();
  monitor.Acknowledge();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
  EXPECT_GE(monitor.WaitFd(), -1);
}

TEST(SignalHidMonitorTest, SignalIsPendingUntilAcknowledged) {
  SignalHidMonitor monitor;
  ASSERT_GE(monitor.WaitFd(), 0);
  pollfd wait{monitor.WaitFd(), POLLIN, 0};
  EXPECT_EQ(poll(&wait, 1, 0), 0);
  monitor.Signal();
  monitor.Signal();
  EXPECT_EQ(poll(&wait, 1, 0), 1);
  monitor.Acknowledge();
  EXPECT_EQ(poll(&wait, 1, 0), 0);
}

}  // namespace
}  // namespace tr40
