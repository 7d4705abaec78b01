#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/devices/device_host.h"
#include "core/devices/usb_device.h"

namespace tr40 {

// Milliseconds of a monotonic clock. The strip scheduler only reads it: its
// owner decides when to call it again (a window with a single-shot Qt timer,
// a test by moving a fake clock to the next due time).
class StripClock {
 public:
  virtual ~StripClock() = default;
  virtual int64_t NowMs() = 0;
};

// std::chrono::steady_clock.
class SteadyStripClock final : public StripClock {
 public:
  int64_t NowMs() override;
};

// A clock that moves only when told to; for tests and dry runs.
class FakeStripClock final : public StripClock {
 public:
  explicit FakeStripClock(int64_t startMs = 1'000'000) : now_(startMs) {}
  int64_t NowMs() override { return now_; }
  void SetNow(int64_t ms) { now_ = ms; }
  void Advance(int64_t ms) { now_ += ms; }

 private:
  int64_t now_;
};

// What the strip item around the scheduler provides. The window implements
// it on its strip item; the CLI and the tests record.
class StripItemView {
 public:
  virtual ~StripItemView() = default;
  // The visibility last given by SetVisible; the strip treats a shown item as connected.
  virtual bool IsShown() const = 0;
  virtual void SetVisible(bool shown) = 0;
  // Message 0xD03 to the main window: wParam the device's strip index,
  // lParam 1 when the wireless device answers, 0 when it does not.
  virtual void SendLinkState(int32_t stripIndex, int connected) = 0;
  // Repaints the device page's LED picture when the item has one and is the
  // selected device; the scheduler asks only while the device's window is active.
  virtual void RepaintPreview() = 0;
};

// The timers of a strip item.
namespace strip_timer {
inline constexpr int kBattery = 1005;    // reads the battery
inline constexpr int kLinkWatch = 1007;  // watches a receiver link
}  // namespace strip_timer

// The background work of one device of the strip, as six timers on a clock:
//   1001 full read  — StartDeviceRead (500 ms), the device (500 ms), itself (5000 ms)
//   1000 preview    — 1001 (5 ms), itself while the link is open (500 ms receiver, 5 ms cable)
//   1002 resync     — the device
//   1005 battery    — StartBatteryReads (50 ms), itself while HasBattery (3000 ms)
//   1007 link watch — 1001 (2000 ms), itself while a receiver link is open (3000 ms)
//   1008 keep-alive — 1001 on a linked receiver (50 ms), RestartKeepAlive, the device,
//                     itself with the device's sleep time less 10 s
// Every handler stops its own timer first, so a timer is a single shot that
// its handler may start again. Starting a running timer replaces its due time.
//
// The owner calls RunDue when NextDueMs has come and arms its wake-up for
// the new NextDueMs afterwards; a change made outside RunDue (a device's
// request, StartDeviceRead, …) calls the schedule listener so that it can
// re-arm. The handlers run on the thread that calls RunDue (the UI thread)
// and may call back into the scheduler; the device work they start takes
// the link's own locks.
class StripScheduler {
 public:
  // The keep-alive must come before the device's sleep timer runs out; a
  // device whose sleep time is a minute or less would otherwise get a period
  // of zero or below, which would turn the keep-alive into a busy loop.
  static constexpr int64_t kKeepAliveLeadMs = 10'000;
  static constexpr int64_t kMinKeepAliveMs = 10'000;
  static constexpr int kDeviceReadDelayMs = 500;
  static constexpr int kDeviceReadRetryMs = 5'000;
  static constexpr int kFirstPaintMs = 5;
  static constexpr int kKeepAliveStartMs = 50;
  static constexpr int kBatteryStartMs = 50;
  static constexpr int kBatteryPeriodMs = 3'000;
  static constexpr int kLinkWatchStartMs = 2'000;
  static constexpr int kLinkWatchPeriodMs = 3'000;
  // The preview repaint period while the link is open. The cable's 5 ms is
  // the historical value; the LED colours change at most once per wake of
  // the preview thread (about 30 times a second), so a window may set 33 ms
  // with SetPreviewPeriods and lose nothing on screen.
  static constexpr int kCablePaintMs = 5;
  // A device whose light the host draws gets a frame with every paint, so
  // it keeps this pace even while nobody looks at its page.
  static constexpr int kStreamPaintMs = 33;
  static constexpr int kReceiverPaintMs = 500;

