// The mouse's LightPreviewThread: coalesced wakes that give exactly the steps
// of a thread that runs a pass every millisecond, the closed link and the
// same-mode flag, the key press, and a prompt stop.
#include "core/devices/preview/light_preview_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/log.h"
#include "core/devices/preview/preview_steps.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

// The fake clock starts here, and every recorded time is offset from it: the reference's first
// pass is kT0 + 1, and AdvanceTo targets are given relative to it.
constexpr int64_t kT0 = 1'000'000;

// A recorded step holds the pass time, the effect mode in force and every LED colour after the
// step, so a defaulted == compares whole traces at once.
struct Step {
  int64_t at;
  int effect;
  std::vector<LedColor> leds;
  bool operator==(const Step&) const = default;
};

// Brightness is fixed at 3 and the colour at 40/80/120, so single-colour effects paint known
// values in both the runner and the reference.
LightInfo Light(uint8_t effect, uint8_t speed, uint8_t multicolor = 0, uint8_t direction = 0) {
  LightInfo light;
  light.mode = effect;
  light.brightness = 3;
  light.speed = speed;
  light.direction = direction;
  light.multicolor = multicolor;
  light.red = 40;
  light.green = 80;
  light.blue = 120;
  return light;
}

// A custom step with brightness 4 and time 500; green keeps its default.
LightEffectStep CustomStep(uint8_t mode, uint8_t speed, uint8_t multicolor) {
  LightEffectStep step;
  step.mode = mode;
  step.brightness = 4;
  step.speed = speed;
  step.multicolor = multicolor;
  step.red = 90;
  step.blue = 200;
  step.time = 500;
  return step;
}

// The same hues for the ripple of the runner and of the reference.
std::function<uint32_t()> SeededRandom() {
  // Each call builds a new generator seeded with 42. The runner and the reference therefore draw
  // the same sequence, provided both draw at the same moments.
  return [generator = std::minstd_rand(42)]() mutable { return static_cast<uint32_t>(generator()); };
}

// The thread paced the plain way: a pass every millisecond, one tick
// per pass, the step of the effect once the ticks reach its threshold.
class ReferenceThread {
 public:
  // Mirrors a freshly configured runner. Mode 0 leaves the state as built, while any other mode
  // resets the preview state and puts the marker at keyRing[0].
  ReferenceThread(const LightInfo& light, std::vector<LightEffectStep> steps)
      : random_(SeededRandom()), steps_(std::move(steps)) {
    state_.SetLedCount(15);
    state_.light = light;
    if (light.mode != 0) {
      ResetPreviewState(state_);
      state_.keyRing[0] = 1;
    }
  }

  // Runs each pass after lastPass_ up to and including lastMs. For example, lastPass_ = kT0 and
  // lastMs = kT0 + 3 runs kT0 + 1, kT0 + 2 and kT0 + 3. An earlier lastMs runs nothing.
  void PassesThrough(int64_t lastMs) {
    for (; lastPass_ < lastMs;) Pass(++lastPass_);
  }
  // Only a different mode resets the state and the marker. The same mode with another speed or
  // colour just replaces the light, so the running effect carries on.
  void ChangeLight(const LightInfo& light) {
    const bool changed = light.mode != state_.light.mode;
    state_.light = light;
    if (changed) {
      ResetPreviewState(state_);
      state_.keyRing[0] = 1;
    }
  }
  // Outside the ripple mode nothing is drawn from random_, which keeps its sequence aligned with
  // the runner's.
  void KeyPressed() {
    if (state_.light.mode == kMouseRippleEffect) StartMouseRipple(state_, ripple_, random_);
  }

  const std::vector<Step>& Steps() const { return steps_run_; }
  const PreviewState& State() const { return state_; }

 private:
  // Every pass counts a tick. Modes beyond kMouseEffects play the custom steps on every pass and
  // never reset ticks_. A table mode steps only once ticks_ reaches its row's threshold for the
  // speed, then starts counting from zero. A pass below the threshold returns before anything is
  // recorded.
  void Pass(int64_t now) {
    ++ticks_;
    const int effect = state_.light.mode;
    if (effect >= static_cast<int>(kMouseEffects.size())) {
      PlayCustomEffect(state_, counters_.player, steps_, now);
    } else {
      const MouseEffect& row = kMouseEffects[static_cast<size_t>(effect)];
      if (ticks_ < MouseTickThreshold(row.thresholdRow, state_.light.speed)) return;
      ticks_ = 0;
      RunMouseStep(row.step, state_, ripple_, now);
    }
    steps_run_.push_back({now, effect, state_.ledColors});
  }

