/*
 * Gives a preview thread its milliseconds and its wait. SteadyPreviewClock reads the steady clock
 * and sleeps on a condition variable. FakePreviewClock keeps its own time, which a test moves with
 * Advance or SetNow, and it records each waiter's deadline so the test can see when the thread is
 * idle. In both clocks a `woken_` flag, set under the mutex and cleared when a wait ends, carries
 * a Wake() into the next wait.
 */
#include "core/devices/preview/preview_clock.h"

namespace tr40 {

int64_t SteadyPreviewClock::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SteadyPreviewClock::WaitUntil(int64_t deadlineMs) {
  // The deadline counts from the steady clock's epoch, the same origin NowMs uses, so a value from
  // NowMs plus an interval lands on the intended instant.
  const std::chrono::steady_clock::time_point deadline{std::chrono::milliseconds(deadlineMs)};
  std::unique_lock lock(mutex_);
  condition_.wait_until(lock, deadline, [&] { return woken_; });
  // Clearing after the wait uses up a wake that came before or during it. Without this every later
  // wait would return at once.
  woken_ = false;
}

void SteadyPreviewClock::Wake() {
  {
    std::lock_guard guard(mutex_);
    woken_ = true;
  }
  condition_.notify_all();
}

int64_t FakePreviewClock::NowMs() {
  std::lock_guard guard(mutex_);
  return now_;
}

void FakePreviewClock::WaitUntil(int64_t deadlineMs) {
  std::unique_lock lock(mutex_);
  // Publishing the deadline and notifying lets WaitForIdle, which sleeps on the same condition,
  // see the waiter.
  waiting_ = true;
  deadline_ = deadlineMs;
  condition_.notify_all();
  condition_.wait(lock, [&] { return woken_ || now_ >= deadlineMs; });
  woken_ = false;
  waiting_ = false;
  deadline_ = -1;
  ++wakeups_;
  // Wakes a test blocked in WaitForIdle, so it can watch Wakeups and the next wait.
  condition_.notify_all();
}

void FakePreviewClock::Wake() {
  {
    std::lock_guard guard(mutex_);
    woken_ = true;
  }
  condition_.notify_all();
}

void FakePreviewClock::Advance(int64_t ms) {
  {
    std::lock_guard guard(mutex_);
    now_ += ms;
  }
  condition_.notify_all();
}

void FakePreviewClock::SetNow(int64_t ms) {
  {
    std::lock_guard guard(mutex_);
    now_ = ms;
  }
  condition_.notify_all();
}

bool FakePreviewClock::WaitForIdle(std::chrono::milliseconds realTimeout) {
  std::unique_lock lock(mutex_);
  // A waiter whose deadline is already reached, or which holds a pending wake, still has work, so
  // it does not count as idle.
  return condition_.wait_for(lock, realTimeout, [&] { return waiting_ && deadline_ > now_ && !woken_; });
}

int64_t FakePreviewClock::WaitingUntil() {
  std::lock_guard guard(mutex_);
  return waiting_ ? deadline_ : -1;
}

uint64_t FakePreviewClock::Wakeups() {
  std::lock_guard guard(mutex_);
  return wakeups_;
}

}  // namespace tr40
