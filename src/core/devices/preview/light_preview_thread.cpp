#include "core/devices/preview/light_preview_thread.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "core/app/log.h"

namespace tr40 {

MousePreviewRunner::MousePreviewRunner(PreviewClassCounters& counters, PreviewDeviceHooks hooks,
                                       std::unique_ptr<PreviewClock> clock, MousePreviewEngine::RandomSource random)
    : hooks_(std::move(hooks)),
      clock_(clock != nullptr ? std::move(clock) : std::make_unique<SteadyPreviewClock>()),
      engine_(counters, std::move(random)) {}

MousePreviewRunner::~MousePreviewRunner() { Stop(); }

void MousePreviewRunner::Start() {
  Stop();
  {
    std::lock_guard guard(lock_);
    threadRunning_ = true;
    scheduled_ = false;
    engine_.ResetTicks();
  }
  thread_.Start([this](StopEvent& stop) { ThreadBody(stop); }, [this] { clock_->Wake(); });
}

void MousePreviewRunner::Stop() {
  thread_.Stop(kStopBound);
  std::lock_guard guard(lock_);
  threadRunning_ = false;
  scheduled_ = false;
}

bool MousePreviewRunner::DeviceActive() const {
  const bool linkOpen = !hooks_.linkOpen || hooks_.linkOpen();
  return linkOpen && !(hooks_.sameMode && hooks_.sameMode());
}

void MousePreviewRunner::CatchUpLocked(int64_t now, bool active) {
  if (!threadRunning_) return;
  if (!active) {
    scheduled_ = false;
    return;
  }
  if (!scheduled_) {
    // The first pass comes one millisecond after the thread finds the device active.
    scheduled_ = true;
    lastPass_ = now;
    return;
  }
  if (now <= lastPass_) return;
  engine_.RunPasses(lastPass_ + 1, now);
  lastPass_ = now;
}

void MousePreviewRunner::ThreadBody(StopEvent& stop) {
  int64_t plannedWake = std::numeric_limits<int64_t>::min();
  int64_t timedWake = std::numeric_limits<int64_t>::min() / 2;
  while (!stop.IsSet()) {
    wakes_.fetch_add(1, std::memory_order_relaxed);
    const bool linkOpen = !hooks_.linkOpen || hooks_.linkOpen();
    const bool sameMode = hooks_.sameMode && hooks_.sameMode();
    {
      std::lock_guard guard(lock_);
      const int64_t now = clock_->NowMs();
      CatchUpLocked(now, linkOpen && !sameMode);
      if (!linkOpen || sameMode) {
        plannedWake = now + kClosedLinkSleepMs;
      } else {
        // A wake by a change keeps the rhythm of the timed wakes.
        if (now >= plannedWake) timedWake = now;
        plannedWake = std::max(engine_.NextBusyPass(lastPass_), timedWake + kMinWakeIntervalMs);
      }
    }
    clock_->WaitUntil(plannedWake);
  }
  DebugLine("MS灯光线程设定退出");
}

template <class Body>
auto MousePreviewRunner::Change(Body&& body) {
  const bool active = DeviceActive();
  std::unique_lock guard(lock_);
  const int64_t now = clock_->NowMs();
  CatchUpLocked(now, active);
  if constexpr (std::is_void_v<decltype(body(now))>) {
    body(now);
    guard.unlock();
    clock_->Wake();
  } else {
    auto result = body(now);
    guard.unlock();
    clock_->Wake();
    return result;
  }
}

void MousePreviewRunner::SetLedCount(int count) {
  Change([&](int64_t) { engine_.SetLedCount(count); });
}

void MousePreviewRunner::SetLightState(const LightInfo& light) {
  Change([&](int64_t) { engine_.SetLightState(light); });
}

LightInfo MousePreviewRunner::GetLightState() const {
  std::lock_guard guard(lock_);
  return engine_.State().light;
}

void MousePreviewRunner::RestartPreview() {
  Change([&](int64_t) { engine_.RestartPreview(); });
}

void MousePreviewRunner::LoadCustomSteps(std::vector<LightEffectStep> steps) {
  Change([&](int64_t) { engine_.LoadCustomSteps(std::move(steps)); });
}

void MousePreviewRunner::LoadLightList(std::vector<LightInfo> list) {
  Change([&](int64_t now) { engine_.LoadLightList(std::move(list), now); });
}

bool MousePreviewRunner::ApplyProfileLight(const LightInfo& light, std::vector<LightInfo> list,
                                           std::vector<LightEffectStep> steps) {
  return Change([&](int64_t now) { return engine_.ApplyProfileLight(light, std::move(list), std::move(steps), now); });
}

std::vector<LedColor> MousePreviewRunner::SnapshotLedColors() const {
  std::lock_guard guard(lock_);
  return engine_.State().ledColors;
}

void MousePreviewRunner::Update(const std::function<void(PreviewState&)>& change) {
  Change([&](int64_t) { change(engine_.State()); });
}

void MousePreviewRunner::Inspect(const std::function<void(const PreviewState&)>& read) const {
  std::lock_guard guard(lock_);
  read(engine_.State());
}

bool MousePreviewRunner::KeyPressed() {
  return Change([&](int64_t) { return engine_.KeyPressed(); });
}

int64_t MousePreviewRunner::LastPassMs() const {
  std::lock_guard guard(lock_);
  return lastPass_;
}

void MousePreviewRunner::SetStepObserver(MousePreviewEngine::StepObserver observer) {
  std::lock_guard guard(lock_);
  engine_.SetStepObserver(std::move(observer));
}

}  // namespace tr40
