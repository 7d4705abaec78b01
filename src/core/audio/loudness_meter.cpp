#include "core/audio/loudness_meter.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace tr40 {

LoudnessMeter::LoudnessMeter(int sampleRate) {
  const double rate = sampleRate;
  highPole_ = 1.0 - 2.0 * std::numbers::pi * kLowHz / rate;
  // The audio cookbook's low-pass biquad with Q = 1/sqrt(2).
  const double w = 2.0 * std::numbers::pi * kBassHz / rate;
  const double alpha = std::sin(w) / std::numbers::sqrt2;
  const double a0 = 1.0 + alpha;
  b0_ = (1.0 - std::cos(w)) / 2.0 / a0;
  b1_ = (1.0 - std::cos(w)) / a0;
  b2_ = b0_;
  a1_ = -2.0 * std::cos(w) / a0;
  a2_ = (1.0 - alpha) / a0;
}

LoudnessMeter::Power LoudnessMeter::Take() {
  Power power;
  if (count_ > 0) {
    // The mean square of a sine is half its amplitude squared.
    power.whole = 2.0 * whole_ / static_cast<double>(count_);
    power.bass = 2.0 * bass_ / static_cast<double>(count_);
  }
  whole_ = bass_ = 0.0;
  count_ = 0;
  // In a long silence the filters' state would decay into subnormal numbers,
  // which are slow to compute with; a frame's worth of samples cannot take
  // them there from below this.
  for (double* state : {&lastHigh_, &z1_, &z2_}) {
    if (std::abs(*state) < 1e-20) *state = 0.0;
  }
  return power;
}

void LoudnessMeter::Reset() {
  lastIn_ = lastHigh_ = z1_ = z2_ = 0.0;
  (void)Take();
}

}  // namespace tr40
