/*
 * Computes one shared sync light colour and pushes it to the devices from a background thread.
 * SyncWantedAmong says whether any open device in the same mode asks for sync. LightSyncEngine
 * produces a colour step for breathing, static, flash, spectrum or off, paced by speed over
 * passes. LightSyncThread replays the due passes on a schedule under lock_, keeps only the newest
 * colour in pending_, and hands it to the sink outside the lock. SetSettings replays the passes
 * already due under the old settings before swapping them in.
 */
#include "core/devices/light_sync.h"

#include <algorithm>
#include <utility>

#include "core/app/log.h"

namespace tr40 {
namespace {

// Device kinds: 1 keyboard by cable, 2 mouse by cable, 3 mouse pad,
// 6 mouse through the receiver, 9 keyboard through the receiver.
bool AsksForSync(int32_t kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 9; }

constexpr int kBreathHues = 16;  // wheel entries per breath with multicolour
constexpr int kFlashHues = 14;   // wheel entries per flash toggle with multicolour

// An overshoot restarts at hue 0 instead of carrying the remainder.
uint8_t NextHue(uint8_t position, int step) {
  const int next = position + step;
  return next >= kWheelHues ? 0 : static_cast<uint8_t>(next);
}

uint8_t Scale(uint8_t level, uint8_t alpha) { return static_cast<uint8_t>(level * alpha >> 8); }

}  // namespace

bool SyncWantedAmong(std::span<CBrenvikUSBDevice* const> devices) {
  return std::any_of(devices.begin(), devices.end(), [](CBrenvikUSBDevice* device) {
    // A device counts only when its link is open and in the same mode, both read atomically.
    return device != nullptr && AsksForSync(device->Kind) && device->ConfigLink.IsOpen.load() != 0 &&
           device->ConfigLink.SameMode.load() != 0;
  });
}

// ---------------------------------------------------------------- engine

std::optional<uint32_t> LightSyncEngine::Pass(int64_t nowMs) {
  // Only every SpeedPace(speed)-th pass steps: with pace 3, passes 1 and 2 return nothing and the
  // third steps and restarts the count.
  ++passes_;
  if (passes_ < SpeedPace(settings_.speed)) return std::nullopt;
  passes_ = 0;
  return Step(nowMs);
}

int64_t LightSyncEngine::NextStepPass(int64_t lastPassMs) const {
  const uint32_t pace = SpeedPace(settings_.speed);
  // With pace 3 and one pass already counted, the step lands two passes after lastPassMs; once the
  // next pass would step, it is one.
  return lastPassMs + (passes_ + 1 >= pace ? 1 : pace - passes_);
}

std::optional<uint32_t> LightSyncEngine::Step(int64_t nowMs) {
  const Rgb own{settings_.red, settings_.green, settings_.blue};
  const uint8_t alpha = BrightnessAlpha(settings_.brightness);
  const bool multicolor = settings_.multicolor != 0;
  switch (settings_.mode) {
    case sync_effect::kBreathing:
      // With multicolour the hue moves 16 wheel entries whenever the breath index falls below 2;
      // the curve level is scaled by the brightness alpha.
      breathIndex_ = StepCounter(settings_.direction != 0, 128, breathIndex_, 1);
      if (multicolor && breathIndex_ < 2) wheel_ = NextHue(wheel_, kBreathHues);
      return PackSyncColor(multicolor ? kColorWheel[wheel_] : own, Scale(kBreathCurve[breathIndex_], alpha));
    case sync_effect::kStatic:
      return PackSyncColor(own, alpha);
    case sync_effect::kFlash: {
      // Unsigned 32-bit subtraction keeps the elapsed time right even after the millisecond count
      // wraps.
      const auto now = static_cast<uint32_t>(nowMs);
      if (now - flashTick_ >= FlashPeriodMs(settings_.speed)) {
        flashOn_ = !flashOn_;
        flashTick_ = now;
        // The hue advances on every toggle, off phases included.
        wheel_ = NextHue(wheel_, kFlashHues);
      }
      // The dark phase is a real colour of 0, unlike nullopt, which means no step.
      if (!flashOn_) return 0u;
      return PackSyncColor(multicolor ? kColorWheel[wheel_] : own, alpha);
    }
    case sync_effect::kSpectrum:
      wheel_ = StepCounter(true, kWheelHues, wheel_, 1);
      return PackSyncColor(kColorWheel[wheel_], alpha);
    case sync_effect::kOff:
      return 0u;
    default:
      // An unknown mode gives no step, so the thread sends nothing new.
      return std::nullopt;
  }
}

// ---------------------------------------------------------------- thread

LightSyncThread::LightSyncThread(LightSyncSink& sink, std::unique_ptr<PreviewClock> clock)
    : sink_(sink), clock_(clock != nullptr ? std::move(clock) : std::make_unique<SteadyPreviewClock>()) {}

LightSyncThread::~LightSyncThread() { Stop(); }

void LightSyncThread::Start() {
  // Any running thread is stopped first, so a second Start leaves one thread.
  Stop();
  {
    std::lock_guard guard(lock_);
    threadRunning_ = true;
    schedule_.Reset();
  }
  // The body gets a second callable that rouses clock_'s wait.
  thread_.Start([this](StopEvent& stop) { ThreadBody(stop); }, [this] { clock_->Wake(); });
}

void LightSyncThread::Stop() {
  // Stopped before lock_ is taken, as the body takes lock_ on every loop.
  thread_.Stop(kStopBound);
  std::lock_guard guard(lock_);
  threadRunning_ = false;
  schedule_.Reset();
  // A colour computed before the stop is dropped, so a restart never sends it.
  pending_.reset();
}

void LightSyncThread::CatchUpLocked(int64_t now, bool wanted) {
  if (!threadRunning_) return;
  const std::optional<PassSchedule::Passes> due = schedule_.CatchUp(now, wanted);
  if (!due) return;
  // Each due pass runs in order; the observer sees every colour, but pending_ keeps only the last.
  for (int64_t pass = due->first; pass <= due->last; ++pass) {
    if (const std::optional<uint32_t> color = engine_.Pass(pass)) {
      pending_ = color;
      if (observer_) observer_(pass, *color);
    }
  }
}

void LightSyncThread::ThreadBody(StopEvent& stop) {
  int64_t plannedWake = 0;
  while (!stop.IsSet()) {
    wakes_.fetch_add(1, std::memory_order_relaxed);
    // Read before lock_ is taken, as it queries the devices.
    const bool wanted = sink_.SyncWanted();
    std::optional<uint32_t> color;
    {
      std::lock_guard guard(lock_);
      const int64_t now = clock_->NowMs();
      CatchUpLocked(now, wanted);
      // Taken and cleared, so each colour is sent once.
      color = std::exchange(pending_, std::nullopt);
      plannedWake =
          schedule_.PlanWake(now, wanted, engine_.NextStepPass(schedule_.LastPass()), kIdleSleepMs, kMinWakeIntervalMs);
    }
    // Sent outside lock_; a colour computed while no device wants sync is discarded.
    if (color && wanted) sink_.ApplySyncColor(*color);
    clock_->WaitUntil(plannedWake);
  }
  DebugLine("同步灯光线程设定退出");
}

void LightSyncThread::SetSettings(const LightInfo& settings) {
  const bool wanted = sink_.SyncWanted();
  {
    std::lock_guard guard(lock_);
    // Passes already due run under the old settings before the new ones apply.
    CatchUpLocked(clock_->NowMs(), wanted);
    engine_.SetSettings(settings);
  }
  // Wakes the body so the new settings act without waiting for the planned wake.
  clock_->Wake();
}

LightInfo LightSyncThread::Settings() const {
  std::lock_guard guard(lock_);
  return engine_.Settings();
}

void LightSyncThread::SetStepObserver(StepObserver observer) {
  std::lock_guard guard(lock_);
  observer_ = std::move(observer);
}

int64_t LightSyncThread::LastPassMs() const {
  std::lock_guard guard(lock_);
  return schedule_.LastPass();
}

bool DevicesSyncSink::SyncWanted() {
  // The device list is fetched afresh on every call.
  const std::vector<CBrenvikUSBDevice*> devices = devices_();
  return SyncWantedAmong(devices);
}

void DevicesSyncSink::ApplySyncColor(uint32_t packed) {
  for (CBrenvikUSBDevice* device : devices_()) {
    // Null entries in the list are skipped.
    if (device != nullptr) device->ApplySyncColor(packed);
  }
}

}  // namespace tr40
