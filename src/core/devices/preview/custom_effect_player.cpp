/*
 * Advances the custom lighting effect preview by one tick per call. PlayCustomEffect is called
 * repeatedly with the current time and works under the counters' lock. It advances the current
 * step's animation counters at a pace set by the step's speed, fills the preview LEDs, and moves
 * to the next step once the step's time has run out. RestartCustomPlayer makes the next call start
 * at the first step.
 */
#include "core/devices/preview/custom_effect_player.h"

#include "core/devices/preview/light_tables.h"
#include "core/devices/preview/preview_steps.h"

namespace tr40 {
namespace {

enum StepMode : uint8_t { kBreathing = 0, kStatic = 1, kFlash = 2, kWave = 4, kSpectrum = 5 };

void Fill(PreviewState& state, Rgb color, uint8_t alpha) {
  for (LedColor& led : state.ledColors) led = {color.red, color.green, color.blue, alpha};
}

// Scales a curve level by alpha out of 256: level 255 with alpha 128 gives 127.
uint8_t Scale(uint8_t level, uint8_t alpha) { return static_cast<uint8_t>(level * alpha >> 8); }

// Advances A by one and wraps it to 0 at limit; true when it wrapped.
bool AdvanceAnimation(CustomPlayerCounters& counters, int limit) {
  if (++counters.animation < limit) return false;
  counters.animation = 0;
  return true;
}

void DrawWave(PreviewState& state, const LightEffectStep& step, int animation, uint8_t alpha) {
  // For direction 0 the hue runs one ahead of the animation counter; otherwise it counts down from
  // the top of the wheel, so the wave moves the other way.
  int hue = step.direction == 0 ? (animation + 1 == kWheelHues ? 0 : animation + 1)
                                : (animation == 0 ? kWheelHues - 1 : kWheelHues - animation);
  if (step.multicolor != 0) {
    for (LedColor& led : state.ledColors) {
      const Rgb color = kColorWheel[static_cast<size_t>(hue)];
      led = {color.red, color.green, color.blue, alpha};
      hue = (hue + 12) % kWheelHues;
    }
    return;
  }
  constexpr int kWaveLength = static_cast<int>(kWaveCurve.size());
  // Neighbouring LEDs sit 12 positions apart on the wheel or on the curve.
  int position = (hue + 12) % kWaveLength;
  for (LedColor& led : state.ledColors) {
    led = {step.red, step.green, step.blue, Scale(kWaveCurve[static_cast<size_t>(position)], alpha)};
    position = (position + 12) % kWaveLength;
  }
}

}  // namespace

void RestartCustomPlayer(CustomPlayerCounters& counters) {
  std::lock_guard guard(counters.lock);
  counters.stepNumber = 0;
  // Only the step and its timer restart; the animation, breath and flash counters keep their
  // values.
  counters.started = false;
}

void PlayCustomEffect(PreviewState& state, CustomPlayerCounters& counters, const std::vector<LightEffectStep>& steps,
                      int64_t nowMs) {
  std::lock_guard guard(counters.lock);
  // Runs before the empty check so a step list that shrank never leaves the index past its end.
  if (counters.stepNumber >= steps.size()) counters.stepNumber = 0;
  if (steps.empty()) return PreviewStepOff(state);
  if (!counters.started) {
    counters.started = true;
    // The first call after a restart starts the current step's timer, so that step gets its whole
    // time.
    counters.stepStartMs = nowMs;
  }
  const LightEffectStep step = steps[counters.stepNumber];
  const uint8_t alpha = BrightnessAlpha(step.brightness);
  const Rgb color{step.red, step.green, step.blue};

  ++counters.passes;
  // In every mode except flash, nothing is drawn until passes reaches the pace for the step's
  // speed, so the LEDs keep their last colours in between.
  const bool paced = counters.passes >= SpeedPace(step.speed);
  switch (step.mode) {
    case kBreathing:
      if (!paced) break;
      // The breath curve has 128 positions; each wrap moves breaths through 0, 1, 2, so a
      // multicolour breath uses wheel hues 0, 64 and 128 in turn.
      if (AdvanceAnimation(counters, 128)) counters.breaths = counters.breaths >= 2 ? 0 : counters.breaths + 1;
      counters.passes = 0;
      Fill(state, step.multicolor != 0 ? kColorWheel[64u * counters.breaths] : color,
           Scale(kBreathCurve[static_cast<size_t>(counters.animation)], alpha));
      break;
    case kStatic:
      if (!paced) break;
      if (++counters.animation > 8) counters.animation = 0;
      counters.passes = 0;
      Fill(state, color, alpha);
      break;
    case kFlash:
      // The flash animation advances on every call, paced or not; the on/off switch is timed by
      // FlashPeriodMs of state.light.speed.
      AdvanceAnimation(counters, 128);
      if (paced) counters.passes = 0;
      if (nowMs - counters.flashToggleMs >= FlashPeriodMs(state.light.speed)) {
        counters.flashLit = counters.flashLit != 0 ? 0 : 1;
        counters.flashToggleMs = nowMs;
        counters.flashHue = static_cast<uint8_t>(counters.animation + 14);
      }
      if (counters.flashLit == 0) {
        Fill(state, {}, 0);
      } else {
        Fill(state, step.multicolor != 0 ? kColorWheel[counters.flashHue] : color, alpha);
      }
      break;
    case kWave:
      if (!paced) break;
      AdvanceAnimation(counters, kWheelHues);
      counters.passes = 0;
      DrawWave(state, step, counters.animation, alpha);
      break;
    case kSpectrum:
      if (counters.passes < SpectrumPace(step.speed)) break;
      AdvanceAnimation(counters, kWheelHues);
      counters.passes = 0;
      Fill(state, kColorWheel[static_cast<size_t>(counters.animation)], alpha);
      break;
    default:  // 3 and unknown modes draw nothing
      break;
  }
  // Modes that never reset passes, such as the default case, still restart it at 255.
  if (counters.passes == 255) counters.passes = 0;

  // After more than step.time ms the next step starts, and the last step wraps to the first.
  if (nowMs - counters.stepStartMs > step.time) {
    counters.stepNumber = counters.stepNumber + 1 >= steps.size() ? 0 : counters.stepNumber + 1;
    counters.stepStartMs = nowMs;
  }
}

}  // namespace tr40
