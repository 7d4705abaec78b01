#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/worker_thread.h"
#include "core/devices/preview/mouse_preview.h"
#include "core/devices/preview/pass_schedule.h"
#include "core/devices/preview/preview_class_counters.h"
#include "core/devices/preview/preview_engine.h"
#include "core/devices/preview/preview_clock.h"

namespace tr40 {

// What the preview thread asks of its device. Both are read on the preview
// thread and on the threads that call the runner, never with the runner's
// lock held; they should read flags and return.
struct PreviewDeviceHooks {
  std::function<bool()> linkOpen;  // the configuration link is open
  std::function<bool()> sameMode;  // the main window's synchronised lighting drives the LEDs
};

// A device's light preview: its engine behind one lock and the
// LightPreviewThread that paces it.
//
// Pace. The preview runs in passes of one millisecond of the clock, one tick
// per pass (see MousePreviewEngine). The thread does not wake for each pass:
// it sleeps until the next pass that runs a step, but at least
// kMinWakeIntervalMs after its previous timed wake, and then runs every pass
// that has fallen due, each at its own time. The steps, their order and the
// times they see are those of a thread that wakes every millisecond; only
// the moment they are computed is later, by at most kMinWakeIntervalMs.
// Every change (light state, restart, steps, list, key press) first runs the
// passes due up to now with the old state, then applies, then wakes the
// thread to plan again.
//
// While the link is closed the thread sleeps kClosedLinkSleepMs at a time;
// while the same-mode flag is set it leaves the LEDs alone and looks again
// every kClosedLinkSleepMs. Passes resume one millisecond after it finds the
// link open and the flag clear; Wake() makes it look at once.
class LightPreviewRunner {
 public:
  static constexpr int64_t kMinWakeIntervalMs = 33;
  static constexpr int64_t kClosedLinkSleepMs = 100;
  static constexpr std::chrono::milliseconds kStopBound{1000};

  // engine: the device class's engine. clock: null for the steady clock.
  // stopText: the line the thread writes as it leaves.
  LightPreviewRunner(std::unique_ptr<PreviewEngine> engine, PreviewDeviceHooks hooks,
                     std::unique_ptr<PreviewClock> clock, std::string stopText);
  virtual ~LightPreviewRunner();
  LightPreviewRunner(const LightPreviewRunner&) = delete;
  LightPreviewRunner& operator=(const LightPreviewRunner&) = delete;

  // Starts the LightPreviewThread (a running one is stopped first); its tick count starts at 0.
  void Start();
  // Stops it: sets the stop event and wakes it, waits up to kStopBound and
  // writes how it ended (WorkerThread's stop lines); the thread itself writes
  // its stop text as it leaves. Nothing happens when it is not running.
  void Stop();
  bool IsRunning() const { return thread_.Running(); }
  // The link or the same-mode flag changed: the thread looks at once.
  void Wake() { clock_->Wake(); }

  // --- the UI thread ---
  void SetLedCount(int count);
  void SetLightState(const LightInfo& light);
  LightInfo GetLightState() const;
  // After an effect change (see PreviewEngine::RestartPreview).
  void RestartPreview();
  void LoadCustomSteps(std::vector<LightEffectStep> steps);
  void LoadLightList(std::vector<LightInfo> list);
  // The preview part of ApplyProfileState, applied at once; whether the effect changed.
  bool ApplyProfileLight(const LightInfo& light, std::vector<LightInfo> list, std::vector<LightEffectStep> steps);
  // A copy of the LED colours for painting, as the thread last left them
  // (up to kMinWakeIntervalMs behind).
  std::vector<LedColor> SnapshotLedColors() const;
  // The LED colours as of now: the passes due so far run first. For light
  // sent to the device, where a stale frame is a late one.
  std::vector<LedColor> CurrentLedColors();
  // Any other change of the preview state (key levels, one LED, …), made
  // under the lock after the passes due so far.
  void Update(const std::function<void(PreviewState&)>& change);
  // Reads the state under the lock, as it is after the last passes run.
  void Inspect(const std::function<void(const PreviewState&)>& read) const;

  // --- diagnostics and tests ---
  // Passes have run up to this time (-1 before the thread first ran).
  int64_t LastPassMs() const;
  // How often the thread has woken.
  uint64_t WakeCount() const { return wakes_.load(std::memory_order_relaxed); }
  void SetStepObserver(PreviewEngine::StepObserver observer);

 protected:
  // A change of the engine's own state, made under the lock after the passes
  // due so far; the thread then plans again.
  void Modify(const std::function<void(PreviewEngine& engine, int64_t nowMs)>& change);

 private:
  void ThreadBody(StopEvent& stop);
  // Runs the passes due up to now; the caller holds lock_. active: the link
  // is open and the same-mode flag clear.
  void CatchUpLocked(int64_t now, bool active);
  bool DeviceActive() const;
  template <class Change>
  auto Change(Change&& change);

  PreviewDeviceHooks hooks_;
  std::unique_ptr<PreviewClock> clock_;
  mutable std::mutex lock_;
  std::unique_ptr<PreviewEngine> engine_;
  std::string stopText_;
  bool threadRunning_ = false;  // passes run only while the thread lives
  PassSchedule schedule_;
  std::atomic<uint64_t> wakes_{0};
  WorkerThread thread_;
};

// The mouse's preview runner.
class MousePreviewRunner : public LightPreviewRunner {
 public:
  // counters: the mouse class's shared counters. clock: null for the steady clock.
  MousePreviewRunner(PreviewClassCounters& counters, PreviewDeviceHooks hooks,
                     std::unique_ptr<PreviewClock> clock = nullptr, PreviewEngine::RandomSource random = {});

  // --- the notification reader ---
  // The key-press notification (code 0x0403): starts the ripple while the
  // effect is the ripple, and wakes the thread. Returns whether it started.
  bool KeyPressed();
};

}  // namespace tr40
