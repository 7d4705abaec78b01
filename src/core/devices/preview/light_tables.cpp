/*
 * Builds the preview's constant colour and brightness tables at compile time and provides small
 * lookups that clamp out-of-range levels. The 32-step kRise and kFall ramps produce the six
 * segments of the colour wheel. kBreathRise is mirrored into the breath curve, and the middle of
 * that curve is copied out as the wave curve.
 */
#include "core/devices/preview/light_tables.h"

#include <cstddef>

namespace tr40 {
namespace {

constexpr std::array<uint8_t, 32> kRise = {1,  3,  5,  7,   10,  14,  18,  22,  26,  32,  38,  44,  50,  57,  65,  73,
                                           81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
constexpr std::array<uint8_t, 32> kFall = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
                                           69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

constexpr std::array<Rgb, 256> BuildColorWheel() {
  std::array<Rgb, 256> wheel{};
  for (size_t i = 0; i < 32; ++i) {
    const uint8_t up = kRise[i];
    const uint8_t down = kFall[i];
    // In each 32-entry segment one channel is held at 255, a second rises or falls, and the third
    // stays at 0. For example, i = 31 gives {255, 255, 0} at entry 31, and kFall[0] = 248 gives
    // {248, 255, 0} at entry 32.
    wheel[i] = {255, up, 0};
    wheel[32 + i] = {down, 255, 0};
    wheel[64 + i] = {0, 255, up};
    wheel[96 + i] = {0, down, 255};
    wheel[128 + i] = {up, 0, 255};
    wheel[160 + i] = {255, 0, down};
  }
  // Copying the first 64 entries to 192..255 lets any uint8_t index read a colour, which callers
  // rely on when they add offsets past kWheelHues.
  for (size_t i = 192; i < 256; ++i) wheel[i] = wheel[i - 192];
  return wheel;
}

constexpr std::array<uint8_t, 64> kBreathRise = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,  22,  24,  27,  30,  33,  36,
    39,  42,  45,  49,  53,  57,  61,  65,  69,  73,  77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129,
    134, 140, 146, 152, 158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

constexpr std::array<uint8_t, 128> BuildBreathCurve() {
  std::array<uint8_t, 128> curve{};
  for (size_t i = 0; i < 64; ++i) {
    curve[i] = kBreathRise[i];
    // Both ends are written from the same ramp: i = 0 sets entries 0 and 127 to 0, and i = 63 sets
    // entries 63 and 64 to 255, so the peak spans the middle two entries.
    curve[127 - i] = kBreathRise[i];
  }
  return curve;
}

constexpr std::array<uint8_t, 96> BuildWaveCurve(const std::array<uint8_t, 128>& breath) {
  std::array<uint8_t, 96> curve{};
  // Takes entries 16..111, a window centred on the peak that starts and ends at 22.
  for (size_t i = 0; i < 96; ++i) curve[i] = breath[16 + i];
  return curve;
}

constexpr std::array<uint8_t, 128> kBreath = BuildBreathCurve();

}  // namespace

const std::array<Rgb, 8> kPaletteEight = {{
    {255, 0, 0},
    {0, 255, 0},
    {0, 0, 255},
    {0, 255, 255},
    {255, 255, 0},
    {255, 0, 255},
    {255, 255, 255},
    {0, 0, 0},
}};

const std::array<Rgb, 4> kPaletteFour = {{
    {0, 0, 255},
    {180, 0, 255},
    {0, 255, 255},
    {255, 255, 0},
}};

const std::array<Rgb, 256> kColorWheel = BuildColorWheel();
const std::array<uint8_t, 128> kBreathCurve = kBreath;
const std::array<uint8_t, 96> kWaveCurve = BuildWaveCurve(kBreath);
const std::array<uint8_t, 5> kBrightnessLevels = {0, 64, 128, 150, 192};
const std::array<uint8_t, 5> kFlashPeriods = {28, 23, 18, 13, 7};

// Levels above 4 clamp to index 4; for example, level 7 reads 192.
uint8_t BrightnessAlpha(uint8_t level) { return kBrightnessLevels[level < 5 ? level : 4]; }

// Speeds 5 and up return 0, which pacers treat as a step on every pass.
uint8_t SpeedPace(uint8_t speed) { return speed < 5 ? kFlashPeriods[speed] : 0; }

// Speed 0 gives 5 and speed 4 gives 1, so a higher speed level means a smaller pace.
uint8_t SpectrumPace(uint8_t speed) { return speed < 5 ? static_cast<uint8_t>(5 - speed) : 0; }

// For example, speed 2 gives pace 18 and a half-period of 3600 ms; speeds above 4 give 0.
uint32_t FlashPeriodMs(uint8_t speed) { return 200u * SpeedPace(speed); }

uint8_t StepCounter(bool up, uint8_t limit, uint8_t value, uint8_t step) {
  if (up) {
    const int next = value + step;
    // Upward steps wrap to 0 on reaching the limit: value 184, step 8, limit 192 gives 192, which
    // returns 0.
    return next >= limit ? 0 : static_cast<uint8_t>(next);
  }
  const auto next = static_cast<uint8_t>(value - step);
  // Going down from 0 by 1 wraps the byte to 255, which is not below 192, so the result is 191.
  return next < limit ? next : static_cast<uint8_t>(limit - step);
}

}  // namespace tr40
