// The preview steps shared by every device class.
#include "core/devices/preview/preview_steps.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/devices/preview/light_tables.h"

namespace tr40 {
namespace {

PreviewState MakeState(int leds, LightInfo light) {
  PreviewState state;
  state.SetLedCount(leds);
  state.light = light;
  return state;
}

LightInfo Light(uint8_t brightness, uint8_t speed, uint8_t direction, uint8_t multicolor) {
  LightInfo light;
  light.brightness = brightness;
  light.speed = speed;
  light.direction = direction;
  light.multicolor = multicolor;
  light.red = 10;
  light.green = 20;
  light.blue = 30;
  return light;
}

void ExpectEveryLed(const PreviewState& state, LedColor expected, const char* where) {
  for (int i = 0; i < state.LedCount(); ++i) EXPECT_EQ(GetLedPreviewColor(state, i), expected) << where << " LED " << i;
}

LedColor Wheel(size_t hue, int alpha) {
  const Rgb c = kColorWheel[hue];
  return {c.red, c.green, c.blue, static_cast<uint8_t>(alpha)};
}

// Brightness 2 is expected to give alpha 128 on all 15 LEDs, with the light's own RGB unchanged.
TEST(PreviewStepsTest, StaticAtBrightnessTwoGivesAlpha128OnEveryLed) {
  PreviewState state = MakeState(15, Light(2, 0, 0, 0));
  PreviewStepStatic(state);
  ASSERT_EQ(state.LedCount(), 15);
  ExpectEveryLed(state, {10, 20, 30, 128}, "static");
}

// A breath is 64 steps: previewIndex runs 2, 4, …, 126 and returns to 0 on step 64. The colour
// index stays put within a breath and moves only when the breath ends.
TEST(PreviewStepsTest, BreathingRunsOneBreathBeforeEachColourStep) {
  PreviewState state = MakeState(3, Light(4, 0, 0, 1));
  std::vector<int> hues;
  for (int breath = 0; breath < 13; ++breath) {
    for (int i = 1; i <= 64; ++i) {
      PreviewStepBreathing(state);
      // Step i of a breath leaves 2 × i, so step 10 gives 20; step 64 gives 0 because the breath
      // restarts.
      const int expectedIndex = i == 64 ? 0 : 2 * i;
      ASSERT_EQ(state.previewIndex, expectedIndex) << "breath " << breath << " step " << i;
      if (i < 64) {
        // Until the breath ends, the hue is the one set at the end of the previous breath, or 0
        // before the first breath.
        ASSERT_EQ(state.previewColorIndex, hues.empty() ? 0 : hues.back());
      }
    }
    hues.push_back(state.previewColorIndex);
  }
  // The hue moves 16 per breath and wraps after 176, since 176 + 16 = 192 comes back to 0. That
  // makes twelve hues, so the thirteenth breath shows 16 again.
  EXPECT_EQ(hues, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 0, 16}));

  // Mid-breath: the hue at the curve's level scaled by the brightness.
  for (int i = 0; i < 20; ++i) PreviewStepBreathing(state);
  // Twenty steps into the fourteenth breath, previewIndex is 40 and the hue is still 16. Alpha is
  // the curve level times 192 shifted right by 8; for example, a level of 200 gives 200 × 192 >> 8
  // = 150.
  ExpectEveryLed(state, Wheel(16, static_cast<uint8_t>(kBreathCurve[40] * 192 >> 8)), "multicolour");
  // With multicolour off, the next step (index 42) uses the light's own RGB instead of the wheel.
  state.light.multicolor = 0;
  PreviewStepBreathing(state);
  ExpectEveryLed(state, {10, 20, 30, static_cast<uint8_t>(kBreathCurve[42] * 192 >> 8)}, "single colour");
}

// Both directions are expected to record the palette index 1 to 6 and then 1 again across 512
// steps, which is eight breaths of 64.
TEST(PreviewStepsTest, PaletteBreathingTakesTheNextPaletteColourEachBreath) {
  for (uint8_t direction : {uint8_t{0}, uint8_t{1}}) {
    PreviewState state = MakeState(2, Light(4, 0, direction, 0));
    std::vector<int> colours;
    for (int step = 0; step < 64 * 8; ++step) {
      PreviewStepPaletteBreathing(state);
      // A breath ends when previewIndex returns to 0, and that is when the palette colour has just
      // moved.
      if (state.previewIndex == 0) colours.push_back(state.previewColorIndex);
    }
    EXPECT_EQ(colours, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2})) << "direction " << int(direction);
  }
  PreviewState state = MakeState(2, Light(4, 0, 0, 0));
  PreviewStepPaletteBreathing(state);  // going down from 0 lands on 126
  EXPECT_EQ(state.previewIndex, 126);
  // The first step has not finished a breath, so the colour is still palette entry 0.
  const Rgb red = kPaletteEight[0];
  ExpectEveryLed(state, {red.red, red.green, red.blue, static_cast<uint8_t>(kBreathCurve[126] * 192 >> 8)}, "down");
}

