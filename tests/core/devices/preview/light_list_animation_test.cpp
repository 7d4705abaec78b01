// The per-LED light list animations.
#include "core/devices/preview/light_list_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/devices/preview/light_tables.h"

namespace tr40 {
namespace {

constexpr int64_t kT0 = 1'000'000;
constexpr LedColor kUntouched{1, 1, 1, 1};

LightInfo Entry(uint8_t mode, uint8_t speed, uint8_t multicolor, uint8_t present = 1) {
  LightInfo entry;
  entry.mode = mode;
  entry.brightness = 3;
  entry.speed = speed;
  entry.multicolor = multicolor;
  entry.red = 7;
  entry.green = 8;
  entry.blue = 9;
  entry.present = present;
  return entry;
}

LedColor Wheel(size_t hue, int alpha) {
  const Rgb c = kColorWheel[hue];
  return {c.red, c.green, c.blue, static_cast<uint8_t>(alpha)};
}

class LightListAnimationTest : public ::testing::Test {
 protected:
  LightListAnimationTest() {
    state_.SetLedCount(6);
    state_.ledColors.assign(6, kUntouched);
    RestartLightList(counters_, list_);
  }
  void Animate(int64_t from, int64_t to) {
    for (int64_t t = from; t <= to; ++t) AnimateLightList(state_, counters_, list_, kT0 + t);
  }

  // One entry per animation, an absent breathing entry, and an entry beyond the LEDs.
  const std::vector<LightInfo> list_ = {
      Entry(0, 0, 1),     // breathing, phase + 4 per pass
      Entry(0, 0, 0, 0),  // breathing but not present: left alone
      Entry(1, 0, 0),     // static
      Entry(3, 4, 0),     // spectrum, a hue every 7 passes
      Entry(2, 4, 1),     // flash, 1400 ms per half-period
      Entry(4, 0, 0),     // off
      Entry(1, 0, 0),     // beyond the six LEDs
  };
  PreviewState state_;
  LightListCounters counters_;
};

TEST_F(LightListAnimationTest, EachEntryAnimatesItsOwnLed) {
  Animate(0, 0);
  const std::vector<LedColor> first = {
      Wheel(0, kBreathCurve[4] * 150 >> 8), kUntouched, {7, 8, 9, 150}, Wheel(0, 150), Wheel(14, 150), {0, 0, 0, 0},
  };
  EXPECT_EQ(state_.ledColors, first);

  Animate(1, 31);  // 32 passes: the breath is complete, the spectrum moved 4 hues
  EXPECT_EQ(state_.ledColors[0], Wheel(1, 0));
  EXPECT_EQ(state_.ledColors[3], Wheel(4, 150));
  EXPECT_EQ(state_.ledColors[4], Wheel(14, 150));

  Animate(32, 1400);
  EXPECT_EQ(state_.ledColors[4], (LedColor{0, 0, 0, 0}));
  Animate(1401, 2800);
  EXPECT_EQ(state_.ledColors[4], Wheel(42, 150));
  EXPECT_EQ(state_.ledColors[1], kUntouched);
}

TEST_F(LightListAnimationTest, RestartStartsEveryCounterAgain) {
  Animate(0, 3000);
  RestartLightList(counters_, list_);
  Animate(5000, 5000);
  EXPECT_EQ(state_.ledColors[0], Wheel(0, kBreathCurve[4] * 150 >> 8));
  EXPECT_EQ(state_.ledColors[3], Wheel(0, 150));
  EXPECT_EQ(state_.ledColors[4], Wheel(14, 150));
}

}  // namespace
}  // namespace tr40
