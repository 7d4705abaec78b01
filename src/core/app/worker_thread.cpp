/*
 * Gives a worker thread a stop event it can wait on, and lets the owner stop it within a bound.
 * StopEvent keeps its set and nudged flags under a mutex and wakes waiters through a condition
 * variable. WorkerThread::Start runs the body with that event. Stop sets the event, calls the wake
 * callback, waits for the done flag, writes a debug line and joins.
 */
#include "core/app/worker_thread.h"

#include "core/app/log.h"

namespace tr40 {

void StopEvent::Set() {
  {
    std::lock_guard guard(mutex_);
    set_ = true;
  }
  condition_.notify_all();
}

void StopEvent::Reset() {
  std::lock_guard guard(mutex_);
  set_ = false;
  nudged_ = false;
}

void StopEvent::Nudge() {
  {
    std::lock_guard guard(mutex_);
    nudged_ = true;
  }
  condition_.notify_all();
}

bool StopEvent::WaitFor(std::chrono::milliseconds timeout) {
  return WaitUntil(std::chrono::steady_clock::now() + timeout);
}

void WorkerThread::Start(std::function<void(StopEvent&)> body, std::function<void()> wake) {
  // Assigning to a still-joinable std::thread calls std::terminate, so any earlier thread is ended
  // first.
  Stop(std::chrono::milliseconds(1000));
  // The reset comes after the stop, so the new body does not begin with the old stop already set.
  stop_.Reset();
  wake_ = std::move(wake);
  done_ = false;
  // The thread captures this, so the object must outlive it; Stop's join provides that.
  thread_ = std::thread([this, body = std::move(body)] {
    body(stop_);
    {
      std::lock_guard guard(doneLock_);
      // Setting done under doneLock_ means the predicate wait in Stop cannot miss it.
      done_ = true;
    }
    doneSignal_.notify_all();
  });
}

void WorkerThread::Stop(std::chrono::milliseconds bound) {
  Stop(bound, "线程退出：：对象处于激发状态\n", "线程退出：：对象处于非激发状态，超时\n");
}

void WorkerThread::Stop(std::chrono::milliseconds bound, const char* endedLine, const char* timedOutLine) {
  if (!thread_.joinable()) return;
  stop_.Set();
  // The wake callback reaches a body blocked somewhere other than the stop event.
  if (wake_) wake_();
  bool ended;
  {
    std::unique_lock lock(doneLock_);
    ended = doneSignal_.wait_for(lock, bound, [&] { return done_; });
  }
  // A thread cannot be ended from outside safely; one that overran its bound
  // is still waited for, and the debug channel says so.
  DebugLine(ended ? endedLine : timedOutLine);
  // The join happens even after a timeout, so Stop can block past the bound.
  thread_.join();
}

}  // namespace tr40
