#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace tr40 {

// Work that worker threads hand to the UI thread. The window drains it on
// its event loop; tools without one drain it themselves.
class UiQueue {
 public:
  void Post(std::function<void()> work) {
    std::function<void()> notify;
    {
      std::lock_guard guard(lock_);
      pending_.push_back(std::move(work));
      notify = onPost_;
    }
    if (notify) notify();
  }

  // Runs every piece of work queued so far, on the calling thread.
  size_t Drain() {
    std::deque<std::function<void()>> work;
    {
      std::lock_guard guard(lock_);
      work.swap(pending_);
    }
    for (auto& item : work) item();
    return work.size();
  }

  // Called (from the posting thread) after each Post: the window uses it to
  // schedule a drain on its own thread.
  void SetOnPost(std::function<void()> notify) {
    std::lock_guard guard(lock_);
    onPost_ = std::move(notify);
  }

 private:
  std::mutex lock_;
  std::deque<std::function<void()>> pending_;
  std::function<void()> onPost_;
};

}  // namespace tr40
