#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "core/audio/loudness_meter.h"
#include "core/editors/audio_spectrum.h"

namespace tr40 {

// What the recorder program hears, turned into the frames it sends the
// window: kSpectrumFramesPerSecond frames a second of kSpectrumFrameLength
// values each.
//
// Layout of a frame. The range 20 Hz .. 16 kHz is cut on a logarithmic scale
// into 25 bands of equal width (about 0.39 octave each); band b is cut the
// same way into four sub-bands. Position 5b + k (k = 0..3) holds sub-band k of
// band b, position 5b + 4 the whole band b. So the positions the window looks
// at (5b .. 5b + 3 of the first 125) cover the whole range without a gap, and
// positions 125 .. 499 are always 0. Bands above half the sample rate are 0.
//
// Values. Each position's power is taken in decibels against a reference that
// follows the loudest sub-band: it rises at once and falls by
// kSpectrumGainDecayDbPerSecond (never below kSpectrumGainFloorDb, so
// near-silence is not blown up). The reference maps to kSpectrumMaxValue,
// kSpectrumRangeDb below it to 0; values are clamped to 0..kSpectrumMaxValue.
// Silence gives 0 everywhere. The window follows how much positions move
// between frames and averages four of them with a quarter of its last
// value; with kSpectrumMaxValue at 1500 that average stays within the
// keyboard's scale of 0..2000 whatever the recorder sends.
inline constexpr int kSpectrumFramesPerSecond = 30;
inline constexpr size_t kSpectrumSubBands = 4;
inline constexpr size_t kSpectrumUsedPositions = kSpectrumBandCount * (kSpectrumSubBands + 1);  // 125
inline constexpr double kSpectrumLowHz = 20.0;
inline constexpr double kSpectrumHighHz = 16000.0;
inline constexpr int32_t kSpectrumMaxValue = 1500;
inline constexpr double kSpectrumRangeDb = 45.0;
inline constexpr double kSpectrumGainDecayDbPerSecond = 5.0;
inline constexpr double kSpectrumGainFloorDb = -60.0;  // dB of a full-scale sine = 0
inline constexpr int kSpectrumMinSampleRate = 8000;
inline constexpr int kSpectrumMaxSampleRate = 192000;

struct SpectrumAnalysis {
  std::array<int32_t, kSpectrumFrameLength> values{};
  // Loudness of the whole and of the bass (up to 130 Hz), 0..255, over the
  // frame's own samples (see LoudnessMeter): amplitude relative to the
  // followed peak of the whole.
  int32_t level = 0;
  int32_t bass = 0;
  // A bass onset: the bass power jumped well above its recent average.
  bool beat = false;
};

class SpectrumAnalyser {
 public:
  using FrameSink = std::function<void(const SpectrumAnalysis&)>;

  // sampleRate: kSpectrumMinSampleRate .. kSpectrumMaxSampleRate, else
  // std::invalid_argument. Plans the transform once (FFTW's planner is not
  // thread-safe: create analysers on one thread at a time). The transform
  // spans the smallest power of two of samples that gives bins of 12 Hz or
  // finer (4096 at 44.1 and 48 kHz); a Hann window.
  explicit SpectrumAnalyser(int sampleRate);
  ~SpectrumAnalyser();
  SpectrumAnalyser(const SpectrumAnalyser&) = delete;
  SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

  // Interleaved samples of `channels` channels (1 or more), mixed to mono.
  // Samples beyond -1..1 are clipped, ones that are not finite count as 0;
  // a trailing partial sample frame is dropped. Calls `sink` once for every
  // frame completed (frame k ends at sample k * rate / frames per second).
  void Feed(std::span<const float> interleaved, int channels, const FrameSink& sink);

  // Forgets the sound heard so far: history, gain and beat state.
  void Reset();

  int SampleRate() const { return sampleRate_; }
  size_t FftSize() const { return fftSize_; }

  // Frequency range of a position, 0 for both when it holds nothing.
  static double PositionLowHz(size_t position);
  static double PositionHighHz(size_t position);
  // The sub-band position (5b + k, k < 4) holding `hz`; -1 outside the range.
  static int PositionOf(double hz);

 private:
  struct Band {                  // a frequency range reduced to bins of the transform
    size_t first = 0, last = 0;  // bins summed when first <= last
    size_t lower = 0;            // else: power interpolated between bins
    float fraction = 0;          // lower and lower + 1
    bool empty = true;           // above half the sample rate
  };
  Band MakeBand(double lowHz, double highHz) const;
  float BandPower(const Band& band) const;
  void Analyse(const FrameSink& sink);

  int sampleRate_;
  size_t fftSize_;
  struct Fft;
  std::unique_ptr<Fft> fft_;
  std::array<Band, kSpectrumUsedPositions> bands_{};
  std::unique_ptr<float[]> window_;
  std::unique_ptr<float[]> history_;  // ring of the last fftSize_ mono samples
  std::unique_ptr<float[]> power_;    // per bin, 0..fftSize_ / 2
  size_t writeIndex_ = 0;
  uint64_t samplesSeen_ = 0;
  uint64_t framesDone_ = 0;
  double referenceDb_ = kSpectrumGainFloorDb;
  LoudnessMeter loudness_;
  double levelReferenceDb_ = kSpectrumGainFloorDb;
  double bassAverage_ = 0;
  bool bassAverageSet_ = false;
  int framesSinceBeat_ = 0;
};

}  // namespace tr40
