/*
 * Implements the pad's preview steps and the engine that maps its nine built-in effect indexes to
 * them. Every effect uses the same speed-based pace from SpeedPace. The two pulse effects share
 * the secondStep_ flag, so their marker ring advances on every second step while their lights fade
 * on every step. Pulse colours come from PulseColour, which moves previewIndex along the wheel for
 * each LED or group it colours, except while in multicolour the leading unit is lit.
 */
#include "core/devices/preview/pad_preview.h"

#include <algorithm>
#include <array>

#include "core/devices/preview/light_tables.h"
#include "core/devices/preview/preview_steps.h"

namespace tr40 {
namespace {

// Index 5 is the custom effect; PlaysCustom sends it, and any index outside the table, to
// PlayCustom.
constexpr std::array<PadStep, kPadBuiltInEffects> kPadEffects = {
    PadStep::Wave, PadStep::Spectrum, PadStep::Breathing,  PadStep::Static, PadStep::Flash,
    PadStep::Custom, PadStep::Pulse,  PadStep::GroupPulse, PadStep::Off,
};
constexpr int kPulseEffect = 6;
constexpr int kGroupPulseEffect = 7;
// The group ring rotates over eight places while only seven groups are lit, so a marker in the
// eighth place lights nothing and leaves one dark step per round.
constexpr size_t kGroupPulseRing = 8;
constexpr size_t kPadGroups = 7;
constexpr uint8_t kPulseHueStep = 12;

Rgb LightColour(const PreviewState& state) { return {state.light.red, state.light.green, state.light.blue}; }

// LED i lights where ring place i holds a mark.
void LightMarkedPlaces(PreviewState& state, size_t places) {
  for (size_t i = 0; i < places && i < state.keyRing.size(); ++i) {
    // Marked places jump to level 255; the fade that follows brings them back down.
    if (state.keyRing[i] != 0) state.keyLevels[i] = 255;
  }
}

// Rotates the first `places` ring entries one place.
void RotateRing(PreviewState& state, size_t places, bool towardsEnd) {
  auto first = state.keyRing.begin();
  auto last = first + static_cast<std::ptrdiff_t>(std::min(places, state.keyRing.size()));
  if (towardsEnd) {
    // Towards the end, {1, 0, 0} becomes {0, 1, 0}; the other branch moves the marks towards place
    // 0.
    std::rotate(first, last - 1, last);
  } else {
    std::rotate(first, first + 1, last);
  }
}

// The colour of the pulse's unit `unit` (an LED or a group): the light colour,
// or in multicolour the next wheel colour after PreviewIndex, which it moves on.
Rgb PulseColour(PreviewState& state) {
  if (state.light.multicolor == 0) return LightColour(state);
  // Each coloured unit advances 12 hues; for example, 185 becomes 197 % 192 = 5.
  state.previewIndex = static_cast<uint8_t>((state.previewIndex + kPulseHueStep) % kWheelHues);
  return kColorWheel[state.previewIndex];
}

}  // namespace

// Negative speeds give 0, speeds above 255 clamp before the byte cast, and any speed above 4 then
// reads 0.
uint32_t PadTickThreshold(int speed) { return speed < 0 ? 0 : SpeedPace(static_cast<uint8_t>(std::min(speed, 255))); }

void PadStepWave(PreviewState& state) {
  // A nonzero direction counts up; direction 0 counts down and wraps below 0 to 191.
  state.previewIndex = StepCounter(state.light.direction != 0, kWheelHues, state.previewIndex, 1);
  const uint8_t alpha = BrightnessAlpha(state.light.brightness);
  const size_t first = state.previewIndex + 1u;
  for (size_t led = 0; led < state.ledColors.size(); ++led) {
    if (state.light.multicolor != 0) {
      // In multicolour, LED i shows the wheel hue seven places after its neighbour's, at full
      // brightness alpha.
      const Rgb c = kColorWheel[(first + 7 * led) % kWheelHues];
      state.ledColors[led] = {c.red, c.green, c.blue, alpha};
    } else {
      const Rgb c = LightColour(state);
      // Otherwise the light colour is dimmed along the 96-entry wave curve, with the same
      // seven-entry spacing per LED.
      const auto level = static_cast<uint8_t>(alpha * kWaveCurve[(first + 7 * led) % kWaveCurve.size()] >> 8);
      state.ledColors[led] = {c.red, c.green, c.blue, level};
    }
  }
}

void PadStepPulse(PreviewState& state, bool& secondStep) {
  // Only direction 1 runs upward; every other value runs down.
  const bool up = state.light.direction == 1;
  state.previewIndex = StepCounter(up, kWheelHues, state.previewIndex, 1);
  // The flag toggles every step, and the ring lights and rotates only when it returns to false, so
  // the marker moves every second step.
  secondStep = !secondStep;
  if (!secondStep) {
    LightMarkedPlaces(state, kKeyRingSize);
    RotateRing(state, kKeyRingSize, up);
  }
  const size_t leds = std::min(state.ledColors.size(), kKeyLevelCount);
  for (size_t led = 0; led < leds; ++led) FadeKeyLight(state, static_cast<int>(led), kPulseEffect);
  // In multicolour every LED keeps its colour while the leading LED is lit,
  // so a lit run shows one set of colours from start to end.
  const size_t leading = up ? 0 : leds - 1;
  // The leds > 0 test guards the leds − 1 index of the leading LED when the pad has no LEDs.
  const bool keep = state.light.multicolor != 0 && leds > 0 && state.keyLevels[leading] != 0;
  const uint8_t alpha = BrightnessAlpha(state.light.brightness);
  for (size_t led = 0; led < leds; ++led) {
    LedColor& out = state.ledColors[led];
    if (!keep) {
      const Rgb c = PulseColour(state);
      // The old alpha is kept only briefly, because the next statement overwrites it from the
      // level.
      out = {c.red, c.green, c.blue, out[3]};
    }
    out[3] = static_cast<uint8_t>(alpha * state.keyLevels[led] >> 8);
  }
}

void PadStepGroupPulse(PreviewState& state, bool& secondStep) {
  // The groups run from the ends to the middle when the direction is 0.
  const bool towardsEnd = state.light.direction == 0;
  state.previewIndex = StepCounter(state.light.direction == 1, kWheelHues, state.previewIndex, 1);
  secondStep = !secondStep;
  if (!secondStep) {
    LightMarkedPlaces(state, kPadGroups);
    RotateRing(state, kGroupPulseRing, towardsEnd);
  }
  for (size_t group = 0; group < kPadGroups; ++group) FadeKeyLight(state, static_cast<int>(group), kGroupPulseEffect);
  const size_t leading = towardsEnd ? 0 : kPadGroups - 1;
  const bool keep = state.light.multicolor != 0 && state.keyLevels[leading] != 0;
  const uint8_t alpha = BrightnessAlpha(state.light.brightness);
  for (size_t group = 0; group < kPadGroups; ++group) {
    const size_t first = group + 1;
    // Group g paints LEDs g + 1 and 14 − g: group 0 paints 1 and 14, and group 6 paints 7 and 8.
    const size_t second = 14 - group;
    // Because 14 − g is at least g + 1 for groups 0..6, this test also covers the first LED.
    if (second >= state.ledColors.size()) continue;  // a pad with fewer LEDs
    // Keeping the first LED's colour lets a lit run hold its colours; only the alpha is
    // recomputed.
    LedColor colour = state.ledColors[first];
    if (!keep) {
      const Rgb c = PulseColour(state);
      colour = {c.red, c.green, c.blue, 0};
    }
    colour[3] = static_cast<uint8_t>(alpha * state.keyLevels[group] >> 8);
    state.ledColors[first] = colour;
    state.ledColors[second] = colour;
  }
}

PadPreviewEngine::PadPreviewEngine(PreviewClassCounters& counters, RandomSource random)
    : PreviewEngine(counters, std::move(random), true) {}

void PadPreviewEngine::RestartPreview() {
  PreviewEngine::RestartPreview();
  // The base restart clears the ring; the single marker is placed again at place 0.
  State().keyRing[0] = 1;
  // Clearing the flag makes the first step after a restart leave the ring in place, and the second
  // step move it.
  secondStep_ = false;
}

bool PadPreviewEngine::PlaysCustom(int effect) const {
  // Negative indexes, indexes of 9 or more, and index 5 all play the custom effect.
  return effect < 0 || effect >= kPadBuiltInEffects || kPadEffects[static_cast<size_t>(effect)] == PadStep::Custom;
}

// The effect is ignored: every pad effect is paced by speed alone.
uint32_t PadPreviewEngine::StepThreshold(int, int speed) const { return PadTickThreshold(speed); }

void PadPreviewEngine::RunStep(int effect, int64_t nowMs) {
  if (PlaysCustom(effect)) return PlayCustom(nowMs);
  PreviewState& state = State();
  switch (kPadEffects[static_cast<size_t>(effect)]) {
    case PadStep::Wave:
      return PadStepWave(state);
    case PadStep::Spectrum:
      return PreviewStepSpectrum(state);
    case PadStep::Breathing:
      return PreviewStepBreathing(state);
    case PadStep::Static:
      return PreviewStepStatic(state);
    case PadStep::Flash:
      return PreviewStepFlash(state, nowMs);
    case PadStep::Pulse:
      return PadStepPulse(state, secondStep_);
    case PadStep::GroupPulse:
      return PadStepGroupPulse(state, secondStep_);
    case PadStep::Off:
      return PreviewStepOff(state);
    case PadStep::Custom:
      return PlayCustom(nowMs);
  }
}

}  // namespace tr40
