/*
 * Mixes interleaved audio to mono and keeps the newest fftSize_ samples in a ring. At each frame
 * boundary it runs a Hann-windowed real transform, reduces the bins to the band and sub-band
 * positions, and maps their decibels onto 0..kSpectrumMaxValue against a decaying peak reference.
 * LoudnessMeter supplies the level, bass and beat for the same frame. The constructor computes the
 * bins of each position once. Feed drives Analyse, and Reset clears only the running state,
 * keeping the plan and the bands.
 */
#include "core/audio/spectrum_analyser.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>

namespace tr40 {
namespace {

constexpr double kFineBinHz = 12.0;   // the transform's bins are at most this wide
constexpr double kBeatJump = 2.0;     // bass power over its average that makes a beat
constexpr double kBeatGateDb = 30.0;  // bass quieter than this under the peak makes none
constexpr double kBeatAverageFrames = 15.0;
// 30 * 3 / 10 = 9 frames.
constexpr int kBeatGapFrames = kSpectrumFramesPerSecond * 3 / 10;  // 0.3 s between beats
// 5 / 30, about 0.17 dB a frame.
constexpr double kDecayPerFrame = kSpectrumGainDecayDbPerSecond / kSpectrumFramesPerSecond;

constexpr size_t kTotalBands = kSpectrumBandCount;
constexpr double kBandsPerRange = static_cast<double>(kTotalBands);

// The edge `x` bands up from 20 Hz (x may be fractional).
double EdgeHz(double x) { return kSpectrumLowHz * std::pow(kSpectrumHighHz / kSpectrumLowHz, x / kBandsPerRange); }

// Doubles from 256 until the bins are 12 Hz or narrower. At 48 kHz, 2048 gives 23.4 Hz and 4096
// gives 11.7 Hz, so the result is 4096. At 8 kHz the result is 1024. The result is always a power
// of two, which the index masks in Feed and Analyse rely on.
size_t FftSizeFor(int sampleRate) {
  size_t size = 256;
  while (static_cast<double>(sampleRate) / static_cast<double>(size) > kFineBinHz) size *= 2;
  return size;
}

// NaN and infinities become 0; anything else is clipped to -1..1.
float Clean(float sample) {
  if (!std::isfinite(sample)) return 0.0f;
  return std::clamp(sample, -1.0f, 1.0f);
}

// Callers pass only positive power, because the log of 0 is minus infinity.
double Decibels(double power) { return 10.0 * std::log10(power); }

}  // namespace

// Owns the transform's input of size floats, its size / 2 + 1 complex output bins and the plan
// tying them together.
struct SpectrumAnalyser::Fft {
  float* in = nullptr;
  fftwf_complex* out = nullptr;
  fftwf_plan plan = nullptr;

  explicit Fft(size_t size) {
    in = fftwf_alloc_real(size);
    out = fftwf_alloc_complex(size / 2 + 1);
    if (in != nullptr && out != nullptr) {
      plan = fftwf_plan_dft_r2c_1d(static_cast<int>(size), in, out, FFTW_ESTIMATE);
    }
    // A failed allocation leaves plan null, so both failure kinds end here.
    if (plan == nullptr) {
      Release();
      throw std::bad_alloc();
    }
  }
  ~Fft() { Release(); }
  Fft(const Fft&) = delete;
  Fft& operator=(const Fft&) = delete;

