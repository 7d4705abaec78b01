// The strip item's timers on a fake clock: a cable device and a receiver
// device whose mouse is switched off and on, seen through the device calls,
// the frames on its link and the 0xD03 reports.
#include "core/devices/strip_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/link/command_frame.h"
#include "core/link/hid_backend.h"
#include "support/scripted_backend.h"

namespace tr40 {
namespace {

// Timestamps start well above zero, and Since reports every recorded time as an offset from this
// start.
constexpr int64_t kStart = 1'000'000;

// A configuration interface that echoes every request as its successful
// answer and keeps, per write, the command code and the time it came.
class EchoBackend final : public HidBackend {
 public:
  explicit EchoBackend(StripClock& clock) : clock_(clock) {}

  bool ListNodes(std::vector<HidNodeInfo>& nodes) override {
    nodes.assign(1, HidNodeInfo{});
    // The single listed node is described like any other, with fixed ids and the config interface
    // descriptor from the test support, whatever its path.
    return DescribeNode("echo", nodes[0]);
  }
  bool DescribeNode(const std::string& devnode, HidNodeInfo& info) override {
    info = HidNodeInfo{devnode, 0x320F, 0x22A4, 0x0105, 1, test::kConfigInterfaceDescriptor};
    return true;
  }
  std::unique_ptr<HidConnection> OpenNode(const std::string&, HidAccess, OpenError*) override {
    // Each open gives a new connection that shares the owner's write log and pending answer.
    return std::make_unique<Connection>(*this);
  }

  // The times of the requests with this command code.
  std::vector<int64_t> Requests(uint8_t code) {
    std::lock_guard guard(lock_);
    std::vector<int64_t> times;
    for (const auto& [at, written] : written_)
      if (written == code) times.push_back(at);
    return times;
  }

 private:
  class Connection final : public HidConnection {
   public:
    explicit Connection(EchoBackend& owner) : owner_(owner) {}
    IoStatus Write(std::span<const uint8_t> report, uint32_t) override {
      std::lock_guard guard(owner_.lock_);
      // Byte 3 of a report is logged as the command code, or 0 for a report of three bytes or
      // fewer. The pending answer is replaced, so a read returns only the latest request.
      owner_.written_.emplace_back(owner_.clock_.NowMs(), report.size() > 3 ? report[3] : 0);
      owner_.pending_.assign(report.begin(), report.end());
      return IoStatus::Ok;
    }
    IoStatus Read(std::span<uint8_t> buffer, size_t& got, uint32_t) override {
      std::lock_guard guard(owner_.lock_);
      // With nothing written since the last read, the read times out instead of returning stale
      // bytes.
      if (owner_.pending_.empty()) return IoStatus::TimedOut;
      got = std::min(owner_.pending_.size(), buffer.size());
      std::copy_n(owner_.pending_.begin(), got, buffer.begin());
      owner_.pending_.clear();
      return IoStatus::Ok;
    }
    void FlushInput() override {}
    void Cancel() override {}

   private:
    EchoBackend& owner_;
  };

  StripClock& clock_;
  // The mutex guards both written_ and pending_, which the connection and Requests both reach.
  std::mutex lock_;
  std::vector<std::pair<int64_t, uint8_t>> written_;
  std::vector<uint8_t> pending_;
};

// A device whose answers the test sets, with the times of its operations.
class FakeDevice final : public CBrenvikUSBDevice {
 public:
  FakeDevice(HidBackend& backend, StripClock& clock) : CBrenvikUSBDevice(&backend), clock_(clock) {}

  // Each override records the fake clock's time, so the tests can compare when the scheduler did
  // each piece of work.
  void ReadAll() override { readAll.push_back(clock_.NowMs()); }
  void Resync() override {
    resync.push_back(clock_.NowMs());
    calls.push_back(strip_timer::kResync);
  }
  void ReadBattery() override {
    battery.push_back(clock_.NowMs());
    calls.push_back(strip_timer::kBattery);
  }
  void PaintPreview() override { paint.push_back(clock_.NowMs()); }
  bool IsLinked() override {
    linkQuestions.push_back(clock_.NowMs());
    return linked;
  }
  int GetSleepMinutes() override { return sleepMinutes; }
  // Set means the host draws this device's light, which keeps preview frames coming while the page
  // is hidden.
  bool StreamsLight() override { return streams; }

  bool linked = true;
  bool streams = false;
  int sleepMinutes = 2;
  std::vector<int64_t> readAll, resync, battery, paint, linkQuestions;
  std::vector<int> calls;  // the timers whose work ran, in order

