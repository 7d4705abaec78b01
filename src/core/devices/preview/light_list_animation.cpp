/*
 * Turns a list of per-LED light entries into preview colours, one LED per entry index. Each LED's
 * phases, hues, pace counters and flash timing live in LightListCounters; RestartLightList resets
 * them and AnimateLightList advances them, both under the counters' lock. A pass runs one loop per
 * mode, and since an entry has a single mode, each LED is written by at most one loop per pass.
 */
#include "core/devices/preview/light_list_animation.h"

#include "core/devices/preview/light_tables.h"

namespace tr40 {
namespace {

enum EntryMode : uint8_t { kBreathing = 0, kStatic = 1, kFlash = 2, kSpectrum = 3, kOff = 4 };

// Wraps to 0 instead of taking a remainder, so with step 14 a hue of kWheelHues - 5 becomes 0, not
// 9.
uint8_t NextHue(uint8_t hue, int step) {
  const int next = hue + step;
  return next >= kWheelHues ? 0 : static_cast<uint8_t>(next);
}

void Show(PreviewState& state, size_t led, Rgb color, uint8_t alpha) {
  SetLedPreviewColor(state, static_cast<int>(led), {color.red, color.green, color.blue, alpha});
}

Rgb EntryColor(const LightInfo& entry) { return {entry.red, entry.green, entry.blue}; }

void AnimateBreathing(PreviewState& state, std::vector<LightListCounters::Led>& leds,
                      const std::vector<LightInfo>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const LightInfo& entry = list[i];
    if (entry.present == 0 || entry.mode != kBreathing) continue;
    LightListCounters::Led& led = leds[i];
    // Adding 4 keeps speed 0 moving. Once the sum reaches 128 the phase restarts and the hue steps
    // once; for example, phase 120 plus speed 4 gives 128, so the phase resets to 0.
    const int phase = led.breathPhase + entry.speed + 4;
    if (phase >= 128) {
      led.breathPhase = 0;
      led.breathHue = NextHue(led.breathHue, 1);
    } else {
      led.breathPhase = static_cast<uint8_t>(phase);
    }
    const Rgb color = entry.multicolor != 0 ? kColorWheel[led.breathHue] : EntryColor(entry);
    // The curve value times the brightness alpha, divided by 256: 255 × 128 >> 8 gives 127.
    Show(state, i, color, static_cast<uint8_t>(kBreathCurve[led.breathPhase] * BrightnessAlpha(entry.brightness) >> 8));
  }
}

void AnimateStatic(PreviewState& state, const std::vector<LightInfo>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].mode == kStatic) Show(state, i, EntryColor(list[i]), BrightnessAlpha(list[i].brightness));
  }
}

void AnimateSpectrum(PreviewState& state, std::vector<LightListCounters::Led>& leds,
                     const std::vector<LightInfo>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const LightInfo& entry = list[i];
    if (entry.present == 0 || entry.mode != kSpectrum) continue;
    LightListCounters::Led& led = leds[i];
    // The hue steps once every spectrumPace passes. A pace of 0 or 1 steps it on every pass.
    if (++led.spectrumPasses >= led.spectrumPace) {
      led.spectrumPasses = 0;
      led.spectrumHue = NextHue(led.spectrumHue, 1);
    }
    Show(state, i, kColorWheel[led.spectrumHue], BrightnessAlpha(entry.brightness));
  }
}

void AnimateFlash(PreviewState& state, std::vector<LightListCounters::Led>& leds, const std::vector<LightInfo>& list,
                  int64_t nowMs) {
  for (size_t i = 0; i < list.size(); ++i) {
    const LightInfo& entry = list[i];
    if (entry.mode != kFlash) continue;
    LightListCounters::Led& led = leds[i];
    // Counters start with flashToggleMs 0, so the first pass toggles once nowMs reaches 200 ×
    // pace. Each toggle moves the hue 14 wheel steps.
    if (nowMs - led.flashToggleMs >= 200 * int64_t{led.flashPace}) {
      led.flashLit = led.flashLit != 0 ? 0 : 1;
      led.flashToggleMs = nowMs;
      led.flashHue = NextHue(led.flashHue, 14);
    }
    if (led.flashLit == 0) {
      Show(state, i, {}, 0);
    } else {
      Show(state, i, entry.multicolor != 0 ? kColorWheel[led.flashHue] : EntryColor(entry),
           BrightnessAlpha(entry.brightness));
    }
  }
}

void AnimateOff(PreviewState& state, const std::vector<LightInfo>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].mode == kOff) Show(state, i, {}, 0);
  }
}

}  // namespace

void RestartLightList(LightListCounters& counters, const std::vector<LightInfo>& list) {
  std::lock_guard guard(counters.lock);
  // Every counter goes back to its default, so all animations start over.
  counters.leds.assign(list.size(), LightListCounters::Led{});
  for (size_t i = 0; i < list.size(); ++i) {
    counters.leds[i].flashPace = SpeedPace(list[i].speed);
    counters.leds[i].spectrumPace = SpeedPace(list[i].speed);
  }
}

void AnimateLightList(PreviewState& state, LightListCounters& counters, const std::vector<LightInfo>& list,
                      int64_t nowMs) {
  std::lock_guard guard(counters.lock);
  // Only grows the list. Added LEDs have pace 0, so their spectrum steps and their flash toggles
  // on every pass.
  if (counters.leds.size() < list.size()) counters.leds.resize(list.size());
  AnimateBreathing(state, counters.leds, list);
  AnimateStatic(state, list);
  AnimateSpectrum(state, counters.leds, list);
  AnimateFlash(state, counters.leds, list, nowMs);
  AnimateOff(state, list);
}

}  // namespace tr40
