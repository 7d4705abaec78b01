#include "core/devices/preview/light_preview_thread.h"

#include <algorithm>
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
    schedule_.Reset();
    engine_.ResetTicks();
  }
  thread_.Start([this](StopEvent& stop) { ThreadBody(stop); }, [this] { clock_->Wake(); });
}

void MousePreviewRunner::Stop() {
  thread_.Stop(kStopBound);
  std::lock_guard guard(lock_);
  threadRunning_ = false;
  schedule_.Reset();
}

bool MousePreviewRunner::DeviceActive() const {
  const bool linkOpen = !hooks_.linkOpen || hooks_.linkOpen();
  return linkOpen && !(hooks_.sameMode && hooks_.sameMode());
}

void MousePreviewRunner::CatchUpLocked(int64_t now, bool active) {
  if (!threadRunning_) return;
  // The first pass comes one millisecond after the thread finds the device active.
  if (const std::optional<PassSchedule::Passes> due = schedule_.CatchUp(now, active)) {
    engine_.RunPasses(due->first, due->last);
  }
}

void MousePreviewRunner::ThreadBody(StopEvent& stop) {
  int64_t plannedWake = 0;
  while (!stop.IsSet()) {
    wakes_.fetch_add(1, std::memory_order_relaxed);
    const bool active = DeviceActive();
    {
      std::lock_guard guard(lock_);
      const int64_t now = clock_->NowMs();
      CatchUpLocked(now, active);
      plannedWake = schedule_.PlanWake(now, active, engine_.NextBusyPass(schedule_.LastPass()), kClosedLinkSleepMs,
                                       kMinWakeIntervalMs);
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
  return schedule_.LastPass();
}

void MousePreviewRunner::SetStepObserver(MousePreviewEngine::StepObserver observer) {
  std::lock_guard guard(lock_);
  engine_.SetStepObserver(std::move(observer));
}

}  // namespace tr40
