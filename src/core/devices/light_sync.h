#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

#include "core/app/worker_thread.h"
#include "core/devices/preview/light_tables.h"
#include "core/devices/preview/pass_schedule.h"
#include "core/devices/preview/preview_clock.h"
#include "core/devices/usb_device.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The synchronised lighting of the main window: while two or more devices
// are in the same light mode, one effect computed here drives them all, and
// their own preview threads leave their LEDs alone.

// Effects of the synchronised lighting (LightInfo::mode).
namespace sync_effect {
inline constexpr uint8_t kBreathing = 0;
inline constexpr uint8_t kStatic = 1;
inline constexpr uint8_t kFlash = 2;
inline constexpr uint8_t kSpectrum = 3;
inline constexpr uint8_t kOff = 4;
}  // namespace sync_effect

// The colour every device gets: red | green << 8 | blue << 16 | alpha << 24.
constexpr uint32_t PackSyncColor(Rgb color, uint8_t alpha) {
  return uint32_t{color.red} | uint32_t{color.green} << 8 | uint32_t{color.blue} << 16 | uint32_t{alpha} << 24;
}

// Whether synchronisation is wanted: a mouse, mouse pad or keyboard (by
// cable or through the receiver) has its configuration link open and its
// same-mode flag set. Headsets follow the effect but do not ask for it.
bool SyncWantedAmong(std::span<CBrenvikUSBDevice* const> devices);

// The devices the synchronised lighting drives. ApplySyncColor comes from
// the light-synchronisation thread, SyncWanted from it and from the caller
// of SetSettings; neither may call back into the thread object.
class LightSyncSink {
 public:
  virtual ~LightSyncSink() = default;
  virtual bool SyncWanted() = 0;
  // The colour of the latest step for every device: mice, mouse pads, keyboards, headsets.
  virtual void ApplySyncColor(uint32_t packed) = 0;
};

// The sink of the main window: the devices it holds, each taking the colour
// into its preview.
class DevicesSyncSink final : public LightSyncSink {
 public:
  using DeviceList = std::function<std::vector<CBrenvikUSBDevice*>()>;
  explicit DevicesSyncSink(DeviceList devices) : devices_(std::move(devices)) {}
  bool SyncWanted() override;
  void ApplySyncColor(uint32_t packed) override;

 private:
  DeviceList devices_;
};

// The effect itself, paced in passes of one millisecond: every pass counts
// one, and when the count reaches the pace of the speed level (28, 23, 18,
// 13 or 7 passes for levels 0 to 4, every pass above 4) the count starts
// again and one step computes the colour.
class LightSyncEngine {
 public:
  // Effect, brightness level, speed level, direction, multicolour and colour;
  // the counters go on from where they are.
  void SetSettings(const LightInfo& settings) { settings_ = settings; }
  const LightInfo& Settings() const { return settings_; }

  // One pass at nowMs; the colour when it ran a step of one of the five effects.
  std::optional<uint32_t> Pass(int64_t nowMs);
  // The first pass after lastPassMs that runs a step.
  int64_t NextStepPass(int64_t lastPassMs) const;
  // One step of the current effect at nowMs; nothing for an unknown effect.
  std::optional<uint32_t> Step(int64_t nowMs);

 private:
  LightInfo settings_;
  uint32_t passes_ = 0;      // passes counted towards the next step
  uint8_t breathIndex_ = 0;  // position on the breath curve
  uint8_t wheel_ = 0;        // position on the colour wheel
  bool flashOn_ = false;
  uint32_t flashTick_ = 0;  // when the flash last toggled; wraps like a 32-bit tick count
};

// The light-synchronisation thread (thread slot 8 of the main window).
//
// Pace. As the devices' preview threads, it does not wake every
// millisecond: while synchronisation is wanted it sleeps until the next pass
// that runs a step, but at least kMinWakeIntervalMs after its previous timed
// wake, then runs every pass due, each at its own time; the steps and the
// times they see are those of a thread that passes every millisecond. The
// devices get the colour of the latest step of each wake (at most about 30
// colours a second); a step observer sees every step. While nothing is
// wanted it looks again every kIdleSleepMs, or at once after Wake(). The
// pass count is kept across such pauses; passes resume one millisecond
// after synchronisation is found wanted.
class LightSyncThread {
 public:
  static constexpr int64_t kMinWakeIntervalMs = 33;
  static constexpr int64_t kIdleSleepMs = 1000;
  static constexpr std::chrono::milliseconds kStopBound{1000};
  using StepObserver = std::function<void(int64_t nowMs, uint32_t packed)>;

  // sink must outlive the thread. clock: null for the steady clock.
  explicit LightSyncThread(LightSyncSink& sink, std::unique_ptr<PreviewClock> clock = nullptr);
  ~LightSyncThread();
  LightSyncThread(const LightSyncThread&) = delete;
  LightSyncThread& operator=(const LightSyncThread&) = delete;

  // Starts the thread (a running one is stopped first).
  void Start();
  // Sets the stop event, wakes the thread and waits up to kStopBound; the
  // thread writes "同步灯光线程设定退出" as it leaves.
  void Stop();
  bool IsRunning() const { return thread_.Running(); }
  // A same-mode flag or a link changed: the thread looks at once.
  void Wake() { clock_->Wake(); }

  // The synchronisation state set by the lighting editor (UI thread). The
  // passes due so far run with the old state first.
  void SetSettings(const LightInfo& settings);
  LightInfo Settings() const;

  // --- diagnostics and tests ---
  // Called under the thread's lock for every step; it must not call back.
  void SetStepObserver(StepObserver observer);
  // Passes have run up to this time (-1 before the first).
  int64_t LastPassMs() const;
  uint64_t WakeCount() const { return wakes_.load(std::memory_order_relaxed); }

 private:
  void ThreadBody(StopEvent& stop);
  // Runs the passes due up to now; the caller holds lock_.
  void CatchUpLocked(int64_t now, bool wanted);

  LightSyncSink& sink_;
  std::unique_ptr<PreviewClock> clock_;
  mutable std::mutex lock_;
  LightSyncEngine engine_;
  StepObserver observer_;
  bool threadRunning_ = false;
  PassSchedule schedule_;
  std::optional<uint32_t> pending_;  // the latest colour not yet given to the devices
  std::atomic<uint64_t> wakes_{0};
  WorkerThread thread_;
};

}  // namespace tr40