  // Pointers are nulled so that a second Release frees nothing twice.
  void Release() {
    if (plan != nullptr) fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
    plan = nullptr;
    in = nullptr;
    out = nullptr;
  }
};

SpectrumAnalyser::SpectrumAnalyser(int sampleRate)
    : sampleRate_(sampleRate), fftSize_(0), loudness_(std::clamp(sampleRate, kSpectrumMinSampleRate, kSpectrumMaxSampleRate)) {
  if (sampleRate < kSpectrumMinSampleRate || sampleRate > kSpectrumMaxSampleRate) {
    throw std::invalid_argument("sample rate out of range: " + std::to_string(sampleRate));
  }
  fftSize_ = FftSizeFor(sampleRate);
  fft_ = std::make_unique<Fft>(fftSize_);
  window_ = std::make_unique<float[]>(fftSize_);
  history_ = std::make_unique<float[]>(fftSize_);
  power_ = std::make_unique<float[]>(fftSize_ / 2 + 1);
  for (size_t n = 0; n < fftSize_; ++n) {
    const double phase = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(fftSize_);
    window_[n] = static_cast<float>(0.5 - 0.5 * std::cos(phase));  // Hann
  }
  // Bin ranges depend only on rate and size, so they are computed once here rather than for every
  // frame.
  for (size_t position = 0; position < kSpectrumUsedPositions; ++position) {
    bands_[position] = MakeBand(PositionLowHz(position), PositionHighHz(position));
  }
  Reset();
}

SpectrumAnalyser::~SpectrumAnalyser() = default;

double SpectrumAnalyser::PositionLowHz(size_t position) {
  if (position >= kSpectrumUsedPositions) return 0.0;
  // Position 7 is band 1, sub-band 2, spanning EdgeHz(1.5) to EdgeHz(1.75). Position 9 is the
  // whole of band 1, from EdgeHz(1) to EdgeHz(2).
  const size_t band = position / (kSpectrumSubBands + 1);
  const size_t sub = position % (kSpectrumSubBands + 1);
  if (sub == kSpectrumSubBands) return EdgeHz(static_cast<double>(band));
  return EdgeHz(static_cast<double>(band) + static_cast<double>(sub) / kSpectrumSubBands);
}

double SpectrumAnalyser::PositionHighHz(size_t position) {
  if (position >= kSpectrumUsedPositions) return 0.0;
  const size_t band = position / (kSpectrumSubBands + 1);
  const size_t sub = position % (kSpectrumSubBands + 1);
  if (sub == kSpectrumSubBands) return EdgeHz(static_cast<double>(band + 1));
  return EdgeHz(static_cast<double>(band) + static_cast<double>(sub + 1) / kSpectrumSubBands);
}

int SpectrumAnalyser::PositionOf(double hz) {
  // The negated test also rejects NaN.
  if (!(hz >= kSpectrumLowHz && hz < kSpectrumHighHz)) return -1;
  // x counts quarter-bands from 20 Hz, 0..100.
  const double x =
      kBandsPerRange * kSpectrumSubBands * std::log(hz / kSpectrumLowHz) / std::log(kSpectrumHighHz / kSpectrumLowHz);
  // The clamp keeps rounding just below 16 kHz inside sub-band 99.
  const auto sub = std::min(static_cast<size_t>(x), kTotalBands * kSpectrumSubBands - 1);
  // Each band's whole-band slot is skipped: sub-band 99 becomes 24 * 5 + 3 = 123.
  return static_cast<int>(sub / kSpectrumSubBands * (kSpectrumSubBands + 1) + sub % kSpectrumSubBands);
}

SpectrumAnalyser::Band SpectrumAnalyser::MakeBand(double lowHz, double highHz) const {
  Band band;
  const double binHz = static_cast<double>(sampleRate_) / static_cast<double>(fftSize_);
  const double nyquist = sampleRate_ / 2.0;
  if (lowHz >= nyquist) return band;
  highHz = std::min(highHz, nyquist);
  band.empty = false;
  // Bins whose centre lies in [low, high); the Nyquist bin counts.
  const auto first = static_cast<size_t>(std::ceil(lowHz / binHz));
  // At 48 kHz a bin is 11.72 Hz. Band 0 (20..26.1 Hz) gives first = ceil(1.71) = 2 and end =
  // ceil(2.23) = 3, so it holds bin 2 alone.
  const auto end = std::min(static_cast<size_t>(std::ceil(highHz / binHz)), fftSize_ / 2 + 1);
  if (first < end) {
    band.first = first;
    band.last = end - 1;
    return band;
  }
  // Narrower than a bin: the power density at the band's centre.
  const double at = std::sqrt(lowHz * highHz) / binHz;
  // The clamp keeps lower + 1 inside power_.
  band.lower = std::min(static_cast<size_t>(at), fftSize_ / 2 - 1);
  band.fraction = static_cast<float>(std::clamp(at - static_cast<double>(band.lower), 0.0, 1.0));
  // first > last tells BandPower to interpolate.
  band.first = 1;
  band.last = 0;
  return band;
}

float SpectrumAnalyser::BandPower(const Band& band) const {
  if (band.empty) return 0.0f;
  if (band.first <= band.last) {
    float sum = 0.0f;
    for (size_t k = band.first; k <= band.last; ++k) sum += power_[k];
    return sum;
  }
  return power_[band.lower] * (1.0f - band.fraction) + power_[band.lower + 1] * band.fraction;
}

void SpectrumAnalyser::Reset() {
  std::fill_n(history_.get(), fftSize_, 0.0f);
  writeIndex_ = 0;
  samplesSeen_ = 0;
  framesDone_ = 0;
  referenceDb_ = kSpectrumGainFloorDb;
  loudness_.Reset();
  levelReferenceDb_ = kSpectrumGainFloorDb;
  bassAverage_ = 0;
  bassAverageSet_ = false;
  // Starting at the gap lets the first onset count as a beat at once.
  framesSinceBeat_ = kBeatGapFrames;
}

void SpectrumAnalyser::Feed(std::span<const float> interleaved, int channels, const FrameSink& sink) {
  if (channels < 1) return;
  const auto width = static_cast<size_t>(channels);
  // Integer division drops a trailing partial sample frame.
  const size_t frames = interleaved.size() / width;
  const size_t mask = fftSize_ - 1;
  const float scale = 1.0f / static_cast<float>(channels);
  // Frame k ends at sample k * rate / 30, computed fresh each time so rounding never drifts. At 8
  // kHz the boundaries fall at 266, 533 and 800.
  uint64_t boundary = (framesDone_ + 1) * static_cast<uint64_t>(sampleRate_) / kSpectrumFramesPerSecond;
  for (size_t i = 0; i < frames; ++i) {
    float mixed = 0.0f;
    for (size_t c = 0; c < width; ++c) mixed += Clean(interleaved[i * width + c]);
    history_[writeIndex_] = mixed * scale;
    loudness_.Add(mixed * scale);
    // After this write, writeIndex_ points at the oldest sample.
    writeIndex_ = (writeIndex_ + 1) & mask;
    // samplesSeen_ and framesDone_ persist, so a frame may span several Feed calls.
    if (++samplesSeen_ == boundary) {
      Analyse(sink);
      ++framesDone_;
      boundary = (framesDone_ + 1) * static_cast<uint64_t>(sampleRate_) / kSpectrumFramesPerSecond;
    }
  }
}

void SpectrumAnalyser::Analyse(const FrameSink& sink) {
  const size_t mask = fftSize_ - 1;
  float windowEnergy = 0.0f;
  for (size_t n = 0; n < fftSize_; ++n) {
    fft_->in[n] = history_[(writeIndex_ + n) & mask] * window_[n];  // oldest first
    windowEnergy += window_[n] * window_[n];
  }
  fftwf_execute(fft_->plan);
  // Scaled so that a sine of amplitude A has a power of A² over its bins:
  // a full-scale sine is 0 dB.
  const float norm = 4.0f / (static_cast<float>(fftSize_) * windowEnergy);
  for (size_t k = 0; k <= fftSize_ / 2; ++k) {
    const float re = fft_->out[k][0];
    const float im = fft_->out[k][1];
    power_[k] = (re * re + im * im) * norm;
  }

  std::array<float, kSpectrumUsedPositions> powers{};
  double loudestDb = -1e9;
  for (size_t position = 0; position < kSpectrumUsedPositions; ++position) {
    powers[position] = BandPower(bands_[position]);
    // Only sub-band positions set the loudest value; whole-band slots do not.
    const bool sub = position % (kSpectrumSubBands + 1) != kSpectrumSubBands;
    if (sub && powers[position] > 0.0f) loudestDb = std::max(loudestDb, Decibels(powers[position]));
  }
  const LoudnessMeter::Power loudness = loudness_.Take();
  const double total = loudness.whole;
  const double bass = loudness.bass;

  // The reference rises at once, falls by kDecayPerFrame and never goes below the floor.
  referenceDb_ = std::max({referenceDb_ - kDecayPerFrame, kSpectrumGainFloorDb, loudestDb});
  SpectrumAnalysis frame;
  const double bottomDb = referenceDb_ - kSpectrumRangeDb;
  for (size_t position = 0; position < kSpectrumUsedPositions; ++position) {
    // Empty or silent positions stay 0, which also keeps Decibels away from 0.
    if (!(powers[position] > 0.0f)) continue;
    // With the reference at -10 dB, the bottom is at -55 dB; a position at -32.5 dB gives a share
    // of 0.5, which maps to 750.
    const double share = (Decibels(powers[position]) - bottomDb) / kSpectrumRangeDb;
    frame.values[position] = static_cast<int32_t>(std::lround(std::clamp(share, 0.0, 1.0) * kSpectrumMaxValue));
  }

  // Silence gets -1e9 so that it never lifts the level reference.
  const double totalDb = total > 0.0 ? Decibels(total) : -1e9;
  levelReferenceDb_ = std::max({levelReferenceDb_ - kDecayPerFrame, kSpectrumGainFloorDb, totalDb});
  const double referencePower = std::pow(10.0, levelReferenceDb_ / 10.0);
  const auto toLevel = [referencePower](double power) {
    // The square root turns a power ratio into an amplitude ratio: a quarter of the reference
    // power gives 0.5, which maps to 128.
    return static_cast<int32_t>(std::lround(std::clamp(std::sqrt(power / referencePower), 0.0, 1.0) * 255.0));
  };
  frame.level = toLevel(total);
  // Bass is measured against the whole signal's reference, so it never exceeds the whole in the
  // same proportion.
  frame.bass = toLevel(bass);

  // Seeding with the first bass means the first frame cannot beat, since bass > 2 * bass fails.
  if (!bassAverageSet_) {
    bassAverage_ = bass;
    bassAverageSet_ = true;
  }
  // Bass more than 30 dB under the level reference is too quiet to make a beat.
  const bool audible = bass > 0.0 && Decibels(bass) > levelReferenceDb_ - kBeatGateDb;
  frame.beat = audible && framesSinceBeat_ >= kBeatGapFrames && bass > kBeatJump * bassAverage_;
  // The average is updated after the test, moving a fifteenth of the way toward the new value.
  bassAverage_ += (bass - bassAverage_) / kBeatAverageFrames;
  // Capping at the gap keeps the counter bounded.
  framesSinceBeat_ = frame.beat ? 0 : std::min(framesSinceBeat_ + 1, kBeatGapFrames);

  if (sink) sink(frame);
}

}  // namespace tr40