 private:
  StripClock& clock_;
};

// One recorded 0xD03 report; the defaulted equality lets whole report lists be compared.
struct LinkState {
  int64_t at;
  int32_t stripIndex;
  int connected;
  bool operator==(const LinkState&) const = default;
};

// A strip item that answers 0xD03 as the main window does: lParam 1 shows
// the item (and starts the battery reads), lParam 0 hides it.
class RecordingItem final : public StripItemView {
 public:
  explicit RecordingItem(StripClock& clock) : clock_(clock) {}
  bool IsShown() const override { return shown; }
  void SetVisible(bool flag) override { shown = flag; }
  void SendLinkState(int32_t stripIndex, int connected) override {
    reports.push_back({clock_.NowMs(), stripIndex, connected});
    shown = connected != 0;
    // The back-pointer is set by the fixture, so a report of a link mirrors the main window
    // starting battery reads.
    if (connected != 0 && scheduler != nullptr) scheduler->StartBatteryReads();
  }
  void RepaintPreview() override { ++repaints; }

  bool shown = false;
  int repaints = 0;
  std::vector<LinkState> reports;
  StripScheduler* scheduler = nullptr;

 private:
  StripClock& clock_;
};

class StripSchedulerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: clock, backend, device, item, scheduler. Each one
  // receives the ones before it, so reordering the fields would hand out references to objects not
  // yet built. A zero read pause keeps the echo answers immediate, and strip index 3 shows up in
  // every link report.
  StripSchedulerTest() : backend(clock), device(backend, clock), item(clock), scheduler(device, item, clock) {
    device.ConfigLink.ReadPauseMs = 0;
    device.StripIndex = 3;
    item.scheduler = &scheduler;
  }

  void PlugCable() {
    // The path reaches EchoBackend, which accepts any node. Link mode 1 and IsOpen mark the device
    // as reached by cable.
    ASSERT_TRUE(device.ConfigLink.Cable.Open("echo#vid_320f&pid_22a4&mi_01", true, true, true, false));
    device.ConfigLink.SetLinkMode(1);
    device.ConfigLink.IsOpen = 1;
  }
  void PlugReceiver() {
    ASSERT_TRUE(device.ConfigLink.Receiver.Open("echo#vid_320f&pid_226f&mi_01", true, true, true, false));
    device.ConfigLink.SetLinkMode(2);
    device.ConfigLink.IsOpen = 1;
  }

  // Moves the clock to each due time up to kStart + ms and runs what is due, as the window's timer does.
  void RunTo(int64_t ms) {
    const int64_t target = kStart + ms;
    // NextDueMs returns −1 when no timer is running, which ends the loop. Each due time runs at
    // exactly its moment, and the clock is then left at the target, so later checks start from
    // there.
    for (int64_t next = scheduler.NextDueMs(); next >= 0 && next <= target; next = scheduler.NextDueMs()) {
      clock.SetNow(next);
      scheduler.RunDue();
    }
    clock.SetNow(target);
  }

  static std::vector<int64_t> Since(const std::vector<int64_t>& times) {
    std::vector<int64_t> relative;
    for (int64_t at : times) relative.push_back(at - kStart);
    return relative;
  }

