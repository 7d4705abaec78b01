// The mouse pad's preview: its pace and its own steps.
#include "core/devices/preview/pad_preview.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/devices/preview/light_tables.h"

namespace tr40 {
namespace {

constexpr int kPadLeds = 15;

LightInfo Light(uint8_t effect, uint8_t speed, uint8_t direction, uint8_t multicolor) {
  LightInfo light;
  light.mode = effect;
  light.brightness = 4;
  light.speed = speed;
  light.direction = direction;
  light.multicolor = multicolor;
  light.red = 200;
  return light;
}

// Unlike the mouse helper, this runs the whole range in one RunPasses call.
std::vector<int64_t> StepTimes(PadPreviewEngine& engine, int64_t firstMs, int64_t lastMs) {
  std::vector<int64_t> times;
  engine.SetStepObserver([&](int64_t now, int, const PreviewState&) { times.push_back(now); });
  engine.RunPasses(firstMs, lastMs);
  engine.SetStepObserver({});
  return times;
}

TEST(PadPreviewTest, EveryEffectStepsAtThePadsPace) {
  struct Pace {
    uint8_t effect, speed;
    int64_t every;
  };
  // The pad has its own thresholds; for example, effects 5 and 12 step on every pass at speed 0.
  for (const Pace& pace : {Pace{0, 0, 28}, Pace{3, 2, 18}, Pace{6, 4, 7}, Pace{8, 5, 1}, Pace{5, 0, 1}, Pace{12, 0, 1}}) {
    PreviewClassCounters counters;
    PadPreviewEngine engine(counters);
    engine.SetLedCount(kPadLeds);
    engine.SetLightState(Light(pace.effect, pace.speed, 1, 1));
    std::vector<int64_t> expected;
    // 84 passes give 3 steps at 28, 12 at 7, 84 at 1, and 4 at 18 (1018 to 1072).
    for (int64_t at = pace.every; at <= 84; at += pace.every) expected.push_back(1000 + at);
    EXPECT_EQ(StepTimes(engine, 1001, 1084), expected) << int(pace.effect) << "/" << int(pace.speed);
  }
}

TEST(PadPreviewTest, WaveRunsTheWheelAlongTheRing) {
  PreviewClassCounters counters;
  PadPreviewEngine engine(counters);
  engine.SetLedCount(kPadLeds);
  engine.SetLightState(Light(0, 4, 1, 1));
  // Direction 1 steps the index from 190 to 191 before painting.
  engine.State().previewIndex = 190;
  PadStepWave(engine.State());  // position 191: LED k shows hue (192 + 7k) mod 192
  const Rgb first = kColorWheel[0];
  const Rgb second = kColorWheel[7];
  // Both LEDs take brightness level 4's alpha, so only the hue differs along the ring.
  EXPECT_EQ(engine.State().ledColors[0], (LedColor{first.red, first.green, first.blue, kBrightnessLevels[4]}));
  EXPECT_EQ(engine.State().ledColors[1], (LedColor{second.red, second.green, second.blue, kBrightnessLevels[4]}));
}

TEST(PadPreviewTest, PulseMarkerRunsRoundTheRingFromTheSeededPlace) {
  PreviewClassCounters counters;
  PadPreviewEngine engine(counters);
  engine.SetLedCount(kPadLeds);
  engine.SetLightState(Light(6, 4, 1, 0));
  // The restart seeds the marker at its starting place.
  engine.RestartPreview();
  std::vector<int> lit;  // the LED that turns fully bright, step by step
  // The flag is passed by reference and flips across calls, so the marker moves only every second
  // step.
  bool second = false;
  for (int step = 0; step < 8; ++step) {
    std::vector<uint8_t> before(engine.State().keyLevels.begin(), engine.State().keyLevels.begin() + kPadLeds);
    PadStepPulse(engine.State(), second);
    for (int led = 0; led < kPadLeds; ++led) {
      if (engine.State().keyLevels[led] > before[led]) lit.push_back(led);
    }
  }
  EXPECT_EQ(lit, (std::vector<int>{0, 1, 2, 3}));  // one place every second step
  // With multicolor off, LEDs take the light colour, whose red is 200.
  EXPECT_EQ(engine.State().ledColors[3][0], 200);  // single colour: the light colour
}

TEST(PadPreviewTest, GroupPulseLightsMirroredPairsFromTheEnds) {
  PreviewClassCounters counters;
  PadPreviewEngine engine(counters);
  engine.SetLedCount(kPadLeds);
  engine.SetLightState(Light(7, 4, 0, 0));
  engine.RestartPreview();
  bool second = false;
  // Four steps make two marker moves.
  for (int step = 0; step < 4; ++step) PadStepGroupPulse(engine.State(), second);
  // Two marker moves: groups 0 and 1, i.e. LEDs (1, 14) and (2, 13), are lit alike.
  const auto& leds = engine.State().ledColors;
  EXPECT_GT(leds[2][3], 0);
  EXPECT_EQ(leds[2], leds[13]);
  EXPECT_EQ(leds[1], leds[14]);
  // LED 3's group is not yet reached, so its alpha is still 0.
  EXPECT_EQ(leds[3][3], 0);
}

}  // namespace
}  // namespace tr40
