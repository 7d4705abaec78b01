#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace tr40 {

// The pace shared by the threads that step by the millisecond (the LED
// preview, the synchronised lighting) without waking for each: a thread
// runs, at each wake, every one-millisecond pass that came due since the
// last, each at its own time, and sleeps until the next pass that does
// something, but at least a minimum interval after its previous timed wake.
// Not thread-safe: its owner holds its own lock around every call.
class PassSchedule {
 public:
  struct Passes {
    int64_t first;
    int64_t last;
  };

  // The passes due at `now` while the work is active. The first call after
  // a pause only anchors the schedule: the first pass comes a millisecond
  // later. While inactive nothing is due and the next activity anchors anew.
  std::optional<Passes> CatchUp(int64_t now, bool active) {
    if (!active) {
      scheduled_ = false;
      return std::nullopt;
    }
    if (!scheduled_) {
      scheduled_ = true;
      lastPass_ = now;
      return std::nullopt;
    }
    if (now <= lastPass_) return std::nullopt;
    const Passes due{lastPass_ + 1, now};
    lastPass_ = now;
    return due;
  }

  // When the thread wakes next: after idleMs while inactive; else at the
  // next busy pass, but at least minIntervalMs after the previous timed wake
  // (a wake by a change keeps the rhythm of the timed wakes).
  int64_t PlanWake(int64_t now, bool active, int64_t nextBusyPass, int64_t idleMs, int64_t minIntervalMs) {
    if (!active) {
      plannedWake_ = now + idleMs;
      return plannedWake_;
    }
    if (now >= plannedWake_) timedWake_ = now;
    plannedWake_ = nextBusyPass > timedWake_ + minIntervalMs ? nextBusyPass : timedWake_ + minIntervalMs;
    return plannedWake_;
  }

  // A new start: no anchor, no planned wake.
  void Reset() {
    scheduled_ = false;
    plannedWake_ = std::numeric_limits<int64_t>::min();
    timedWake_ = std::numeric_limits<int64_t>::min() / 2;
  }

  // Passes have run up to this time (-1 before the first anchor).
  int64_t LastPass() const { return lastPass_; }

 private:
  bool scheduled_ = false;
  int64_t lastPass_ = -1;
  int64_t plannedWake_ = std::numeric_limits<int64_t>::min();
  int64_t timedWake_ = std::numeric_limits<int64_t>::min() / 2;
};

}  // namespace tr40
