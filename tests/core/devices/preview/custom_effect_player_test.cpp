// The custom effect player: its step modes, its pace and its step timing.
#include "core/devices/preview/custom_effect_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/devices/preview/light_tables.h"

namespace tr40 {
namespace {

// Every pass runs at kT0 plus an offset, and a step's time counts from the first pass that plays
// it, so the offsets passed to Play read directly as milliseconds into the effect.
constexpr int64_t kT0 = 1'000'000;

// Builds a step at brightness 4 in colour (200, 100, 50). Brightness 4 shows as alpha 192, which
// is the value the expected colours carry.
LightEffectStep Step(uint8_t mode, uint8_t speed, int32_t time, uint8_t multicolor = 0, uint8_t direction = 0) {
  LightEffectStep step;
  step.mode = mode;
  step.brightness = 4;
  step.speed = speed;
  step.direction = direction;
  step.multicolor = multicolor;
  step.red = 200;
  step.green = 100;
  step.blue = 50;
  step.time = time;
  return step;
}

// The expected LED for an entry of the colour wheel at a given alpha.
LedColor Wheel(size_t hue, int alpha) {
  const Rgb c = kColorWheel[hue];
  return {c.red, c.green, c.blue, static_cast<uint8_t>(alpha)};
}

class CustomEffectPlayerTest : public ::testing::Test {
 protected:
  // Four LEDs, and a device speed of 4 in the state's own light. The flash step follows this speed
  // rather than the step's speed.
  CustomEffectPlayerTest() {
    state_.SetLedCount(4);
    state_.light.speed = 4;
  }
  // Passes at kT0 + from .. kT0 + to.
  void Play(const std::vector<LightEffectStep>& steps, int64_t from, int64_t to) {
    // Both ends are inclusive, and one pass runs per millisecond.
    for (int64_t t = from; t <= to; ++t) PlayCustomEffect(state_, counters_, steps, kT0 + t);
  }
  LedColor Led(size_t i) const { return state_.ledColors[i]; }

