#pragma once

#include <array>
#include <cstdint>

namespace tr40 {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The constant tables of the software light preview.

// Red, green, blue, cyan, yellow, magenta, white, black.
extern const std::array<Rgb, 8> kPaletteEight;
// Blue, violet, cyan, yellow.
extern const std::array<Rgb, 4> kPaletteFour;
// The number of distinct hues of the wheel; the preview steps wrap their hue counters here.
inline constexpr int kWheelHues = 192;
// Six ramps of 32 hues (red → yellow → green → cyan → blue → magenta → red);
// entries 192..255 repeat 0..63, so any byte reads a colour.
extern const std::array<Rgb, 256> kColorWheel;
// One breath: rises over entries 0..63, entry 127 − i equals entry i.
extern const std::array<uint8_t, 128> kBreathCurve;
// Entries 16..111 of kBreathCurve: the wave's brightness along the LEDs.
extern const std::array<uint8_t, 96> kWaveCurve;
// Alpha by brightness level 0..4.
extern const std::array<uint8_t, 5> kBrightnessLevels;
// Passes (or 200 ms units) per animation step by speed level 0..4.
extern const std::array<uint8_t, 5> kFlashPeriods;

// Alpha of a brightness level; a level above 4 (a damaged profile) reads as 4.
uint8_t BrightnessAlpha(uint8_t level);
// The pace row 28, 23, 18, 13, 7 by speed level 0..4; 0 above 4 (every pass).
uint8_t SpeedPace(uint8_t speed);
// The spectrum pace row 5, 4, 3, 2, 1 by speed level 0..4; 0 above 4.
uint8_t SpectrumPace(uint8_t speed);
// A flash half-period: 200 ms × SpeedPace(speed).
uint32_t FlashPeriodMs(uint8_t speed);

// One step of a byte counter. Up: value + step, or 0 once that reaches
// limit. Down: value − step while that byte is below limit; a step below 0
// wraps the byte past the limit and lands on limit − step.
uint8_t StepCounter(bool up, uint8_t limit, uint8_t value, uint8_t step);

}  // namespace tr40
