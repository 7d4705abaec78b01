#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tr40 {

// The time source of a preview thread: milliseconds of a monotonic clock and
// a wait that ends at a time point or when woken. A Wake() that comes while
// nobody waits makes the next wait return at once, so a wake is never lost.
// One clock per waiting thread.
class PreviewClock {
 public:
  virtual ~PreviewClock() = default;
  virtual int64_t NowMs() = 0;
  // Returns once NowMs() has reached deadlineMs or Wake() was called.
  virtual void WaitUntil(int64_t deadlineMs) = 0;
  virtual void Wake() = 0;
};

// std::chrono::steady_clock.
class SteadyPreviewClock final : public PreviewClock {
 public:
  int64_t NowMs() override;
  void WaitUntil(int64_t deadlineMs) override;
  void Wake() override;

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  bool woken_ = false;
};

// A clock that moves only when told to; for tests. A waiter is released when
// the time passes its deadline or it is woken. WaitForIdle lets a test move
// time in lock step with the thread.
class FakePreviewClock final : public PreviewClock {
 public:
  explicit FakePreviewClock(int64_t startMs = 1'000'000) : now_(startMs) {}

  int64_t NowMs() override;
  void WaitUntil(int64_t deadlineMs) override;
  void Wake() override;

  void Advance(int64_t ms);
  void SetNow(int64_t ms);
  // Waits (up to realTimeout of real time) until a thread waits for a time
  // still ahead, with no wake pending: it has done everything due so far.
  // Returns false when the time is up.
  bool WaitForIdle(std::chrono::milliseconds realTimeout = std::chrono::seconds(10));
  // The deadline of the current wait, -1 when nobody waits.
  int64_t WaitingUntil();
  // How many waits have returned.
  uint64_t Wakeups();

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  int64_t now_;
  bool woken_ = false;
  bool waiting_ = false;
  int64_t deadline_ = -1;
  uint64_t wakeups_ = 0;
};

}  // namespace tr40