  PreviewState state_;
  MouseRipple ripple_;
  PreviewClassCounters counters_;
  std::function<uint32_t()> random_;
  std::vector<LightEffectStep> steps_;
  // Passes counted since the last table step.
  uint32_t ticks_ = 0;
  // Starts at the clock's start time, so the first pass runs at kT0 + 1, as the runner's first
  // pass does.
  int64_t lastPass_ = kT0;
  std::vector<Step> steps_run_;
};

class LightPreviewThreadTest : public ::testing::Test {
 protected:
  // The old runner is reset first, so it is gone before the counters and clock it was built with
  // are replaced. The hooks read the two atomics on every call, so a test can flip them while the
  // thread runs.
  void MakeRunner(const LightInfo& light, std::vector<LightEffectStep> steps = {}) {
    runner_.reset();
    counters_ = std::make_unique<PreviewClassCounters>();
    auto clock = std::make_unique<FakePreviewClock>(kT0);
    // A raw pointer is kept because the runner owns the clock; it is valid only while runner_
    // lives.
    clock_ = clock.get();
    runner_ = std::make_unique<MousePreviewRunner>(
        *counters_, PreviewDeviceHooks{[this] { return linkOpen_.load(); }, [this] { return sameMode_.load(); }},
        std::move(clock), SeededRandom());
    runner_->SetLedCount(15);
    runner_->ApplyProfileLight(light, {}, std::move(steps));
    // Steps are recorded from the runner's thread. The tests read steps_ only after WaitForIdle or
    // Stop.
    runner_->SetStepObserver([this](int64_t now, int effect, const PreviewState& state) {
      steps_.push_back({now, effect, state.ledColors});
    });
  }
  // Waiting for idle lets the thread finish its start-up work and go to sleep before the fake time
  // moves.
  void StartAndSettle() {
    runner_->Start();
    ASSERT_TRUE(clock_->WaitForIdle());
  }
  // Moves the fake time in uneven jumps up to kT0 + untilMs, letting the thread catch up after each.
  void AdvanceTo(int64_t untilMs, std::minstd_rand& jumps) {
    while (clock_->NowMs() < kT0 + untilMs) {
      // Each jump is 1 to 45 ms, clamped at the target. For example, from kT0 + 990 with jumps() %
      // 45 == 30, the target 1000 gives kT0 + 1000 rather than kT0 + 1021. Waiting after each jump
      // lets the thread handle its wake before the next one.
      clock_->SetNow(std::min(kT0 + untilMs, clock_->NowMs() + 1 + static_cast<int64_t>(jumps() % 45)));
      ASSERT_TRUE(clock_->WaitForIdle());
    }
  }
  // Comparing step by step makes a failure name the first differing step with both offsets. The
  // count is checked last. An empty expectation is rejected so that a test cannot pass without
  // comparing anything.
  static void ExpectSameSteps(const std::vector<Step>& actual, const std::vector<Step>& expected) {
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
      ASSERT_EQ(actual[i], expected[i]) << "step " << i << " at +" << expected[i].at - kT0 << " (runner at +"
                                        << actual[i].at - kT0 << ")";
    }
    EXPECT_EQ(actual.size(), expected.size());
  }

  std::unique_ptr<PreviewClassCounters> counters_;
  std::atomic<bool> linkOpen_{true};
  std::atomic<bool> sameMode_{false};
  FakePreviewClock* clock_ = nullptr;
  std::unique_ptr<MousePreviewRunner> runner_;
  std::vector<Step> steps_;
};

TEST_F(LightPreviewThreadTest, CoalescedWakesRunTheStepsOfAPassEveryMillisecond) {
  struct Effect {
    const char* name;
    LightInfo light;
    std::vector<LightEffectStep> steps;
  };
  // Covers the table effects, effect 10, and custom mode 12 with two steps, each paced by uneven
  // jumps of the fake time.
  const Effect effects[] = {
      {"breathing", Light(1, 1, 1), {}},
      {"spectrum", Light(3, 3, 0, 1), {}},
      {"flash", Light(8, 4, 1), {}},
      {"running pulse", Light(4, 4), {}},
      {"custom", Light(12, 4), {CustomStep(0, 4, 1), CustomStep(2, 1, 1)}},
      {"palette breathing", Light(5, 2), {}},
      {"palette breathing, index 10", Light(10, 0), {}},
  };
  constexpr int64_t kRunMs = 4000;
  for (const Effect& effect : effects) {
    SCOPED_TRACE(effect.name);
    steps_.clear();
    MakeRunner(effect.light, effect.steps);
    StartAndSettle();
    std::minstd_rand jumps(7);
    AdvanceTo(kRunMs, jumps);
    // Read before Stop, so the reference runs exactly the passes the runner ran.
    const int64_t lastPass = runner_->LastPassMs();
    const uint64_t wakes = clock_->Wakeups();
    runner_->Stop();

    ReferenceThread reference(effect.light, effect.steps);
    reference.PassesThrough(lastPass);
    ExpectSameSteps(steps_, reference.Steps());
    EXPECT_EQ(runner_->SnapshotLedColors(), reference.State().ledColors);
    // The runner must have caught up to within one minimum wake interval of the end of the run.
    EXPECT_GE(lastPass, kT0 + kRunMs - MousePreviewRunner::kMinWakeIntervalMs);
    // Coalesced wakes bound the count to about one per kMinWakeIntervalMs over the run, plus two.
    EXPECT_LE(wakes, static_cast<uint64_t>(kRunMs / MousePreviewRunner::kMinWakeIntervalMs + 2));
  }
}

