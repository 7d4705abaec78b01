/*
 * Runs a device's preview engine both on a worker thread and from caller threads, serialised by
 * one mutex so passes and changes happen in a single order. Each turn of the thread loop reads the
 * device hooks outside the lock. Under the lock it then runs the passes the PassSchedule reports
 * due and asks the schedule for the next wake time, and finally it sleeps on the clock.
 * Caller-side changes go through Change, which first catches up the due passes with the old state,
 * then applies the change, releases the lock and wakes the clock so the thread plans again. Start
 * and Stop reset the schedule, and passes run only while threadRunning_ is set.
 */
#include "core/devices/preview/light_preview_thread.h"

#include <algorithm>
#include <type_traits>

#include "core/app/log.h"

namespace tr40 {

LightPreviewRunner::LightPreviewRunner(std::unique_ptr<PreviewEngine> engine, PreviewDeviceHooks hooks,
                                       std::unique_ptr<PreviewClock> clock, std::string stopText)
    : hooks_(std::move(hooks)),
      clock_(clock != nullptr ? std::move(clock) : std::make_unique<SteadyPreviewClock>()),
      engine_(std::move(engine)),
      stopText_(std::move(stopText)) {}

LightPreviewRunner::~LightPreviewRunner() { Stop(); }

void LightPreviewRunner::Start() {
  // The old thread is stopped before the schedule and tick count are reset, so its loop is not
  // running passes against the state being reset.
  Stop();
  {
    std::lock_guard guard(lock_);
    threadRunning_ = true;
    schedule_.Reset();
    engine_->ResetTicks();
  }
  // The second callback wakes the clock so a stop request can cut short the thread's WaitUntil
  // instead of waiting out the planned sleep.
  thread_.Start([this](StopEvent& stop) { ThreadBody(stop); }, [this] { clock_->Wake(); });
}

void LightPreviewRunner::Stop() {
  // The thread is stopped before lock_ is taken, because the thread body takes lock_ on every wake
  // and needs it to reach its next stop check.
  thread_.Stop(kStopBound);
  std::lock_guard guard(lock_);
  threadRunning_ = false;
  schedule_.Reset();
}

bool LightPreviewRunner::DeviceActive() const {
  // A missing hook is permissive: without linkOpen the link counts as open, and without sameMode
  // the flag counts as clear.
  const bool linkOpen = !hooks_.linkOpen || hooks_.linkOpen();
  return linkOpen && !(hooks_.sameMode && hooks_.sameMode());
}

void LightPreviewRunner::CatchUpLocked(int64_t now, bool active) {
  // Before Start and after Stop no passes run, so changes made while stopped go straight to the
  // engine without advancing the schedule.
  if (!threadRunning_) return;
  // The first pass comes one millisecond after the thread finds the device active.
  if (const std::optional<PassSchedule::Passes> due = schedule_.CatchUp(now, active)) {
    // The schedule hands back the span of due passes, and the engine runs them from first to last.
    engine_->RunPasses(due->first, due->last);
  }
}

void LightPreviewRunner::ThreadBody(StopEvent& stop) {
  int64_t plannedWake = 0;
  while (!stop.IsSet()) {
    // Counted on every loop turn, including the turns caused by Wake and by the stop request.
    wakes_.fetch_add(1, std::memory_order_relaxed);
    const bool active = DeviceActive();
    {
      std::lock_guard guard(lock_);
      // The time is read inside the lock so that catching up and planning never use a time older
      // than the passes a concurrent Change has already run.
      const int64_t now = clock_->NowMs();
      CatchUpLocked(now, active);
      // The schedule gets the engine's next busy pass after the last one run, plus the closed-link
      // sleep and the minimum wake interval, and returns an absolute time to wait until.
      plannedWake = schedule_.PlanWake(now, active, engine_->NextBusyPass(schedule_.LastPass()), kClosedLinkSleepMs,
                                       kMinWakeIntervalMs);
    }
    // The wait happens outside the lock so callers can change the state meanwhile; Wake from
    // Change or Stop ends it early.
    clock_->WaitUntil(plannedWake);
  }
  DebugLine(stopText_);
}

template <class Body>
auto LightPreviewRunner::Change(Body&& body) {
  // The hooks are read before locking, since they must not run with lock_ held.
  const bool active = DeviceActive();
  std::unique_lock guard(lock_);
  const int64_t now = clock_->NowMs();
  CatchUpLocked(now, active);
  // One helper serves both void bodies and bodies that return a value, such as ApplyProfileLight's
  // bool. In both branches the lock is released before the clock is woken, so the woken thread
  // need not block on it at once.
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

void LightPreviewRunner::SetLedCount(int count) {
  Change([&](int64_t) { engine_->SetLedCount(count); });
}

void LightPreviewRunner::SetLightState(const LightInfo& light) {
  Change([&](int64_t) { engine_->SetLightState(light); });
}

LightInfo LightPreviewRunner::GetLightState() const {
  std::lock_guard guard(lock_);
  return engine_->State().light;
}

void LightPreviewRunner::RestartPreview() {
  Change([&](int64_t) { engine_->RestartPreview(); });
}

void LightPreviewRunner::LoadCustomSteps(std::vector<LightEffectStep> steps) {
  // The vector is moved inside the body, which Change runs before it returns, so the by-reference
  // capture stays valid.
  Change([&](int64_t) { engine_->LoadCustomSteps(std::move(steps)); });
}

void LightPreviewRunner::LoadLightList(std::vector<LightInfo> list) {
  // The list load receives the current time, which the engine can use when it animates the list.
  Change([&](int64_t now) { engine_->LoadLightList(std::move(list), now); });
}

bool LightPreviewRunner::ApplyProfileLight(const LightInfo& light, std::vector<LightInfo> list,
                                           std::vector<LightEffectStep> steps) {
  return Change([&](int64_t now) { return engine_->ApplyProfileLight(light, std::move(list), std::move(steps), now); });
}

std::vector<LedColor> LightPreviewRunner::SnapshotLedColors() const {
  std::lock_guard guard(lock_);
  // No catch-up runs here, so the copy can lag the clock by up to one planned sleep.
  return engine_->State().ledColors;
}

std::vector<LedColor> LightPreviewRunner::CurrentLedColors() {
  const bool active = DeviceActive();
  std::lock_guard guard(lock_);
  // The due passes run first, so the copy reflects the current time rather than the thread's last
  // wake.
  CatchUpLocked(clock_->NowMs(), active);
  return engine_->State().ledColors;
}

void LightPreviewRunner::Update(const std::function<void(PreviewState&)>& change) {
  Change([&](int64_t) { change(engine_->State()); });
}

void LightPreviewRunner::Inspect(const std::function<void(const PreviewState&)>& read) const {
  std::lock_guard guard(lock_);
  read(engine_->State());
}

void LightPreviewRunner::Modify(const std::function<void(PreviewEngine& engine, int64_t nowMs)>& change) {
  Change([&](int64_t now) { change(*engine_, now); });
}

int64_t LightPreviewRunner::LastPassMs() const {
  std::lock_guard guard(lock_);
  return schedule_.LastPass();
}

void LightPreviewRunner::SetStepObserver(PreviewEngine::StepObserver observer) {
  std::lock_guard guard(lock_);
  engine_->SetStepObserver(std::move(observer));
}

MousePreviewRunner::MousePreviewRunner(PreviewClassCounters& counters, PreviewDeviceHooks hooks,
                                       std::unique_ptr<PreviewClock> clock, PreviewEngine::RandomSource random)
    : LightPreviewRunner(std::make_unique<MousePreviewEngine>(counters, std::move(random)), std::move(hooks),
                         std::move(clock), "MS灯光线程设定退出") {}

bool MousePreviewRunner::KeyPressed() {
  bool started = false;
  // The cast holds because this class's constructor hands the base a MousePreviewEngine. Modify
  // runs the due passes first and wakes the thread afterwards.
  Modify([&](PreviewEngine& engine, int64_t) { started = static_cast<MousePreviewEngine&>(engine).KeyPressed(); });
  return started;
}

}  // namespace tr40