  static constexpr std::array<int, 6> kTimers = {strip_timer::kPreview,   strip_timer::kDeviceRead,
                                                 strip_timer::kResync,    strip_timer::kBattery,
                                                 strip_timer::kLinkWatch, strip_timer::kKeepAlive};

  // The device, the item and the clock must outlive the scheduler.
  StripScheduler(CBrenvikUSBDevice& device, StripItemView& item, StripClock& clock);
  StripScheduler(const StripScheduler&) = delete;
  StripScheduler& operator=(const StripScheduler&) = delete;

  // --- the strip item's operations ---
  void StartDeviceRead();
  void RestartKeepAlive();
  // Starts the link watch when the device's link is open.
  void StartLinkWatch(int milliseconds);
  // With a battery and an open link: clears the link's dry-run flag and reads the battery in 50 ms.
  void StartBatteryReads();

  // (Re)starts a timer; an id that is not one of the six is ignored. A
  // device's StartStripTimer comes here.
  void StartTimer(int timer, int milliseconds);
  // Makes a timer due within `milliseconds`; one due sooner keeps its time.
  void HurryTimer(int timer, int milliseconds);
  void StopTimer(int timer);
  void StopAll();
  bool IsRunning(int timer) const;
  // When the timer is due; -1 when it is stopped.
  int64_t DueMs(int timer) const;
  // The earliest due time; -1 when no timer runs.
  int64_t NextDueMs() const;
  // Runs every timer due at the clock's time, earliest first (timers due
  // together in the order they were started); a timer its handler starts
  // again runs in a later call. Returns how many handlers ran.
  int RunDue();

  // Called after a change of the schedule made outside RunDue.
  void SetScheduleListener(std::function<void()> listener);
  // What timer 1001 did: the full read ran, or it was put off because the
  // wireless device did not answer through its receiver. Called on the
  // thread that runs RunDue, after the read.
  enum class ReadOutcome { kRead, kNotLinked };
  void SetReadListener(std::function<void(ReadOutcome)> listener);
  // The repaint periods of timer 1000 while the link is open.
  void SetPreviewPeriods(int cableMs, int receiverMs);
  // The keep-alive period for a device's sleep time, in minutes.
  static int64_t KeepAlivePeriodMs(int sleepMinutes);

 private:
  struct Timer {
    int64_t due = -1;
    uint64_t order = 0;
  };
  static int Slot(int timer);
  void Start(int timer, int64_t milliseconds);
  bool ReceiverDevice() const { return device_.ConfigLink.OnReceiver(); }
  bool LinkOpen() const { return device_.ConfigLink.IsOpen.load() != 0; }
  void Run(int timer);
  void OnDeviceRead();
  void OnPreview();
  void OnBattery();
  void OnLinkWatch();
  void OnKeepAlive();

  CBrenvikUSBDevice& device_;
  StripItemView& item_;
  StripClock& clock_;
  mutable std::mutex lock_;
  std::array<Timer, kTimers.size()> timers_{};
  uint64_t nextOrder_ = 0;
  int running_ = 0;  // depth of RunDue: changes inside it need no listener call
  std::function<void()> listener_;
  std::function<void(ReadOutcome)> readListener_;
  int cablePaintMs_ = kCablePaintMs;
  int receiverPaintMs_ = kReceiverPaintMs;
};

// The device host of a strip device: timer requests and sleep-time changes
// go to the item's scheduler, messages and battery reports to the window.
class StripDeviceHost final : public DeviceHost {
 public:
  StripDeviceHost(DeviceHost& window, StripScheduler& scheduler) : window_(window), scheduler_(scheduler) {}
  void SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    window_.SendMessage(message, wParam, lParam);
  }
  void StartStripTimer(int timer, int milliseconds) override { scheduler_.StartTimer(timer, milliseconds); }
  void HurryStripTimer(int timer, int milliseconds) override { scheduler_.HurryTimer(timer, milliseconds); }
  void ShowBattery(const std::array<uint8_t, 6>& report) override { window_.ShowBattery(report); }
  void SleepTimesChanged() override { scheduler_.RestartKeepAlive(); }

 private:
  DeviceHost& window_;
  StripScheduler& scheduler_;
};

}  // namespace tr40
