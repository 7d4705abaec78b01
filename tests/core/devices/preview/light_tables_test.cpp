// The preview's constant tables and its byte counter.
#include "core/devices/preview/light_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tr40 {
namespace {

// Spot checks across the wheel: within each 32-entry ramp only one channel moves, and index 141
// checks a point inside a ramp.
TEST(LightTablesTest, ColorWheelRunsSixRampsAndRepeatsItsStart) {
  struct Entry {
    size_t index;
    Rgb color;
  };
  const Entry entries[] = {
      {0, {255, 1, 0}},     {31, {255, 255, 0}}, {32, {248, 255, 0}}, {63, {0, 255, 0}},  {64, {0, 255, 1}},
      {95, {0, 255, 255}},  {96, {0, 248, 255}}, {127, {0, 0, 255}},  {128, {1, 0, 255}}, {159, {255, 0, 255}},
      {160, {255, 0, 248}}, {191, {255, 0, 0}},  {141, {57, 0, 255}},
  };
  for (const Entry& entry : entries) EXPECT_EQ(kColorWheel[entry.index], entry.color) << entry.index;
  // Entries 192 to 255 copy 0 to 63, so any 8-bit index reads a wheel colour.
  for (size_t i = 192; i < 256; ++i) EXPECT_EQ(kColorWheel[i], kColorWheel[i - 192]) << i;
}

TEST(LightTablesTest, BreathCurveRisesToFullAndMirrorsBack) {
  EXPECT_EQ(kBreathCurve[0], 0);
  EXPECT_EQ(kBreathCurve[17], 24);
  EXPECT_EQ(kBreathCurve[63], 255);
  EXPECT_TRUE(std::is_sorted(kBreathCurve.begin(), kBreathCurve.begin() + 64));
  // The 128 entries are symmetric: 0 to 63 rise to 255, and 64 to 127 mirror them back down.
  for (size_t i = 0; i < 128; ++i) EXPECT_EQ(kBreathCurve[127 - i], kBreathCurve[i]) << i;
  // The wave curve is the breath curve from entry 16 onward, for 96 entries.
  for (size_t i = 0; i < 96; ++i) EXPECT_EQ(kWaveCurve[i], kBreathCurve[16 + i]) << i;
}

TEST(LightTablesTest, LevelTablesAndTheirEdges) {
  EXPECT_EQ(BrightnessAlpha(0), 0);
  EXPECT_EQ(BrightnessAlpha(3), 150);
  EXPECT_EQ(BrightnessAlpha(4), 192);
  // Levels above 4 read as 192, and flash speeds above 4 give a period of 0.
  EXPECT_EQ(BrightnessAlpha(9), 192);
  EXPECT_EQ(FlashPeriodMs(0), 5600u);
  EXPECT_EQ(FlashPeriodMs(4), 1400u);
  EXPECT_EQ(FlashPeriodMs(5), 0u);
  EXPECT_EQ(SpectrumPace(0), 5);
  EXPECT_EQ(SpectrumPace(4), 1);
}

// Going up, the counter returns to 0 once value + step reaches the limit, as in 126 + 2 = 128.
// Going down, a value below step or at or above the limit gives limit − step, as in 0 − 1 at limit
// 192 giving 191.
TEST(LightTablesTest, StepCounterWrapsAtTheLimitBothWays) {
  struct Case {
    bool up;
    uint8_t limit, value, step, expected;
  };
  const Case cases[] = {
      {true, 128, 0, 2, 2},    {true, 128, 126, 2, 0},    {true, 192, 184, 8, 0},  {true, 192, 190, 1, 191},
      {true, 128, 250, 8, 0},  {false, 192, 5, 1, 4},     {false, 192, 0, 1, 191}, {false, 128, 0, 2, 126},
      {false, 128, 1, 2, 126}, {false, 128, 200, 2, 126}, {false, 128, 2, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepCounter(c.up, c.limit, c.value, c.step), c.expected)
        << (c.up ? "up " : "down ") << int(c.limit) << " " << int(c.value) << " " << int(c.step);
  }
}

}  // namespace
}  // namespace tr40
