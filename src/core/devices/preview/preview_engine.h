#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/devices/preview/preview_class_counters.h"
#include "core/devices/preview/preview_state.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The software light preview of one device, as its LightPreviewThread paces
// it. A pass is one millisecond of the thread: it counts one tick and, for a
// built-in effect, runs the effect's step once the tick count reaches the
// effect's threshold at the light speed; a custom effect plays on every
// pass. Classes whose per-LED light list animates with the preview run it
// after every pass. Each device class supplies its thresholds and steps.
// Not synchronised: the preview runner guards it.
class PreviewEngine {
 public:
  using RandomSource = std::function<uint32_t()>;
  // Called after every step (custom player: every pass) with the pass's time.
  using StepObserver = std::function<void(int64_t nowMs, int effect, const PreviewState& state)>;

  // counters: the device class's shared counters. random: the source of the
  // steps' random hues and keys (null: a fixed-seed generator of its own).
  // animateListEachPass: the per-LED light list runs after every pass.
  PreviewEngine(PreviewClassCounters& counters, RandomSource random, bool animateListEachPass);
  virtual ~PreviewEngine() = default;
  PreviewEngine(const PreviewEngine&) = delete;
  PreviewEngine& operator=(const PreviewEngine&) = delete;

  PreviewState& State() { return state_; }
  const PreviewState& State() const { return state_; }
  const std::vector<LightEffectStep>& CustomSteps() const { return customSteps_; }
  const std::vector<LightInfo>& LightList() const { return lightList_; }

  void SetLedCount(int count) { state_.SetLedCount(count); }
  // Copies the light state; returns whether the effect index changed.
  bool SetLightState(const LightInfo& light);
  // After an effect change: the class's work state back to its start.
  virtual void RestartPreview();
  // Replaces the custom steps and sets the player back to step 0.
  void LoadCustomSteps(std::vector<LightEffectStep> steps);
  // Replaces the per-LED light list, restarts its animations and runs them once.
  void LoadLightList(std::vector<LightInfo> list, int64_t nowMs);
  // The preview part of ApplyProfileState, in its order: light state,
  // restart (ProfileLightApplied: when the effect changed), light list,
  // custom steps. Returns whether the effect changed.
  bool ApplyProfileLight(const LightInfo& light, std::vector<LightInfo> list, std::vector<LightEffectStep> steps,
                         int64_t nowMs);

  // The preview thread's tick count starts again (a new thread).
  void ResetTicks() { ticks_ = 0; }
  uint32_t Ticks() const { return ticks_; }

  // The pass at nowMs.
  void RunPass(int64_t nowMs) { RunPasses(nowMs, nowMs); }
  // The passes at firstMs, firstMs + 1, … lastMs: the same as RunPass for
  // each, without the work of passes that only count a tick.
  void RunPasses(int64_t firstMs, int64_t lastMs);
  // The time of the first pass after afterMs that does more than count a tick.
  int64_t NextBusyPass(int64_t afterMs) const;

  void SetStepObserver(StepObserver observer) { observer_ = std::move(observer); }

  // A threshold meaning "every pass" (the fast speeds).
  static constexpr uint32_t kEveryPass = 0;

 protected:
  // Whether the effect index plays the user's custom effect (on every pass).
  virtual bool PlaysCustom(int effect) const = 0;
  // Ticks between two steps of a built-in effect at the speed; kEveryPass
  // runs the step on every pass.
  virtual uint32_t StepThreshold(int effect, int speed) const = 0;
  // Runs one step of the effect (a built-in step or the custom player).
  virtual void RunStep(int effect, int64_t nowMs) = 0;
  // ApplyProfileLight's answer to the light state it has just copied; by
  // default the preview restarts when the effect changed.
  virtual void ProfileLightApplied(bool effectChanged);
  // The custom effect player over the loaded steps, for RunStep.
  void PlayCustom(int64_t nowMs);
  uint32_t Random() { return random_(); }

 private:
  bool ListAnimatesEachPass() const { return animateListEachPass_ && !lightList_.empty(); }
  void StepAndObserve(int effect, int64_t nowMs);
  void AnimateList(int64_t nowMs);

  PreviewClassCounters& counters_;
  RandomSource random_;
  bool animateListEachPass_;
  PreviewState state_;
  std::vector<LightEffectStep> customSteps_;
  std::vector<LightInfo> lightList_;
  uint32_t ticks_ = 0;
  StepObserver observer_;
};

}  // namespace tr40