// At brightness 1 the alpha is 64. In direction 0 the index counts down through 192 wheel places,
// and from 0 it wraps to 191.
TEST(PreviewStepsTest, SpectrumDirectionZeroCountsDownAndWraps) {
  PreviewState state = MakeState(4, Light(1, 0, 0, 0));
  PreviewStepSpectrum(state);
  EXPECT_EQ(state.previewIndex, 191);
  ExpectEveryLed(state, Wheel(191, 64), "first");
  for (int expected = 190; expected >= 0; --expected) {
    PreviewStepSpectrum(state);
    ASSERT_EQ(state.previewIndex, expected);
  }
  PreviewStepSpectrum(state);
  EXPECT_EQ(state.previewIndex, 191);

  // In direction 1 the index counts up, so from 191 it wraps to 0 and then goes to 1.
  state.light.direction = 1;
  PreviewStepSpectrum(state);
  EXPECT_EQ(state.previewIndex, 0);
  PreviewStepSpectrum(state);
  EXPECT_EQ(state.previewIndex, 1);
}

TEST(PreviewStepsTest, FlashTogglesEveryPeriodOfTheLightSpeed) {
  // Speed 4: 7 × 200 ms on, 7 × 200 ms off; multicolour moves 16 hues per toggle.
  PreviewState state = MakeState(2, Light(3, 4, 0, 1));
  const int64_t t0 = 1'000'000;
  struct Step {
    int64_t at;
    LedColor expected;
  };
  // 1399 ms is still inside the first 1400 ms period and 1400 ms is the first toggle. Brightness 3
  // gives alpha 150. The hue moves 16 → 32 on the off toggle, so the next on shows 48.
  const Step steps[] = {
      {t0, Wheel(16, 150)},      {t0 + 1399, Wheel(16, 150)}, {t0 + 1400, {0, 0, 0, 0}},
      {t0 + 2799, {0, 0, 0, 0}}, {t0 + 2800, Wheel(48, 150)}, {t0 + 4200, {0, 0, 0, 0}},
  };
  for (const Step& step : steps) {
    PreviewStepFlash(state, step.at);
    ExpectEveryLed(state, step.expected, std::to_string(step.at - t0).c_str());
  }
  // From hue 176, the next toggle's 16-hue step reaches 192, and that wraps to 0.
  state.previewIndex = 176;
  state.previewTick = 0;
  PreviewStepFlash(state, t0);
  EXPECT_EQ(state.previewIndex, 0);
}

TEST(PreviewStepsTest, FourColourFlashMovesOnePaletteColourPerToggle) {
  PreviewState state = MakeState(1, Light(4, 5, 0, 0));  // speed 5: a toggle on every step
  std::vector<LedColor> shown;
  for (int step = 0; step < 8; ++step) {
    PreviewStepFourColorFlash(state, 1000 + step);
    shown.push_back(GetLedPreviewColor(state, 0));
  }
  const LedColor off{0, 0, 0, 0};
  // Brightness 4 gives alpha 192 here, the same factor the breathing checks use.
  const LedColor violet{180, 0, 255, 192};
  const LedColor yellow{255, 255, 0, 192};
  // The colour moves on the off toggles too, so a flash that toggles on every step shows palette entries 1 and 3.
  EXPECT_EQ(shown, (std::vector<LedColor>{violet, off, yellow, off, violet, off, yellow, off}));
}

// Off zeroes the colour and the alpha on every LED that the static step had lit.
TEST(PreviewStepsTest, OffClearsEveryLed) {
  PreviewState state = MakeState(5, Light(4, 0, 0, 0));
  PreviewStepStatic(state);
  PreviewStepOff(state);
  ExpectEveryLed(state, {0, 0, 0, 0}, "off");
}

