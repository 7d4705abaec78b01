/*
 * Keeps six single-shot timers for one strip device as due times on an injected clock and runs
 * their handlers when the owner calls RunDue. Start stamps a due time and a start order under the
 * lock. Outside any RunDue it then calls the schedule listener, after the lock is released, so the
 * owner can re-arm its wake-up for NextDueMs. RunDue repeatedly takes the earliest due timer (ties
 * by start order), stops it, and dispatches through Run to a handler. The handler talks to the
 * device and the strip item and usually starts its own timer again.
 */
#include "core/devices/strip_scheduler.h"

#include <algorithm>
#include <chrono>

namespace tr40 {

// Counts from steady_clock's epoch, so only differences between readings mean anything, and a
// change of the wall clock never moves a due time.
int64_t SteadyStripClock::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

StripScheduler::StripScheduler(CBrenvikUSBDevice& device, StripItemView& item, StripClock& clock)
    : device_(device), item_(item), clock_(clock) {}

// The index in kTimers is also the index in timers_; an unknown id gives -1, which every caller
// turns into doing nothing.
int StripScheduler::Slot(int timer) {
  const auto found = std::find(kTimers.begin(), kTimers.end(), timer);
  return found == kTimers.end() ? -1 : static_cast<int>(found - kTimers.begin());
}

// Widening to int64_t before multiplying keeps large minute counts from overflowing int. Example:
// 30 minutes gives 1'800'000 − 10'000 = 1'790'000 ms, 1 minute gives 50'000 ms, and 0 minutes
// gives −10'000, which is raised to kMinKeepAliveMs.
int64_t StripScheduler::KeepAlivePeriodMs(int sleepMinutes) {
  return std::max<int64_t>(int64_t{sleepMinutes} * 60'000 - kKeepAliveLeadMs, kMinKeepAliveMs);
}

void StripScheduler::Start(int timer, int64_t milliseconds) {
  const int slot = Slot(timer);
  if (slot < 0) return;
  // The listener is copied under the lock and called after it is released, so a listener that
  // calls NextDueMs or Start does not block on the non-recursive mutex.
  std::function<void()> notify;
  {
    std::lock_guard guard(lock_);
    // A due time never lies at or before now, so RunDue always ends.
    timers_[static_cast<size_t>(slot)] = {clock_.NowMs() + std::max<int64_t>(milliseconds, 1), nextOrder_++};
    // While any RunDue is in progress no call is made, because the owner re-arms after RunDue
    // returns; nextOrder_ grows with every start so a later start sorts after an earlier one at
    // the same due time.
    if (running_ == 0) notify = listener_;
  }
  if (notify) notify();
}

void StripScheduler::StartTimer(int timer, int milliseconds) { Start(timer, milliseconds); }

// Example: with now 1000 and milliseconds 500, a due time of 1200 stays because 1200 <= 1500,
// while a due time of 2000 is moved to 1500; a stopped timer (-1) is simply started.
void StripScheduler::HurryTimer(int timer, int milliseconds) {
  const int slot = Slot(timer);
  if (slot < 0) return;
  {
    std::lock_guard guard(lock_);
    const int64_t due = timers_[static_cast<size_t>(slot)].due;
    // The same one-millisecond floor as Start, so a request of 0 compares against now + 1.
    if (due >= 0 && due <= clock_.NowMs() + std::max(milliseconds, 1)) return;
  }
  Start(timer, milliseconds);
}

void StripScheduler::StopTimer(int timer) {
  const int slot = Slot(timer);
  if (slot < 0) return;
  std::lock_guard guard(lock_);
  // Only due marks a timer stopped; its order is left as it was and is overwritten on the next
  // start.
  timers_[static_cast<size_t>(slot)].due = -1;
}

void StripScheduler::StopAll() {
  std::lock_guard guard(lock_);
  for (Timer& timer : timers_) timer.due = -1;
}

bool StripScheduler::IsRunning(int timer) const { return DueMs(timer) >= 0; }

int64_t StripScheduler::DueMs(int timer) const {
  const int slot = Slot(timer);
  if (slot < 0) return -1;
  std::lock_guard guard(lock_);
  return timers_[static_cast<size_t>(slot)].due;
}

int64_t StripScheduler::NextDueMs() const {
  std::lock_guard guard(lock_);
  int64_t next = -1;
  for (const Timer& timer : timers_)
    if (timer.due >= 0 && (next < 0 || timer.due < next)) next = timer.due;
  return next;
}

// Raising running_ first keeps Start calls made by the handlers from calling the schedule
// listener.
int StripScheduler::RunDue() {
  {
    std::lock_guard guard(lock_);
    ++running_;
  }
  const int64_t now = clock_.NowMs();
  int ran = 0;
  // Only timers due by now as RunDue began; one restarted by a handler is
  // due later than that and waits for the next call.
  while (true) {
    int chosen = -1;
    {
      std::lock_guard guard(lock_);
      for (size_t i = 0; i < timers_.size(); ++i) {
        const Timer& timer = timers_[i];
        if (timer.due < 0 || timer.due > now) continue;
        if (chosen < 0) {
          chosen = static_cast<int>(i);
          continue;
        }
        const Timer& best = timers_[static_cast<size_t>(chosen)];
        // Among timers due at the same time, the one started first (lower order) wins.
        if (timer.due < best.due || (timer.due == best.due && timer.order < best.order)) chosen = static_cast<int>(i);
      }
      // Each handler first stops its own timer.
      if (chosen >= 0) timers_[static_cast<size_t>(chosen)].due = -1;
    }
    if (chosen < 0) break;
    // The lock is not held here, so the handler may call Start, StopTimer or HurryTimer.
    Run(kTimers[static_cast<size_t>(chosen)]);
    ++ran;
  }
  std::lock_guard guard(lock_);
  --running_;
  return ran;
}

void StripScheduler::SetReadListener(std::function<void(ReadOutcome)> listener) { readListener_ = std::move(listener); }

void StripScheduler::SetScheduleListener(std::function<void()> listener) {
  std::lock_guard guard(lock_);
  listener_ = std::move(listener);
}

// Periods below 1 ms are raised to 1 ms, so the preview never restarts with a zero or negative
// delay.
void StripScheduler::SetPreviewPeriods(int cableMs, int receiverMs) {
  std::lock_guard guard(lock_);
  cablePaintMs_ = std::max(cableMs, 1);
  receiverPaintMs_ = std::max(receiverMs, 1);
}

void StripScheduler::StartDeviceRead() { Start(strip_timer::kDeviceRead, kDeviceReadDelayMs); }

void StripScheduler::RestartKeepAlive() {
  StopTimer(strip_timer::kKeepAlive);
  Start(strip_timer::kKeepAlive, kKeepAliveStartMs);
}

void StripScheduler::StartLinkWatch(int milliseconds) {
  if (LinkOpen()) Start(strip_timer::kLinkWatch, milliseconds);
}

void StripScheduler::StartBatteryReads() {
  if (device_.HasBattery.load() == 0 || !LinkOpen()) return;
  device_.ConfigLink.DryRun = 0;
  StopTimer(strip_timer::kBattery);
  Start(strip_timer::kBattery, kBatteryStartMs);
}

// Ids without a case do nothing; the resync timer calls the device directly and is not restarted
// here.
void StripScheduler::Run(int timer) {
  switch (timer) {
    case strip_timer::kDeviceRead:
      return OnDeviceRead();
    case strip_timer::kPreview:
      return OnPreview();
    case strip_timer::kResync:
      return device_.Resync();
    case strip_timer::kBattery:
      return OnBattery();
    case strip_timer::kLinkWatch:
      return OnLinkWatch();
    case strip_timer::kKeepAlive:
      return OnKeepAlive();
    default:
      return;
  }
}

// On a receiver with an open link that is not linked, only the retry in 5000 ms runs. A linked
// receiver starts the keep-alive in 50 ms and reports link state 1 before the read. A cable device
// skips both and its link watch.
void StripScheduler::OnDeviceRead() {
  const bool receiver = ReceiverDevice();
  if (receiver && LinkOpen()) {
    if (!device_.IsLinked()) {
      // The wireless device is out of reach: its item stays hidden (reported
      // once) and the read is tried again until the device answers.
      if (item_.IsShown()) {
        item_.SetVisible(false);
        item_.SendLinkState(device_.StripIndex, 0);
      }
      Start(strip_timer::kDeviceRead, kDeviceReadRetryMs);
      if (readListener_) readListener_(ReadOutcome::kNotLinked);
      return;
    }
    Start(strip_timer::kKeepAlive, kKeepAliveStartMs);
    item_.SendLinkState(device_.StripIndex, 1);
  }
  device_.ReadAll();
  Start(strip_timer::kPreview, kFirstPaintMs);
  (void)device_.ConfigLink.LinkUpNotice();
  if (receiver) StartLinkWatch(kLinkWatchStartMs);
  if (readListener_) readListener_(ReadOutcome::kRead);
}

// A closed link ends the preview chain after this paint; the item repaints only while WindowActive
// is 1.
void StripScheduler::OnPreview() {
  device_.PaintPreview();
  if (device_.WindowActive.load() == 1) item_.RepaintPreview();
  if (!LinkOpen()) return;
  int period = 0;
  {
    std::lock_guard guard(lock_);
    period = ReceiverDevice() ? receiverPaintMs_ : cablePaintMs_;
  }
  // Example: a receiver at 500 ms that streams its light drops to 33 ms, while a cable at 5 ms
  // keeps 5.
  if (device_.StreamsLight()) period = std::min(period, kStreamPaintMs);
  Start(strip_timer::kPreview, period);
}

void StripScheduler::OnBattery() {
  device_.ReadBattery();
  // The chain goes on every 3000 ms only while HasBattery is exactly 1; any other value ends it.
  if (device_.HasBattery.load() == 1) Start(strip_timer::kBattery, kBatteryPeriodMs);
}

void StripScheduler::OnLinkWatch() {
  // A cable device has nothing to watch; its watch ends here.
  if (!ReceiverDevice()) return;
  const bool linked = device_.IsLinked();
  // Only changes are reported: a linked device whose item is shown, or an unlinked one whose item
  // is hidden, sends nothing.
  if (linked && !item_.IsShown()) {
    item_.SendLinkState(device_.StripIndex, 1);
    if (device_.HasBattery.load() != 0) {
      (void)device_.ConfigLink.LinkUpNotice();
      device_.ReadBattery();
    }
  } else if (!linked && item_.IsShown()) {
    item_.SendLinkState(device_.StripIndex, 0);
  }
  StartLinkWatch(kLinkWatchPeriodMs);
}

// The transfer results are ignored; the period is recomputed from the device's sleep time every
// round, so a new sleep time takes effect at the next round.
void StripScheduler::OnKeepAlive() {
  (void)device_.ConfigLink.BeginTransfer();
  (void)device_.ConfigLink.EndTransfer();
  Start(strip_timer::kKeepAlive, KeepAlivePeriodMs(device_.GetSleepMinutes()));
}

}  // namespace tr40
