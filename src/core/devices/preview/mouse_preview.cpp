/*
 * Implements the mouse's preview steps and the engine that dispatches to them by effect index. The
 * ticks between steps come from one of two threshold rows, chosen by the effect's thresholdRow and
 * indexed by speed. The wave and the pulse paint through kMouseLedGroups, while the ripple paints
 * the first kKeyLevelCount LEDs using the per-LED phase and hue kept in the engine's MouseRipple,
 * which KeyPressed restarts. Effect indexes past kMouseEffects play the custom effect through the
 * base engine.
 */
#include "core/devices/preview/mouse_preview.h"

#include <algorithm>

#include "core/devices/preview/light_tables.h"
#include "core/devices/preview/preview_steps.h"

namespace tr40 {
namespace {

// Only threshold row 4 reads the pulse thresholds; every other row, including 8 and 9, reads the
// common row.
constexpr int kPulseRow = 4;
constexpr std::array<uint32_t, 5> kCommonThresholds = {15, 11, 8, 5, 2};
constexpr std::array<uint32_t, 5> kPulseThresholds = {28, 23, 18, 13, 7};

// Capped at kKeyLevelCount because the key levels and the ripple's phase and hue arrays have that
// size.
size_t RippleLeds(const PreviewState& state) { return std::min<size_t>(state.ledColors.size(), kKeyLevelCount); }

template <class Paint>
void PaintGroups(PreviewState& state, Paint paint) {
  for (size_t group = 0; group < kMouseLedGroups.size(); ++group) {
    for (uint8_t led : kMouseLedGroups[group]) {
      // The bounds check skips both the 0xFF group terminators and indexes past this mouse's LED
      // count.
      if (led < state.ledColors.size()) state.ledColors[led] = paint(group);
    }
  }
}

}  // namespace

uint32_t MouseTickThreshold(int row, int speed) {
  // Speeds outside 0..4 return 0, so the step runs on every pass; for example, speed 5 gives 0.
  if (speed < 0 || speed > 4) return 0;
  return (row == kPulseRow ? kPulseThresholds : kCommonThresholds)[static_cast<size_t>(speed)];
}

void MouseStepWave(PreviewState& state) {
  uint8_t& position = state.previewIndex;
  if (state.light.direction != 0) {
    // Moving up wraps 191 to 0; moving down turns 0 or any out-of-range value into 191.
    position = position + 1 >= kWheelHues ? 0 : static_cast<uint8_t>(position + 1);
  } else {
    position = position == 0 || position >= kWheelHues ? kWheelHues - 1 : static_cast<uint8_t>(position - 1);
  }
  const uint8_t alpha = BrightnessAlpha(state.light.brightness);
  const size_t first = position + 1u;
  PaintGroups(state, [&](size_t group) {
    // Neighbouring groups sit seven hues apart: at position 10, group 0 reads hue 11 and group 6
    // reads hue 53.
    const Rgb color = kColorWheel[(first + 7 * group) % kWheelHues];
    return LedColor{color.red, color.green, color.blue, alpha};
  });
}

void MouseStepPulse(PreviewState& state) {
  // Adding 8 with a limit of 192 brings the index back to 0 every 24 steps, and that is when the
  // colour moves on.
  state.previewIndex = StepCounter(true, kWheelHues, state.previewIndex, 8);
  LightPressedKeys(state);
  RotateKeyRing(state, true);
  if (state.previewIndex == 0) {
    // An index already at or past 192 restarts at 0 before 15 is added. For example, 180 becomes
    // 195, and on the next round it becomes 15. Any result up to 206 still reads a colour because
    // the wheel repeats past 192.
    if (state.previewColorIndex >= kWheelHues) state.previewColorIndex = 0;
    state.previewColorIndex = static_cast<uint8_t>(state.previewColorIndex + 15);
  }
  // The levels of all seven groups are faded before painting, so a group the marker has passed
  // dims step by step.
  for (size_t group = 0; group < kMouseLedGroups.size(); ++group) FadeKeyLight(state, static_cast<int>(group), 0);
  const uint8_t alpha = BrightnessAlpha(state.light.brightness);
  const Rgb color = kColorWheel[state.previewColorIndex];
  PaintGroups(state, [&](size_t group) {
    // Alpha is scaled by the group's level: brightness alpha 192 with level 128 gives 96.
    return LedColor{color.red, color.green, color.blue, static_cast<uint8_t>(alpha * state.keyLevels[group] >> 8)};
  });
}

void MouseStepRipple(PreviewState& state, MouseRipple& ripple) {
  const uint8_t alpha = BrightnessAlpha(state.light.brightness);
  for (size_t led = 0; led < RippleLeds(state); ++led) {
    uint8_t& level = state.keyLevels[led];
    if (ripple.phase[led] == MouseRipple::Rising) {
      // StartMouseRipple sets levels to 255, so the first step here only flips the phase to
      // Falling. From there it takes 17 steps of 15 to reach 0 and go Idle.
      level = static_cast<uint8_t>(std::min(level + 15, 255));
      if (level == 255) ripple.phase[led] = MouseRipple::Falling;
    } else if (ripple.phase[led] == MouseRipple::Falling) {
      level = level > 15 ? static_cast<uint8_t>(level - 15) : 0;
      if (level == 0) ripple.phase[led] = MouseRipple::Idle;
    }
    // In multicolour each LED uses its own random hue; otherwise every LED uses the light's
    // colour.
    const Rgb color = state.light.multicolor != 0 ? kColorWheel[ripple.hue[led]]
                                                  : Rgb{state.light.red, state.light.green, state.light.blue};
    state.ledColors[led] = {color.red, color.green, color.blue, static_cast<uint8_t>(alpha * level >> 8)};
  }
}

void StartMouseRipple(PreviewState& state, MouseRipple& ripple, const std::function<uint32_t()>& random) {
  for (size_t led = 0; led < RippleLeds(state); ++led) {
    ripple.phase[led] = MouseRipple::Rising;
    state.keyLevels[led] = 255;
    // The modulo keeps each hue within the 192 distinct wheel colours.
    ripple.hue[led] = static_cast<uint8_t>(random() % kWheelHues);
  }
}

void RunMouseStep(MouseStep step, PreviewState& state, MouseRipple& ripple, int64_t nowMs) {
  switch (step) {
    case MouseStep::Static:
      return PreviewStepStatic(state);
    case MouseStep::Breathing:
      return PreviewStepBreathing(state);
    case MouseStep::Wave:
      return MouseStepWave(state);
    case MouseStep::Spectrum:
      return PreviewStepSpectrum(state);
    case MouseStep::Pulse:
      return MouseStepPulse(state);
    case MouseStep::PaletteBreathing:
      return PreviewStepPaletteBreathing(state);
    case MouseStep::Off:
      return PreviewStepOff(state);
    case MouseStep::FourColorFlash:
      return PreviewStepFourColorFlash(state, nowMs);
    case MouseStep::Flash:
      return PreviewStepFlash(state, nowMs);
    case MouseStep::Ripple:
      return MouseStepRipple(state, ripple);
  }
}

MousePreviewEngine::MousePreviewEngine(PreviewClassCounters& counters, RandomSource random)
    : PreviewEngine(counters, std::move(random), false) {}

void MousePreviewEngine::RestartPreview() {
  PreviewEngine::RestartPreview();
  // The base restart clears the ring, so the marker is placed afterwards.
  State().keyRing[0] = 1;  // the running pulse's single marker
}

bool MousePreviewEngine::KeyPressed() {
  // Only the ripple effect responds; any other effect leaves the ripple state untouched and
  // reports false.
  if (State().light.mode != kMouseRippleEffect) return false;
  StartMouseRipple(State(), ripple_, [this] { return Random(); });
  return true;
}

// Indexes 11 and up are custom.
bool MousePreviewEngine::PlaysCustom(int effect) const { return effect >= static_cast<int>(kMouseEffects.size()); }

uint32_t MousePreviewEngine::StepThreshold(int effect, int speed) const {
  // For example, effect 7 has row 8 and so reads the common thresholds, while effect 4 has row 4
  // and reads the pulse thresholds.
  return MouseTickThreshold(kMouseEffects[static_cast<size_t>(effect)].thresholdRow, speed);
}

void MousePreviewEngine::RunStep(int effect, int64_t nowMs) {
  if (PlaysCustom(effect)) return PlayCustom(nowMs);
  RunMouseStep(kMouseEffects[static_cast<size_t>(effect)].step, State(), ripple_, nowMs);
}

}  // namespace tr40