TEST(PreviewStepsTest, FadeKeyLightTakesSmallerStepsAsTheKeyDims) {
  struct Fade {
    int mode;
    uint8_t from;
    std::vector<int> levels;
  };
  // In mode 0, from 255, the level drops by 40 down to 95, then by 30 to 35, by 15 to 20, and by 8
  // to 12; after that it drops by 1 and stays at 0. Mode 1 drops by 10, 8 and 8 after 35. In the
  // reactive case 44 has only bit 5 of bits 7..4, so it drops 35 to 9 and then 1 to 8. 20 has bit
  // 4 set, and its −45 clamps to 0.
  const Fade fades[] = {
      {0, 255, {215, 175, 135, 95, 65, 35, 20, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}},
      {1, 255, {215, 175, 135, 95, 65, 35, 25, 17, 9, 8}},
      // The reactive mode: by bits 7/4 (−45) and 6..4 (−35), never below 0.
      {kReactiveFadeMode, 255, {210, 165, 120, 75, 40, 5, 4, 3, 2, 1, 0, 0}},
      {kReactiveFadeMode, 20, {0}},
      {kReactiveFadeMode, 44, {9, 8}},
  };
  for (const Fade& fade : fades) {
    PreviewState state;
    state.keyLevels[7] = fade.from;
    std::vector<int> levels;
    for (size_t i = 0; i < fade.levels.size(); ++i) {
      FadeKeyLight(state, 7, fade.mode);
      levels.push_back(state.keyLevels[7]);
    }
    EXPECT_EQ(levels, fade.levels) << "mode " << fade.mode << " from " << int(fade.from);
  }
}

TEST(PreviewStepsTest, ReactiveFadeFallsToZeroFromEveryLevel) {
  // Every start level from 1 to 255 must fall strictly on each step and reach 0 within 300 steps.
  for (int from = 1; from < 256; ++from) {
    PreviewState state;
    state.keyLevels[0] = static_cast<uint8_t>(from);
    int previous = from;
    for (int step = 0; step < 300 && previous > 0; ++step) {
      FadeKeyLight(state, 0, kReactiveFadeMode);
      ASSERT_LT(state.keyLevels[0], previous) << "from " << from;
      previous = state.keyLevels[0];
    }
    EXPECT_EQ(previous, 0) << "from " << from;
  }
}

// Only ring places 0 to 8 light a key, at level 255; place 9 is set but leaves key 9 dark.
TEST(PreviewStepsTest, PressedKeysComeFromTheFirstNineRingPlaces) {
  PreviewState state;
  state.keyRing[0] = 1;
  state.keyRing[8] = 1;
  state.keyRing[9] = 1;
  LightPressedKeys(state);
  for (size_t key = 0; key < 12; ++key) EXPECT_EQ(state.keyLevels[key], key == 0 || key == 8 ? 255 : 0) << key;

  // A forward rotation moves each entry up one place, so places 0, 8 and 9 become 1, 9 and 10.
  RotateKeyRing(state, true);
  EXPECT_EQ(state.keyRing[0], 0);
  EXPECT_EQ(state.keyRing[1], 1);
  EXPECT_EQ(state.keyRing[10], 1);
  for (int i = 0; i < 13; ++i) RotateKeyRing(state, true);
  EXPECT_EQ(state.keyRing[0], 1) << "place 9 + 14 wraps to 0 on a ring of 23";
  // A backward rotation moves place 0 to 22, the last place of the 23-place ring.
  RotateKeyRing(state, false);
  EXPECT_EQ(state.keyRing[22], 1);

  // A reset zeroes both the ring and the key levels.
  ResetPreviewState(state);
  EXPECT_EQ(state.keyRing, (std::array<uint8_t, kKeyRingSize>{}));
  EXPECT_EQ(state.keyLevels, (std::array<uint8_t, kKeyLevelCount>{}));
}

// Writes to indexes outside 0..count−1 are dropped and reads there return all zeros. Setting the
// count again, even to the same number, clears the stored colours.
TEST(PreviewStepsTest, LedIndexesOutsideTheListAreIgnored) {
  PreviewState state;
  state.SetLedCount(3);
  SetLedPreviewColor(state, 2, {1, 2, 3, 4});
  SetLedPreviewColor(state, 3, {9, 9, 9, 9});
  SetLedPreviewColor(state, -1, {9, 9, 9, 9});
  EXPECT_EQ(GetLedPreviewColor(state, 2), (LedColor{1, 2, 3, 4}));
  EXPECT_EQ(GetLedPreviewColor(state, -1), (LedColor{0, 0, 0, 0}));
  EXPECT_EQ(GetLedPreviewColor(state, 3), (LedColor{0, 0, 0, 0}));
  state.SetLedCount(3);
  EXPECT_EQ(GetLedPreviewColor(state, 2), (LedColor{0, 0, 0, 0})) << "a new LED count clears the list";
}

}  // namespace
}  // namespace tr40