  PreviewState state_;
  CustomPlayerCounters counters_;
};

TEST_F(CustomEffectPlayerTest, NoStepsTurnsEveryLedOff) {
  state_.ledColors.assign(4, LedColor{1, 2, 3, 4});
  Play({}, 0, 0);
  EXPECT_EQ(state_.ledColors, std::vector<LedColor>(4, LedColor{0, 0, 0, 0}));
}

TEST_F(CustomEffectPlayerTest, TwoStepsOf500MsChangeOnTheFirstPassMoreThan500MsAfter) {
  LightEffectStep first = Step(1, 5, 500);  // static, drawn on every pass
  LightEffectStep second = Step(1, 5, 500);
  second.red = 0;
  const std::vector<LightEffectStep> steps = {first, second};
  struct Pass {
    int64_t at;
    uint8_t redShown;
    size_t stepAfter;
  };
  // A step ends on the first pass more than 500 after it began. At 501 the old colour is still
  // drawn and only the counter moves. The new red of 0 shows from 502. The second step's time
  // starts at 501, so it ends at 1002.
  const Pass passes[] = {
      {0, 200, 0}, {500, 200, 0}, {501, 200, 1}, {502, 0, 1}, {1001, 0, 1}, {1002, 0, 0}, {1003, 200, 0},
  };
  // Starting at -1 makes the first Play cover pass 0 alone.
  int64_t played = -1;
  for (const Pass& pass : passes) {
    Play(steps, played + 1, pass.at);
    played = pass.at;
    EXPECT_EQ(Led(3)[0], pass.redShown) << "pass " << pass.at;
    EXPECT_EQ(counters_.stepNumber, pass.stepAfter) << "pass " << pass.at;
  }
}

TEST_F(CustomEffectPlayerTest, ModeThreeLeavesTheLedsAsThePreviousStepLeftThem) {
  const std::vector<LightEffectStep> steps = {Step(1, 5, 10), Step(3, 0, 1000)};
  // Step 0 lasts 10, so it ends on pass 11. Mode 3 then draws nothing over the 4 LEDs.
  Play(steps, 0, 11);
  ASSERT_EQ(counters_.stepNumber, 1u);
  Play(steps, 12, 700);
  EXPECT_EQ(state_.ledColors, std::vector<LedColor>(4, LedColor{200, 100, 50, 192}));
}

TEST_F(CustomEffectPlayerTest, BreathingRedrawsAtItsPaceAndChangesHueEachBreath) {
  // Speed 4: one animation step every 7 passes; multicolour: wheel 0, 64, 128 by breath.
  const std::vector<LightEffectStep> steps = {Step(0, 4, 1'000'000, 1)};
  // Passes 0 to 5 draw nothing. The first animation step comes on the 7th pass, at offset 6, and
  // uses breath curve entry 1.
  Play(steps, 0, 5);
  EXPECT_EQ(state_.ledColors, std::vector<LedColor>(4, LedColor{})) << "nothing drawn before the pace";
  Play(steps, 6, 6);
  EXPECT_EQ(Led(0), Wheel(0, kBreathCurve[1] * 192 >> 8));
  Play(steps, 7, 7 * 40 - 1);
  EXPECT_EQ(Led(2), Wheel(0, kBreathCurve[40] * 192 >> 8));
  Play(steps, 7 * 40, 7 * 128 - 1);
  // Each breath takes 128 animation steps, which is 7 × 128 passes. Its hue moves 64 along the
  // wheel, and the alpha is back at 0 where a breath starts.
  EXPECT_EQ(Led(1), Wheel(64, 0)) << "second breath";
  Play(steps, 7 * 128, 7 * 384 - 1);
  EXPECT_EQ(Led(1), Wheel(0, 0)) << "fourth breath: back to the first hue";
}

TEST_F(CustomEffectPlayerTest, FlashFollowsTheDeviceSpeedAndTakesItsHueFromTheAnimation) {
  const std::vector<LightEffectStep> steps = {Step(2, 0, 1'000'000, 1)};
  // A counts passes. On the first pass A = 1, so the hue is 1 + 14 = 15. The LEDs stay lit through
  // pass 1399 and go dark at 1400. At 2800 the hue is (2801 % 128) + 14.
  Play(steps, 0, 0);
  EXPECT_EQ(Led(0), Wheel(15, 192)) << "A = 1 on the first pass, hue A + 14";
  Play(steps, 1, 1399);
  EXPECT_EQ(Led(3), Wheel(15, 192));
  Play(steps, 1400, 1400);
  EXPECT_EQ(Led(3), (LedColor{0, 0, 0, 0}));
  Play(steps, 1401, 2800);
  EXPECT_EQ(Led(0), Wheel((2801 % 128) + 14, 192));
}

TEST_F(CustomEffectPlayerTest, WaveRunsAlongTheLeds) {
  struct Case {
    uint8_t multicolor;
    uint8_t direction;
    std::vector<LedColor> leds;  // after the first animation step (A = 1)
  };
  const auto wave = [](size_t position) {
    return LedColor{200, 100, 50, static_cast<uint8_t>(192 * kWaveCurve[position] >> 8)};
  };
  // Multicolour gives LED n the hue 2 + 12n. Direction 1 moves every hue back by 3, so LED 0 wraps
  // from -1 to 191 on the 192-entry wheel. Single colour uses the same positions as indices into
  // the wave curve.
  const Case cases[] = {
      {1, 0, {Wheel(2, 192), Wheel(14, 192), Wheel(26, 192), Wheel(38, 192)}},
      {1, 1, {Wheel(191, 192), Wheel(11, 192), Wheel(23, 192), Wheel(35, 192)}},
      {0, 0, {wave(14), wave(26), wave(38), wave(50)}},
      {0, 1, {wave(11), wave(23), wave(35), wave(47)}},
  };
  for (const Case& c : cases) {
    CustomPlayerCounters counters;
    PreviewState state;
    state.SetLedCount(4);
    PlayCustomEffect(state, counters, {Step(4, 5, 1000, c.multicolor, c.direction)}, kT0);
    EXPECT_EQ(state.ledColors, c.leds) << "multicolour " << int(c.multicolor) << " direction " << int(c.direction);
  }
}

TEST_F(CustomEffectPlayerTest, SpectrumMovesOneHuePerPaceOfItsOwnRow) {
  const std::vector<LightEffectStep> steps = {Step(5, 0, 1'000'000)};  // pace 5
  // Pace 5: the first hue change shows on pass 4. Wheel entry 191 is followed by entry 0.
  Play(steps, 0, 3);
  EXPECT_EQ(Led(0), (LedColor{}));
  Play(steps, 4, 4);
  EXPECT_EQ(Led(0), Wheel(1, 192));
  Play(steps, 5, 5 * 191 - 1);
  EXPECT_EQ(Led(0), Wheel(191, 192));
  Play(steps, 5 * 191, 5 * 192 - 1);
  EXPECT_EQ(Led(0), Wheel(0, 192));
}

TEST_F(CustomEffectPlayerTest, RestartGoesBackToTheFirstStepWithAFreshTime) {
  const std::vector<LightEffectStep> steps = {Step(1, 5, 100), Step(1, 5, 100)};
  Play(steps, 0, 150);
  ASSERT_EQ(counters_.stepNumber, 1u);
  // The next pass sets a fresh start time. Passes 1000 to 1100 therefore keep step 0, and 1101 is
  // the first pass more than 100 after the restart.
  RestartCustomPlayer(counters_);
  Play(steps, 1000, 1100);
  EXPECT_EQ(counters_.stepNumber, 0u) << "the time counts from the first pass after the restart";
  Play(steps, 1101, 1101);
  EXPECT_EQ(counters_.stepNumber, 1u);
}

}  // namespace
}  // namespace tr40