  FakeStripClock clock{kStart};
  EchoBackend backend;
  FakeDevice device;
  RecordingItem item;
  StripScheduler scheduler;
};

// The expected period is the sleep time in milliseconds less 10 s, with a 10 s floor: 2 minutes
// gives 120 000 − 10 000 = 110 000, and 0 or −1 minutes gives 10 000.
TEST(StripSchedulerKeepAlive, PeriodIsSleepTimeLessTenSecondsWithAFloor) {
  const struct {
    int sleepMinutes;
    int64_t periodMs;
  } cases[] = {{-1, 10'000}, {0, 10'000}, {1, 50'000}, {2, 110'000}, {30, 1'790'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sleepMinutes);
    EXPECT_EQ(StripScheduler::KeepAlivePeriodMs(c.sleepMinutes), c.periodMs);
  }
}

// For a cable device, StartDeviceRead reads once at 500 ms, with a link-up notice sent at the same
// moment. The preview then paints every 5 ms.
TEST_F(StripSchedulerTest, CableDeviceReadsOncePaintsEveryFiveMsAndWatchesNothing) {
  PlugCable();
  scheduler.StartDeviceRead();
  RunTo(499);
  EXPECT_TRUE(device.readAll.empty());
  RunTo(1000);
  EXPECT_EQ(Since(device.readAll), (std::vector<int64_t>{500}));
  EXPECT_EQ(Since(backend.Requests(command::kLinkUpNotice)), (std::vector<int64_t>{500}));
  const std::vector<int64_t> paints = Since(device.paint);
  // (1000 − 505) / 5 + 1 = 100 paints.
  ASSERT_EQ(paints.size(), 100u);  // 505, 510, …, 1000
  EXPECT_EQ(paints.front(), 505);
  EXPECT_EQ(paints.back(), 1000);
  EXPECT_EQ(item.repaints, 100);
  EXPECT_FALSE(scheduler.IsRunning(strip_timer::kLinkWatch)) << "a cable device gets no link watch";
  RunTo(20'000);
  EXPECT_EQ(device.readAll.size(), 1u);
  EXPECT_TRUE(device.linkQuestions.empty());
  EXPECT_FALSE(scheduler.IsRunning(strip_timer::kLinkWatch));
  EXPECT_FALSE(scheduler.IsRunning(strip_timer::kKeepAlive)) << "only a linked receiver starts the keep-alive";
  EXPECT_TRUE(item.reports.empty());
}

TEST_F(StripSchedulerTest, PreviewStopsWithTheLinkAndFollowsItsPeriod) {
  PlugCable();
  scheduler.SetPreviewPeriods(33, 500);
  scheduler.StartTimer(strip_timer::kPreview, 5);
  RunTo(104);
  // A 33 ms step from 5 ms gives 5, 38, 71 and 104.
  EXPECT_EQ(Since(device.paint), (std::vector<int64_t>{5, 38, 71, 104}));
  device.WindowActive = 0;
  device.ConfigLink.IsOpen = 0;
  RunTo(1000);
  // Once the link closes, one paint still runs and then the preview timer stops for good.
  EXPECT_EQ(device.paint.size(), 5u) << "the paint after the link closed is the last";
  EXPECT_EQ(item.repaints, 4) << "no repaint while the window is inactive";
  EXPECT_EQ(scheduler.NextDueMs(), -1);
}

// Both periods are 60 s, yet a streaming device keeps the 33 ms steps.
TEST_F(StripSchedulerTest, ADeviceWhoseLightTheHostDrawsKeepsItsFramesWhileItsPageIsHidden) {
  PlugCable();
  scheduler.SetPreviewPeriods(60'000, 60'000);  // nobody looks at the page
  device.streams = true;
  scheduler.StartTimer(strip_timer::kPreview, 5);
  RunTo(104);
  EXPECT_EQ(Since(device.paint), (std::vector<int64_t>{5, 38, 71, 104}));
  device.streams = false;  // back to an effect the keyboard draws itself
  // Once streaming stops, the paint count stays at five up to 10 s.
  RunTo(10'000);
  EXPECT_EQ(device.paint.size(), 5u);
}

TEST_F(StripSchedulerTest, BatteryEveryThreeSecondsWhileTheDeviceHasOne) {
  PlugCable();
  device.SetHasBattery(true);
  device.ConfigLink.DryRun = 1;
  // Starting the reads also clears DryRun. The first read comes 50 ms later and each one after
  // that 3 s apart.
  scheduler.StartBatteryReads();
  EXPECT_EQ(device.ConfigLink.DryRun.load(), 0);
  RunTo(9'050);
  EXPECT_EQ(Since(device.battery), (std::vector<int64_t>{50, 3'050, 6'050, 9'050}));
  device.SetHasBattery(false);
  RunTo(20'000);
  // The read that finds no battery is the last one, and after that the timer refuses to restart.
  EXPECT_EQ(device.battery.size(), 5u);
  EXPECT_FALSE(scheduler.IsRunning(strip_timer::kBattery));
  scheduler.StartBatteryReads();
  EXPECT_FALSE(scheduler.IsRunning(strip_timer::kBattery)) << "no battery, no reads";
}

TEST_F(StripSchedulerTest, KeepAliveBracketsATransferAtTheSleepPeriod) {
  PlugCable();
  const struct {
    int sleepMinutes;
    int64_t horizonMs;
    std::vector<int64_t> times;
  } cases[] = {
      {2, 230'000, {50, 110'050, 220'050}},
      {0, 45'000, {50, 10'050, 20'050, 30'050, 40'050}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sleepMinutes);
    clock.SetNow(kStart);
    scheduler.StopAll();
    // The echo log persists across cases, so the earlier begins are cut off before comparing. Each
    // case expects the first begin at 50 ms, then one per keep-alive period, each with a matching
    // end.
    const size_t before = backend.Requests(command::kBeginTransfer).size();
    device.sleepMinutes = c.sleepMinutes;
    scheduler.RestartKeepAlive();
    RunTo(c.horizonMs);
    std::vector<int64_t> begins = Since(backend.Requests(command::kBeginTransfer));
    begins.erase(begins.begin(), begins.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(begins, c.times);
    EXPECT_EQ(backend.Requests(command::kEndTransfer).size(), backend.Requests(command::kBeginTransfer).size());
  }
}

TEST_F(StripSchedulerTest, RestartKeepAliveReplacesTheLongWait) {
  PlugCable();
  scheduler.RestartKeepAlive();
  RunTo(1'000);
  // The first run came 50 ms after the restart, and the next one waits the full 110 s period.
  EXPECT_EQ(scheduler.DueMs(strip_timer::kKeepAlive), kStart + 50 + 110'000);
  scheduler.RestartKeepAlive();
  // Restarting drops that long wait and brings back the 50 ms delay, measured from now (1000 ms).
  EXPECT_EQ(scheduler.DueMs(strip_timer::kKeepAlive), kStart + 1'050);
}

TEST_F(StripSchedulerTest, ReceiverMouseThatNeverAnswersStaysHiddenAndIsAskedEveryFiveSeconds) {
  PlugReceiver();
  device.linked = false;
  item.shown = true;  // the mouse was shown before it went out of reach
  scheduler.StartDeviceRead();
  RunTo(30'000);
  // With no answer, the link is asked about at 500 ms and then every 5 s.
  EXPECT_EQ(Since(device.linkQuestions), (std::vector<int64_t>{500, 5'500, 10'500, 15'500, 20'500, 25'500}));
  // The item was shown, so there is one report of 0, and repeated misses add no further reports.
  EXPECT_EQ(item.reports, (std::vector<LinkState>{{kStart + 500, 3, 0}})) << "reported once";
  EXPECT_FALSE(item.shown);
  EXPECT_TRUE(device.readAll.empty());
  EXPECT_TRUE(backend.Requests(command::kLinkUpNotice).empty());
  EXPECT_FALSE(scheduler.IsRunning(strip_timer::kKeepAlive));
  EXPECT_FALSE(scheduler.IsRunning(strip_timer::kLinkWatch));

  // The mouse is switched on: the next retry shows it and reads it.
  device.linked = true;
  device.SetHasBattery(true);
  RunTo(30'500);
  EXPECT_EQ(item.reports.back(), (LinkState{kStart + 30'500, 3, 1}));
  EXPECT_TRUE(item.shown);
  EXPECT_EQ(Since(device.readAll), (std::vector<int64_t>{30'500}));
  EXPECT_EQ(Since(backend.Requests(command::kLinkUpNotice)), (std::vector<int64_t>{30'500}));
  // From the 30 500 ms link-up: the keep-alive is due 50 ms later, the link watch 2 s later and
  // the preview 5 ms later.
  EXPECT_EQ(scheduler.DueMs(strip_timer::kKeepAlive), kStart + 30'550);
  EXPECT_EQ(scheduler.DueMs(strip_timer::kLinkWatch), kStart + 32'500);
  EXPECT_EQ(scheduler.DueMs(strip_timer::kPreview), kStart + 30'505);
  RunTo(36'600);
  // The battery reads come from the item's report of 1, which calls StartBatteryReads: the first
  // at +50 ms, then every 3 s.
  EXPECT_EQ(Since(device.battery), (std::vector<int64_t>{30'550, 33'550, 36'550}));
  EXPECT_EQ(Since(backend.Requests(command::kBeginTransfer)), (std::vector<int64_t>{30'550}));
  // 30 505 plus 500 ms steps up to 36 505 gives 13 paints.
  EXPECT_EQ(Since(device.paint).size(), 13u) << "every 500 ms through the receiver";
  // The watch's first question is at 32 500 ms and its next at 35 500 ms.
  EXPECT_EQ(Since(device.linkQuestions).back(), 35'500) << "the watch asks every 3 s";

  // Switched off again: the watch reports it within 3 s and keeps asking.
  device.linked = false;
  RunTo(45'000);
  EXPECT_EQ(item.reports.back(), (LinkState{kStart + 38'500, 3, 0}));
  EXPECT_EQ(item.reports.size(), 3u);
  // The questions at 44 500 and then 47 500 ms are 3 s apart, so after a drop found by the watch
  // it keeps its 3 s step instead of the 5 s retry.
  EXPECT_EQ(Since(device.linkQuestions).back(), 44'500);

  // And on: shown again, with a link-up notice and a battery reading at once.
  device.linked = true;
  RunTo(47'500);
  EXPECT_EQ(item.reports.back(), (LinkState{kStart + 47'500, 3, 1}));
  EXPECT_EQ(Since(backend.Requests(command::kLinkUpNotice)).back(), 47'500);
  EXPECT_EQ(Since(device.battery).back(), 47'500);
  EXPECT_EQ(device.readAll.size(), 1u) << "the watch does not read the device again";
}

TEST_F(StripSchedulerTest, LinkWatchEndsOnTheCable) {
  PlugCable();
  // Over a cable the watch stops without asking anything, and over a closed link it does not
  // start.
  scheduler.StartLinkWatch(2'000);
  RunTo(10'000);
  EXPECT_TRUE(device.linkQuestions.empty());
  EXPECT_FALSE(scheduler.IsRunning(strip_timer::kLinkWatch));
  device.ConfigLink.IsOpen = 0;
  scheduler.StartLinkWatch(2'000);
  EXPECT_FALSE(scheduler.IsRunning(strip_timer::kLinkWatch)) << "no watch over a closed link";
}

TEST_F(StripSchedulerTest, DeviceRequestsStartTheirTimersAndTellTheOwner) {
  PlugCable();
  int changes = 0;
  scheduler.SetScheduleListener([&] { ++changes; });
  NullDeviceHost window;
  StripDeviceHost host(window, scheduler);
  device.SetHost(&host);
  // The host passes device requests on to the scheduler. The unknown id 4242 starts nothing and is
  // not counted as a change.
  device.Host().StartStripTimer(strip_timer::kResync, 50);
  device.Host().StartStripTimer(4242, 50);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(scheduler.NextDueMs(), kStart + 50);
  RunTo(1'000);
  EXPECT_EQ(Since(device.resync), (std::vector<int64_t>{50}));
  EXPECT_EQ(changes, 1) << "a handler's own restarts are the owner's to pick up after RunDue";
  device.Host().SleepTimesChanged();
  // A change in sleep times restarts the keep-alive with its 50 ms delay from 1000 ms.
  EXPECT_EQ(scheduler.DueMs(strip_timer::kKeepAlive), kStart + 1'050);
  device.SetHost(nullptr);
}

// A hurried timer comes sooner, never later: a stream of hurries cannot
// hold off a timer already due before them.
TEST_F(StripSchedulerTest, AHurriedTimerComesSoonerNeverLater) {
  PlugCable();
  // Hurrying a stopped timer starts it with the given delay. Later hurries that would land after
  // the current due time leave it at 3 ms.
  scheduler.HurryTimer(strip_timer::kResync, 3);  // stopped: it starts
  EXPECT_EQ(scheduler.DueMs(strip_timer::kResync), kStart + 3);
  for (int t = 1; t <= 2; ++t) {
    clock.SetNow(kStart + t);
    scheduler.HurryTimer(strip_timer::kResync, 3);
  }
  EXPECT_EQ(scheduler.DueMs(strip_timer::kResync), kStart + 3);
  scheduler.StartTimer(strip_timer::kBattery, 500);
  scheduler.HurryTimer(strip_timer::kBattery, 3);  // due later: brought forward
  // A timer due at 500 ms is brought forward to now + 3, that is 2 + 3.
  EXPECT_EQ(scheduler.DueMs(strip_timer::kBattery), kStart + 2 + 3);
}

TEST_F(StripSchedulerTest, TimersDueTogetherRunInTheOrderTheyWereStarted) {
  PlugCable();
  scheduler.StartTimer(strip_timer::kBattery, 100);
  scheduler.StartTimer(strip_timer::kResync, 100);
  clock.SetNow(kStart + 100);
  // RunDue returns how many timers ran; both timers are due at 100 ms and run in the order they
  // were started.
  EXPECT_EQ(scheduler.RunDue(), 2);
  EXPECT_EQ(device.calls, (std::vector<int>{strip_timer::kBattery, strip_timer::kResync}));
  EXPECT_EQ(scheduler.RunDue(), 0);
}

}  // namespace
}  // namespace tr40