TEST_F(LightPreviewThreadTest, AChangeTakesEffectAtItsOwnTime) {
  MakeRunner(Light(1, 0));
  StartAndSettle();
  std::minstd_rand jumps(11);
  AdvanceTo(1017, jumps);
  // A different mode plus a restart, which the reference models with ChangeLight after pass kT0 +
  // 1017.
  runner_->SetLightState(Light(4, 4));
  runner_->RestartPreview();
  AdvanceTo(2500, jumps);
  const int64_t lastPass = runner_->LastPassMs();
  runner_->Stop();

  ReferenceThread reference(Light(1, 0), {});
  reference.PassesThrough(kT0 + 1017);
  reference.ChangeLight(Light(4, 4));
  reference.PassesThrough(lastPass);
  ExpectSameSteps(steps_, reference.Steps());
}

TEST_F(LightPreviewThreadTest, AKeyPressWakesTheThreadAndRipplesFromThatMoment) {
  MakeRunner(Light(kMouseRippleEffect, 2, 1));
  StartAndSettle();
  std::minstd_rand jumps(3);
  AdvanceTo(600, jumps);
  // A planned wake later than now shows the thread is asleep when the key is pressed.
  const int64_t sleepingUntil = clock_->WaitingUntil();
  ASSERT_GT(sleepingUntil, clock_->NowMs());
  const uint64_t wakesBefore = clock_->Wakeups();
  EXPECT_TRUE(runner_->KeyPressed());
  ASSERT_TRUE(clock_->WaitForIdle());
  // Exactly one more wake means the press woke the thread instead of it waiting for its planned
  // time.
  EXPECT_EQ(clock_->Wakeups(), wakesBefore + 1) << "woken before its planned time";
  AdvanceTo(1200, jumps);
  const int64_t lastPass = runner_->LastPassMs();
  runner_->Stop();

  ReferenceThread reference(Light(kMouseRippleEffect, 2, 1), {});
  reference.PassesThrough(kT0 + 600);
  reference.KeyPressed();
  reference.PassesThrough(lastPass);
  ExpectSameSteps(steps_, reference.Steps());
  const auto firstAfter = std::find_if(steps_.begin(), steps_.end(), [](const Step& s) { return s.at > kT0 + 600; });
  ASSERT_NE(firstAfter, steps_.end());
  // 150 * 255 >> 8 = 149: the ripple's full level scaled by brightness 3's alpha of 150.
  EXPECT_EQ(firstAfter->leds[0][3], 150 * 255 >> 8) << "the next step starts the fall from full level";
}

// Light sent to a device must not be a wake behind: CurrentLedColors runs
// the passes due first, where the painting snapshot shows the last wake.
TEST_F(LightPreviewThreadTest, CurrentColoursRunThePassesDueWhileTheThreadSleeps) {
  MakeRunner(Light(1, 1, 1));
  StartAndSettle();
  std::minstd_rand jumps(5);
  AdvanceTo(700, jumps);
  const int64_t woke = runner_->LastPassMs();
  const int64_t sleepingUntil = clock_->WaitingUntil();
  // More than two milliseconds between the last pass and the planned wake leaves passes due that
  // the snapshot lacks.
  ASSERT_GT(sleepingUntil, woke + 2);
  clock_->SetNow(sleepingUntil - 1);  // before its wake: it sleeps on
  const std::vector<LedColor> snapshot = runner_->SnapshotLedColors();
  const std::vector<LedColor> current = runner_->CurrentLedColors();
  // CurrentLedColors ran every pass up to the present time itself, and LastPassMs shows it.
  EXPECT_EQ(runner_->LastPassMs(), sleepingUntil - 1);
  runner_->Stop();

  ReferenceThread reference(Light(1, 1, 1), {});
  reference.PassesThrough(woke);
  EXPECT_EQ(snapshot, reference.State().ledColors);
  reference.PassesThrough(sleepingUntil - 1);
  EXPECT_EQ(current, reference.State().ledColors);
  EXPECT_NE(current, snapshot) << "breathing moves within a wake's interval";
}

