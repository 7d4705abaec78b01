#pragma once

#include <cstdint>

namespace tr40 {

// The loudness of the newest sound, for the light parameters: the mean
// power of the whole signal and of its bass over the samples added since the
// last Take, measured sample by sample rather than through the transform.
// The transform's long window (85 ms at 48 kHz, for fine bass bins) weighs a
// sound that has just begun at almost nothing and reaches its full weight
// half a window later; measured here, a drum hit counts in the frame it
// falls in.
//
// A one-pole high-pass at 20 Hz keeps an offset out of the whole; a
// second-order low-pass (Butterworth) at kBassHz makes the bass. Powers are
// scaled like the transform's: a sine of amplitude A has a power of A².
class LoudnessMeter {
 public:
  static constexpr double kLowHz = 20.0;
  static constexpr double kBassHz = 130.0;

  struct Power {
    double whole = 0.0;
    double bass = 0.0;
  };

  explicit LoudnessMeter(int sampleRate);

  void Add(float sample) {
    // An offset does not sound: take it away first.
    const double x = sample;
    const double high = x - lastIn_ + highPole_ * lastHigh_;
    lastIn_ = x;
    lastHigh_ = high;
    const double bass = b0_ * high + z1_;
    z1_ = b1_ * high - a1_ * bass + z2_;
    z2_ = b2_ * high - a2_ * bass;
    whole_ += high * high;
    bass_ += bass * bass;
    ++count_;
  }

  // The powers since the last Take (0 when nothing came), and starts anew.
  Power Take();
  // Forgets the filters' state as well.
  void Reset();

 private:
  double highPole_ = 0.0;
  double b0_ = 0.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double lastIn_ = 0.0, lastHigh_ = 0.0, z1_ = 0.0, z2_ = 0.0;
  double whole_ = 0.0, bass_ = 0.0;
  uint64_t count_ = 0;
};

}  // namespace tr40
