/*
 * Drives one device's light preview from the millisecond passes of its thread. RunPasses lets the
 * subclass choose each effect's threshold and runs its step once the tick count reaches it. Custom
 * effects step on every pass. The light list animates after each pass when the class asks for
 * that. NextBusyPass predicts the next pass that does work, with the same arithmetic as RunPasses,
 * so the thread can sleep until then. Profile changes enter through ApplyProfileLight. Its loaders
 * restart the player and list counters, which every device of the class shares.
 */
#include "core/devices/preview/preview_engine.h"

#include <algorithm>
#include <limits>
#include <random>

#include "core/devices/preview/preview_steps.h"

namespace tr40 {

PreviewEngine::PreviewEngine(PreviewClassCounters& counters, RandomSource random, bool animateListEachPass)
    : counters_(counters), random_(std::move(random)), animateListEachPass_(animateListEachPass) {
  // With no source given, a fixed seed makes every engine produce the same sequence of random hues
  // and keys.
  if (!random_) random_ = [generator = std::minstd_rand(0x5eed)]() mutable { return uint32_t(generator()); };
}

bool PreviewEngine::SetLightState(const LightInfo& light) {
  // The mode is compared before the copy; any other field may change without reporting an effect
  // change.
  const bool effectChanged = light.mode != state_.light.mode;
  state_.light = light;
  return effectChanged;
}

void PreviewEngine::RestartPreview() { ResetPreviewState(state_); }

void PreviewEngine::LoadCustomSteps(std::vector<LightEffectStep> steps) {
  customSteps_ = std::move(steps);
  // These counters belong to the device class, so loading steps on one device restarts the player
  // for all of that class's devices.
  RestartCustomPlayer(counters_.player);
}

void PreviewEngine::LoadLightList(std::vector<LightInfo> list, int64_t nowMs) {
  lightList_ = std::move(list);
  RestartLightList(counters_.lightList, lightList_);
  AnimateLightList(state_, counters_.lightList, lightList_, nowMs);
}

bool PreviewEngine::ApplyProfileLight(const LightInfo& light, std::vector<LightInfo> list,
                                      std::vector<LightEffectStep> steps, int64_t nowMs) {
  const bool effectChanged = SetLightState(light);
  ProfileLightApplied(effectChanged);
  LoadLightList(std::move(list), nowMs);
  LoadCustomSteps(std::move(steps));
  return effectChanged;
}

void PreviewEngine::ProfileLightApplied(bool effectChanged) {
  if (effectChanged) RestartPreview();
}

void PreviewEngine::PlayCustom(int64_t nowMs) { PlayCustomEffect(state_, counters_.player, customSteps_, nowMs); }

void PreviewEngine::StepAndObserve(int effect, int64_t nowMs) {
  RunStep(effect, nowMs);
  if (observer_) observer_(nowMs, effect, state_);
}

void PreviewEngine::AnimateList(int64_t nowMs) {
  if (ListAnimatesEachPass()) AnimateLightList(state_, counters_.lightList, lightList_, nowMs);
}

void PreviewEngine::RunPasses(int64_t firstMs, int64_t lastMs) {
  constexpr uint32_t kMaxTicks = std::numeric_limits<uint32_t>::max();
  for (int64_t pass = firstMs; pass <= lastMs;) {
    const int effect = state_.light.mode;
    if (PlaysCustom(effect)) {
      // Saturates at the largest uint32 value instead of wrapping back to 0.
      ticks_ = ticks_ == kMaxTicks ? kMaxTicks : ticks_ + 1;
      StepAndObserve(effect, pass);
      AnimateList(pass);
      ++pass;
      continue;
    }
    const uint32_t threshold = StepThreshold(effect, state_.light.speed);
    // The passes before the one that reaches the threshold only count ticks,
    // unless the light list animates on each of them.
    const int64_t stepPass = pass + (ticks_ >= threshold ? 0 : threshold - ticks_ - 1);
    // Here no pass can be skipped, so each counting pass runs by itself, then the loop
    // re-evaluates with the higher tick count.
    if (ListAnimatesEachPass() && stepPass > pass) {
      ticks_ = ticks_ == kMaxTicks ? kMaxTicks : ticks_ + 1;
      AnimateList(pass);
      ++pass;
      continue;
    }
    // The step falls after this batch, so the remaining passes are added in one go, capped at the
    // uint32 maximum. The next call picks up from that count.
    if (stepPass > lastMs) {
      const auto counted = static_cast<uint64_t>(lastMs - pass + 1);
      ticks_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{ticks_} + counted, kMaxTicks));
      return;
    }
    // The tick count restarts at the step, so the next step comes a full threshold later.
    ticks_ = 0;
    StepAndObserve(effect, stepPass);
    AnimateList(stepPass);
    pass = stepPass + 1;
  }
}

int64_t PreviewEngine::NextBusyPass(int64_t afterMs) const {
  if (ListAnimatesEachPass() || PlaysCustom(state_.light.mode)) return afterMs + 1;
  const uint32_t threshold = StepThreshold(state_.light.mode, state_.light.speed);
  // The same formula as stepPass in RunPasses, so the planned wake matches the pass that will
  // step.
  return afterMs + 1 + (ticks_ >= threshold ? 0 : threshold - ticks_ - 1);
}

}  // namespace tr40