TEST_F(LightPreviewThreadTest, ClosedLinkSleepsAndSameModeLeavesTheLedsAlone) {
  linkOpen_ = false;
  MakeRunner(Light(1, 0));
  // LED 3 gets a marker colour, so any step that repaints it would show.
  runner_->Update([](PreviewState& state) { SetLedPreviewColor(state, 3, {1, 2, 3, 4}); });
  StartAndSettle();
  // With the link closed, the first thing the thread does is sleep for kClosedLinkSleepMs from the
  // start.
  EXPECT_EQ(clock_->WaitingUntil(), kT0 + MousePreviewRunner::kClosedLinkSleepMs);
  std::minstd_rand jumps(5);
  AdvanceTo(1000, jumps);
  EXPECT_TRUE(steps_.empty());

  linkOpen_ = true;
  sameMode_ = true;
  // Wake makes the thread check the hooks now rather than at the end of its sleep.
  runner_->Wake();
  AdvanceTo(2000, jumps);
  EXPECT_TRUE(steps_.empty());
  // While sameMode is set, no step runs and LED 3 keeps the colour from Update.
  EXPECT_EQ(runner_->SnapshotLedColors()[3], (LedColor{1, 2, 3, 4}));

  sameMode_ = false;
  runner_->Wake();
  ASSERT_TRUE(clock_->WaitForIdle());
  const int64_t resumedAt = clock_->NowMs();
  AdvanceTo(2100, jumps);
  ASSERT_FALSE(steps_.empty());
  // The 15 is the breathing threshold at speed 0, so ticks count again from the resumption.
  EXPECT_EQ(steps_.front().at, resumedAt + 15) << "breathing at speed 0: 15 passes after the thread resumed";
}

TEST_F(LightPreviewThreadTest, StopEndsALongSleepAtOnceAndSaysSo) {
  test::TempDir dir;
  const std::string log = (dir.path() / "debug.log").string();
  ::setenv("TR40_DEBUG_LOG", log.c_str(), 1);
  // Rereading the variable sends the thread's debug lines to the temporary log file.
  ReloadDebugChannel();

  linkOpen_ = false;
  MakeRunner(Light(1, 0));
  StartAndSettle();  // the fake time never moves: the thread would sleep for ever
  const auto begin = std::chrono::steady_clock::now();
  runner_->Stop();
  const auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_FALSE(runner_->IsRunning());
  // Stop must end the wait at once, because the fake time that would end it never comes.
  EXPECT_LT(took, std::chrono::milliseconds(500));

  ::unsetenv("TR40_DEBUG_LOG");
  // Reloading after the unset keeps later tests from writing to this file.
  ReloadDebugChannel();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // The file must hold exactly the two lines that stopping the thread writes, and nothing else
  // from the run.
  EXPECT_EQ(text.str(), "MS灯光线程设定退出\n线程退出：：对象处于激发状态\n");
}

TEST_F(LightPreviewThreadTest, OnTheSteadyClockItWakesAboutThirtyTimesASecond) {
  PreviewClassCounters counters;
  // Without a fake clock the runner paces itself on real time.
  MousePreviewRunner runner(counters, PreviewDeviceHooks{});
  runner.SetLedCount(15);
  runner.ApplyProfileLight(Light(1, 4), {}, {});  // a breathing step every 2 ms
  std::atomic<int64_t> stepsRun{0};
  runner.SetStepObserver([&](int64_t, int, const PreviewState&) { ++stepsRun; });
  const auto begin = std::chrono::steady_clock::now();
  runner.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  runner.Stop();
  const int64_t ranMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
  // The coalescing bound still holds on real time: about one wake per kMinWakeIntervalMs, plus
  // two.
  EXPECT_LE(runner.WakeCount(), static_cast<uint64_t>(ranMs / MousePreviewRunner::kMinWakeIntervalMs + 2));
  // Steps up to the last wake, at most one wake interval before the stop.
  EXPECT_GE(stepsRun.load(), (ranMs - 2 * MousePreviewRunner::kMinWakeIntervalMs) / 2);
  // At most one step per 2 ms, plus one.
  EXPECT_LE(stepsRun.load(), ranMs / 2 + 1);
}

}  // namespace
}  // namespace tr40
