// The mouse's preview: the pace of its effects, its own steps and the engine's passes.
#include "core/devices/preview/mouse_preview.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/devices/preview/light_tables.h"
#include "core/devices/preview/preview_steps.h"

namespace tr40 {
namespace {

// Unlike the thread test's builder, brightness is a parameter here, and the colour is 10/20/30.
LightInfo Light(uint8_t effect, uint8_t brightness, uint8_t speed, uint8_t direction = 0, uint8_t multicolor = 0) {
  LightInfo light;
  light.mode = effect;
  light.brightness = brightness;
  light.speed = speed;
  light.direction = direction;
  light.multicolor = multicolor;
  light.red = 10;
  light.green = 20;
  light.blue = 30;
  return light;
}

LedColor Wheel(size_t hue, int alpha) {
  const Rgb c = kColorWheel[hue];
  return {c.red, c.green, c.blue, static_cast<uint8_t>(alpha)};
}

// The times of the steps an engine runs over passes firstMs..lastMs, one RunPass each.
std::vector<int64_t> StepTimes(MousePreviewEngine& engine, int64_t firstMs, int64_t lastMs) {
  std::vector<int64_t> times;
  engine.SetStepObserver([&](int64_t now, int, const PreviewState&) { times.push_back(now); });
  for (int64_t now = firstMs; now <= lastMs; ++now) engine.RunPass(now);
  engine.SetStepObserver({});
  return times;
}

// Each row gives the passes between steps for an effect and speed; for example, effect 4 at speed
// 3 steps every 13 passes.
TEST(MousePreviewTest, EffectsStepAtTheirThresholdOfCountedTicks) {
  struct Pace {
    uint8_t effect;
    uint8_t speed;
    int64_t every;  // passes
  };
  const Pace paces[] = {
      {1, 0, 15}, {1, 4, 2},   {1, 5, 1}, {4, 0, 28}, {4, 3, 13}, {4, 4, 7},
      {4, 5, 1},  {10, 0, 15}, {8, 2, 8}, {0, 14, 1}, {9, 1, 11},
  };
  for (const Pace& pace : paces) {
    PreviewClassCounters counters;
    MousePreviewEngine engine(counters);
    engine.SetLedCount(15);
    engine.SetLightState(Light(pace.effect, 4, pace.speed));
    std::vector<int64_t> expected;
    // Ticks count from the first pass at 1001, so the first step lands at 1000 + every.
    for (int64_t at = pace.every; at <= 120; at += pace.every) expected.push_back(1000 + at);
    EXPECT_EQ(StepTimes(engine, 1001, 1120), expected) << "effect " << int(pace.effect) << " speed " << int(pace.speed);
  }
}

TEST(MousePreviewTest, SkippedPassesStillCountTicks) {
  PreviewClassCounters counters;
  MousePreviewEngine engine(counters);
  engine.SetLightState(Light(1, 4, 0));
  std::vector<int64_t> times;
  engine.SetStepObserver([&](int64_t now, int, const PreviewState&) { times.push_back(now); });
  engine.RunPasses(1, 14);
  // After 14 ticks against a threshold of 15, the next pass that steps is 15.
  EXPECT_EQ(engine.NextBusyPass(14), 15);
  engine.RunPasses(15, 44);
  // Ticks carry across RunPasses calls, giving steps at 15 and 30.
  EXPECT_EQ(times, (std::vector<int64_t>{15, 30}));
  // A custom effect counts ticks without stepping; back on breathing the first step is due at once.
  engine.SetLightState(Light(12, 4, 0));
  engine.RunPasses(45, 60);
  // 14 ticks after the step at 30, plus 16 custom passes, make 30, since custom passes count ticks
  // without resetting them.
  EXPECT_EQ(engine.Ticks(), 30u);
  engine.SetLightState(Light(1, 4, 0));
  // 30 ticks already exceed breathing's threshold of 15, so pass 61 steps at once.
  EXPECT_EQ(engine.NextBusyPass(60), 61);
}

TEST(MousePreviewTest, EffectTenBreathesThroughThePaletteAtTheBreathingPace) {
  PreviewClassCounters counters;
  MousePreviewEngine engine(counters);
  engine.SetLedCount(4);
  engine.SetLightState(Light(10, 3, 0, 1));
  PreviewState reference;
  reference.SetLedCount(4);
  reference.light = engine.State().light;
  int steps = 0;
  engine.SetStepObserver([&](int64_t now, int, const PreviewState& state) {
    ++steps;
    ASSERT_EQ(now % 15, 0);
    PreviewStepPaletteBreathing(reference);
    ASSERT_EQ(state.ledColors, reference.ledColors) << "at " << now;
  });
  // 140 steps of 15 passes each; the observer checks every step against a reference state advanced
  // in lockstep.
  engine.RunPasses(1, 15 * 140);
  EXPECT_EQ(steps, 140);
  // 140 steps cover two complete breaths of 64 steps, and the palette index moved once for each.
  EXPECT_EQ(engine.State().previewColorIndex, 2) << "two breaths of 64 steps";
}

TEST(MousePreviewTest, RunningPulseLightsOneGroupPerStepThenRestsSixteenSteps) {
  PreviewState state;
  state.SetLedCount(15);
  state.light = Light(4, 4, 4);
  state.keyRing[0] = 1;  // as after a restart
  for (int step = 1; step <= 48; ++step) {
    const auto before = state.keyLevels;
    MouseStepPulse(state);
    // The marker lights groups 0 to 6 at cycle steps 1 to 7, out of 23 places.
    const int cycleStep = (step - 1) % 23 + 1;  // the marker goes round the 23 places
    for (int group = 0; group < 7; ++group) {
      const bool litNow = cycleStep == group + 1;
      const uint8_t level = state.keyLevels[static_cast<size_t>(group)];
      if (litNow) {
        EXPECT_EQ(level, 215) << "step " << step << " group " << group;
      } else {
        // Unlit groups must fall below their previous level; the max with 1 lets a group already
        // at 0 pass.
        EXPECT_LT(level, std::max<int>(before[static_cast<size_t>(group)], 1)) << "step " << step << " group " << group;
      }
    }
  }
  // Group 6 is LEDs 6, 14 and 7, at the level scaled by the brightness; the
  // colour moved 15 hues when the step counter wrapped after 24 steps.
  state.keyRing = {};
  state.keyRing[6] = 1;
  state.keyLevels = {};
  MouseStepPulse(state);
  // 192 * 215 >> 8 = 161: full pulse level 215 scaled by brightness 4's alpha of 192.
  const LedColor lit = Wheel(30, 192 * 215 >> 8);
  EXPECT_EQ(state.ledColors[6], lit);
  EXPECT_EQ(state.ledColors[14], lit);
  EXPECT_EQ(state.ledColors[7], lit);
  // LED 5 has the same hue but alpha 0 because its group's level was cleared.
  EXPECT_EQ(state.ledColors[5], Wheel(30, 0));
}

TEST(MousePreviewTest, RunningPulseColourMovesFifteenHuesPerRound) {
  PreviewState state;
  state.SetLedCount(15);
  state.light = Light(4, 4, 4);
  std::vector<int> hues;
  for (int step = 0; step < 24 * 14; ++step) {
    MouseStepPulse(state);
    // The hue is sampled each time the step counter returns to 0, so once every 24 steps.
    if (state.previewIndex == 0) hues.push_back(state.previewColorIndex);
  }
  EXPECT_EQ(hues, (std::vector<int>{15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180, 195, 15}));
}

TEST(MousePreviewTest, WaveSpreadsTheWheelOverTheGroupsAndSkipsMissingLeds) {
  PreviewState state;
  state.SetLedCount(8);
  state.light = Light(2, 4, 0, 1);
  MouseStepWave(state);
  // Direction 1 moves the index up from 0 to 1; direction 0 below moves it down from 0, wrapping
  // to 191.
  EXPECT_EQ(state.previewIndex, 1);
  // Group hues are 7 apart, so groups 0, 3 and 6 show hues 2, 23 and 44.
  EXPECT_EQ(state.ledColors[0], Wheel(2, 192));
  EXPECT_EQ(state.ledColors[3], Wheel(23, 192));
  EXPECT_EQ(state.ledColors[6], Wheel(44, 192));
  EXPECT_EQ(state.ledColors[7], Wheel(44, 192)) << "LED 7 belongs to group 6; 14 is beyond the count";

  state.light.direction = 0;
  state.previewIndex = 0;
  MouseStepWave(state);
  EXPECT_EQ(state.previewIndex, 191);
  EXPECT_EQ(state.ledColors[0], Wheel(0, 192));
  EXPECT_EQ(state.ledColors[1], Wheel(7, 192));
}

TEST(MousePreviewTest, KeyPressStartsARippleOnlyOnTheRippleEffect) {
  std::vector<uint32_t> randoms = {200, 5, 7};
  size_t next = 0;
  PreviewClassCounters counters;
  // The random source cycles through 200, 5 and 7; next counts how many values were drawn.
  MousePreviewEngine engine(counters, [&] { return randoms[next++ % randoms.size()]; });
  engine.SetLedCount(3);
  engine.SetLightState(Light(8, 4, 4, 0, 1));
  engine.RunPasses(1, 100);
  const PreviewState before = engine.State();
  EXPECT_FALSE(engine.KeyPressed());
  EXPECT_EQ(engine.State().keyLevels, before.keyLevels);
  EXPECT_EQ(engine.Ripple().phase, MouseRipple{}.phase);
  // Outside the ripple effect a press draws nothing, and neither the levels nor the ripple phase
  // change.
  EXPECT_EQ(next, 0u);

  engine.SetLightState(Light(kMouseRippleEffect, 4, 4, 0, 1));
  EXPECT_TRUE(engine.KeyPressed());
  std::vector<int> alphas;
  for (int step = 0; step < 19; ++step) {
    MouseStepRipple(engine.State(), engine.Ripple());
    alphas.push_back(engine.State().ledColors[1][3]);
    EXPECT_EQ(engine.State().ledColors[1], Wheel(5, engine.State().ledColors[1][3]));
  }
  // 255 falls by 15 per step: 255, 240, … 15, 0.
  std::vector<int> expected;
  // Levels 255 down to 0 in steps of 15 make 18 values, each scaled by 192. A trailing 0 follows
  // once the ripple ends, for 19 in all.
  for (int level = 255; level >= 0; level -= 15) expected.push_back(192 * level >> 8);
  expected.push_back(0);
  EXPECT_EQ(alphas, expected);
  EXPECT_EQ(engine.State().ledColors[0], Wheel(8, 0)) << "hue 200 % 192";
  EXPECT_EQ(engine.Ripple().phase[2], MouseRipple::Idle);
}

TEST(MousePreviewTest, CustomEffectWithoutStepsTurnsTheLedsOff) {
  PreviewClassCounters counters;
  MousePreviewEngine engine(counters);
  engine.SetLedCount(5);
  // Mode 0 at speed 5 steps on every pass, painting the light colour at alpha 192.
  engine.SetLightState(Light(0, 4, 5));
  engine.RunPass(1);
  ASSERT_EQ(engine.State().ledColors[4], (LedColor{10, 20, 30, 192}));
  engine.SetLightState(Light(11, 4, 0));
  engine.LoadCustomSteps({});
  engine.RunPass(2);
  // An empty custom list turns every LED off.
  EXPECT_EQ(engine.State().ledColors, std::vector<LedColor>(5, LedColor{0, 0, 0, 0}));
}

TEST(MousePreviewTest, ApplyingAProfileRestartsOnlyOnAnEffectChange) {
  PreviewClassCounters counters;
  MousePreviewEngine engine(counters);
  engine.SetLedCount(15);
  // True means the effect changed and the preview restarted, which puts the marker at place 0.
  EXPECT_TRUE(engine.ApplyProfileLight(Light(4, 4, 4), {}, {}, 1000));
  EXPECT_EQ(engine.State().keyRing[0], 1);
  // 21 passes at pulse threshold 7 make three steps, moving the marker to place 3.
  engine.RunPasses(1001, 1000 + 7 * 3);
  EXPECT_EQ(engine.State().keyRing[3], 1);
  // The same effect with another brightness returns false and keeps the marker where it was.
  EXPECT_FALSE(engine.ApplyProfileLight(Light(4, 2, 4), {}, {}, 1030));
  EXPECT_EQ(engine.State().keyRing[3], 1) << "same effect: the pulse runs on";
  EXPECT_TRUE(engine.ApplyProfileLight(Light(1, 2, 4), {}, {}, 1031));
  EXPECT_EQ(engine.State().keyRing[0], 1);
  EXPECT_EQ(engine.State().keyRing[3], 0);
}

}  // namespace
}  // namespace tr40
