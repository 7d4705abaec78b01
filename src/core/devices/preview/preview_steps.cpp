#include "core/devices/preview/preview_steps.h"

#include <algorithm>

#include "core/devices/preview/light_tables.h"

namespace tr40 {
namespace {

Rgb LightColor(const PreviewState& state) { return {state.light.red, state.light.green, state.light.blue}; }

void Fill(PreviewState& state, Rgb color, uint8_t alpha) {
  for (LedColor& led : state.ledColors) led = {color.red, color.green, color.blue, alpha};
}

uint8_t Scale(uint8_t level, uint8_t alpha) { return static_cast<uint8_t>(level * alpha >> 8); }

// Toggles the flash when its half-period has passed since the last toggle;
// true when it toggled.
bool FlashToggleDue(PreviewState& state, int64_t nowMs) {
  const auto now = static_cast<uint32_t>(nowMs);  // the tick count wraps like a 32-bit one
  if (now - state.previewTick < FlashPeriodMs(state.light.speed)) return false;
  state.previewPhase = state.previewPhase != 0 ? 0 : 1;
  state.previewTick = now;
  return true;
}

uint8_t Fade(uint8_t level, uint8_t step) { return level > step ? static_cast<uint8_t>(level - step) : 0; }

}  // namespace

void PreviewStepBreathing(PreviewState& state) {
  state.previewIndex = StepCounter(true, 128, state.previewIndex, 2);
  if (state.previewIndex == 0) {
    const int hue = state.previewColorIndex + 16;
    state.previewColorIndex = hue >= kWheelHues ? 0 : static_cast<uint8_t>(hue);
  }
  const Rgb color = state.light.multicolor != 0 ? kColorWheel[state.previewColorIndex] : LightColor(state);
  Fill(state, color, Scale(kBreathCurve[state.previewIndex], BrightnessAlpha(state.light.brightness)));
}

void PreviewStepPaletteBreathing(PreviewState& state) {
  state.previewIndex = StepCounter(state.light.direction != 0, 128, state.previewIndex, 2);
  if (state.previewIndex == 0) {
    if (state.previewColorIndex > 5) state.previewColorIndex = 0;
    ++state.previewColorIndex;
  }
  // A colour index left by another effect (a wheel position) reads the
  // palette modulo its size until the next breath sets it back.
  const Rgb color = kPaletteEight[state.previewColorIndex % kPaletteEight.size()];
  Fill(state, color, Scale(kBreathCurve[state.previewIndex], BrightnessAlpha(state.light.brightness)));
}

void PreviewStepStatic(PreviewState& state) { Fill(state, LightColor(state), BrightnessAlpha(state.light.brightness)); }

void PreviewStepSpectrum(PreviewState& state) {
  state.previewIndex = StepCounter(state.light.direction != 0, kWheelHues, state.previewIndex, 1);
  Fill(state, kColorWheel[state.previewIndex], BrightnessAlpha(state.light.brightness));
}

void PreviewStepFlash(PreviewState& state, int64_t nowMs) {
  if (FlashToggleDue(state, nowMs)) {
    const int hue = state.previewIndex + 16;
    state.previewIndex = hue >= kWheelHues ? 0 : static_cast<uint8_t>(hue);
  }
  if (state.previewPhase == 0) return Fill(state, {}, 0);
  const Rgb color = state.light.multicolor != 0 ? kColorWheel[state.previewIndex] : LightColor(state);
  Fill(state, color, BrightnessAlpha(state.light.brightness));
}

void PreviewStepFourColorFlash(PreviewState& state, int64_t nowMs) {
  if (FlashToggleDue(state, nowMs))
    state.previewIndex = state.previewIndex >= 3 ? 0 : static_cast<uint8_t>(state.previewIndex + 1);
  if (state.previewPhase == 0) return Fill(state, {}, 0);
  Fill(state, kPaletteFour[state.previewIndex % kPaletteFour.size()], BrightnessAlpha(state.light.brightness));
}

void PreviewStepOff(PreviewState& state) { Fill(state, {}, 0); }

void FadeKeyLight(PreviewState& state, int key, int mode) {
  if (key < 0 || static_cast<size_t>(key) >= kKeyLevelCount) return;
  uint8_t& level = state.keyLevels[static_cast<size_t>(key)];
  const uint8_t v = level;
  if (mode == kReactiveFadeMode) {
    // The reactive effect fades by its own bit tests: −45 while bit 7 or 4
    // is set, −35 while one of bits 4..6 is, then one level at a time. A
    // step never goes below 0, so a key with bit 4 set below 45 goes out at
    // once instead of wrapping to a bright level: the fade only ever falls.
    if ((v & 0x90) != 0) {
      level = Fade(v, 45);
    } else if ((v & 0x70) != 0) {
      level = Fade(v, 35);
    } else {
      level = Fade(v, 1);
    }
    return;
  }
  if (v >= 128) {
    level = static_cast<uint8_t>(v - 40);
  } else if ((v & 0x40) != 0) {
    level = static_cast<uint8_t>(v - 30);
  } else if ((v & 0x20) != 0) {
    level = static_cast<uint8_t>(v - (mode == 0 ? 15 : 10));
  } else if (v > 16) {
    level = static_cast<uint8_t>(v - 8);
  } else if (v > 0) {
    level = static_cast<uint8_t>(v - 1);
  }
}

void LightPressedKeys(PreviewState& state) {
  for (size_t i = 0; i < 9; ++i) {
    if (state.keyRing[i] != 0) state.keyLevels[i] = 255;
  }
}

void RotateKeyRing(PreviewState& state, bool towardsEnd) {
  auto& ring = state.keyRing;
  if (towardsEnd) {
    std::rotate(ring.begin(), ring.end() - 1, ring.end());
  } else {
    std::rotate(ring.begin(), ring.begin() + 1, ring.end());
  }
}

void ResetPreviewState(PreviewState& state) {
  state.keyLevels.fill(0);
  state.keyRing.fill(0);
}

}  // namespace tr40
