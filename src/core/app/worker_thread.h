#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tr40 {

// A stop event that a worker waits on between its passes.
class StopEvent {
 public:
  void Set();
  void Reset();
  bool IsSet() const { return set_.load(std::memory_order_acquire); }
  // Waits until the event is set or the time is up; true when it is set.
  bool WaitFor(std::chrono::milliseconds timeout);
  // Wakes a waiter without stopping it (new work is due).
  void Nudge();
  template <class Clock, class Duration>
  bool WaitUntil(std::chrono::time_point<Clock, Duration> deadline) {
    std::unique_lock lock(mutex_);
    condition_.wait_until(lock, deadline, [&] { return set_.load() || nudged_; });
    nudged_ = false;
    return set_.load();
  }

 private:
  std::atomic<bool> set_{false};
  bool nudged_ = false;
  std::mutex mutex_;
  std::condition_variable condition_;
};

// A worker thread with an owner, a stop event and a bounded stop. Stop sets
// the event, calls the wake hook (to cancel a blocking read), waits up to the
// bound and writes how the thread ended on the debug channel.
class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread() { Stop(std::chrono::milliseconds(1000)); }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Start(std::function<void(StopEvent&)> body, std::function<void()> wake = {});
  void Stop(std::chrono::milliseconds bound);
  // The same with the debug lines written when the thread ended in time
  // and when it overran the bound.
  void Stop(std::chrono::milliseconds bound, const char* endedLine, const char* timedOutLine);
  bool Running() const { return thread_.joinable(); }
  StopEvent& Event() { return stop_; }

 private:
  StopEvent stop_;
  std::thread thread_;
  std::function<void()> wake_;
  std::mutex doneLock_;
  std::condition_variable doneSignal_;
  bool done_ = false;
};

}  // namespace tr40
