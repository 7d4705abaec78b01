/*
 * Tests SpectrumAnalyser end to end by building sample buffers (silence, sine tones, a rising
 * sweep, clipping noise with non-finite values, bass thumps, short bursts) and passing them
 * through Analyse. Analyse splits each buffer into irregular blocks and keeps every
 * SpectrumAnalysis frame the analyser emits. The tests then check the frame count and each frame's
 * values, level, bass and beat. The static layout functions PositionOf, PositionLowHz and
 * PositionHighHz turn a frequency into the positions where a tone is expected, and Loudest finds
 * the strongest sub-band position. An analyser keeps state between Feed calls, so a test that
 * reuses one object depends on the order of its Analyse calls and on Reset.
 */
#include "core/audio/spectrum_analyser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace tr40 {
namespace {

// Feeds `samples` in uneven blocks, as a sound server would, and keeps the
// frames.
std::vector<SpectrumAnalysis> Analyse(SpectrumAnalyser& analyser, const std::vector<float>& samples, int channels = 1) {
  std::vector<SpectrumAnalysis> frames;
  size_t at = 0;
  // Block sizes count frames and follow block * 7 % 1999 + 64, so they stay between 64 and 2062
  // and jump about: 333, then 2331 % 1999 + 64 = 396, then 2772 % 1999 + 64 = 837. The number of
  // frames emitted must not depend on where the blocks split.
  for (size_t block = 333; at < samples.size(); block = block * 7 % 1999 + 64) {
    // Multiplying by channels keeps each block to whole interleaved frames; the last block is cut
    // to whatever samples remain.
    const size_t count = std::min(block * static_cast<size_t>(channels), samples.size() - at);
    // Feed may call the callback zero or more times per block; each frame is copied, so the
    // results outlive the call.
    analyser.Feed(std::span(samples).subspan(at, count), channels,
                  [&frames](const SpectrumAnalysis& frame) { frames.push_back(frame); });
    at += count;
  }
  return frames;
}

std::vector<float> Tone(int rate, double hz, double seconds, double amplitude, int channels = 1) {
  // The frame count truncates rate * seconds, for example 44100 * 1.0 gives 44100 frames; the
  // sample count is that times channels.
  const auto count = static_cast<size_t>(rate * seconds);
  std::vector<float> samples(count * static_cast<size_t>(channels), 0.0f);
  for (size_t n = 0; n < count; ++n) {
    // Sound on the first channel only: a stereo frame is mixed down.
    samples[n * static_cast<size_t>(channels)] =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / rate));
  }
  return samples;
}

// The sub-band position (5b + k, k < 4) with the highest value.
int Loudest(const SpectrumAnalysis& frame) {
  int best = 0;
  for (size_t p = 0; p < kSpectrumUsedPositions; ++p) {
    // Positions 5b + 4 span their whole band (see the layout test), so they are skipped here;
    // otherwise they would match or beat any of their sub-bands.
    if (p % 5 == 4) continue;
    // The strict comparison keeps the lowest position on a tie, so an all-zero frame gives
    // position 0.
    if (frame.values[p] > frame.values[static_cast<size_t>(best)]) best = static_cast<int>(p);
  }
  return best;
}

// Checks every supported rate from lowest to highest: two seconds of zeros must give exactly twice
// kSpectrumFramesPerSecond frames, so the frame rate follows time, not the sample rate.
TEST(SpectrumAnalyserTest, SilenceGivesZerosAtThirtyFramesASecond) {
  for (const int rate : {8000, 11025, 44100, 48000, 96000, 192000}) {
    SCOPED_TRACE(rate);
    SpectrumAnalyser analyser(rate);
    const std::vector<SpectrumAnalysis> frames = Analyse(analyser, std::vector<float>(2 * static_cast<size_t>(rate)));
    EXPECT_EQ(frames.size(), 2u * kSpectrumFramesPerSecond);
    for (const SpectrumAnalysis& frame : frames) {
      EXPECT_TRUE(std::all_of(frame.values.begin(), frame.values.end(), [](int32_t v) { return v == 0; }));
      EXPECT_EQ(frame.level, 0);
      EXPECT_EQ(frame.bass, 0);
      EXPECT_FALSE(frame.beat);
    }
  }
}

TEST(SpectrumAnalyserTest, AToneLightsItsOwnPositionsAndLittleElse) {
  const struct {
    int rate;
    int channels;
    double hz;
    double amplitude;
  } cases[] = {
      {48000, 1, 1000, 1.0}, {48000, 1, 1000, 0.01},  // quiet or loud, the gain brings it to the top
      {44100, 2, 1000, 0.5}, {8000, 1, 1000, 0.5},   {192000, 1, 1000, 0.5}, {48000, 1, 60, 0.5},
      {48000, 1, 250, 0.5},  {48000, 2, 5000, 0.5},  {48000, 1, 12000, 0.5}, {96000, 1, 15000, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, tone " << c.hz << " Hz x"
                                    << c.amplitude);
    SpectrumAnalyser analyser(c.rate);
    const std::vector<SpectrumAnalysis> frames =
        Analyse(analyser, Tone(c.rate, c.hz, 1.0, c.amplitude, c.channels), c.channels);
    // One second of input must give exactly one second's worth of frames.
    ASSERT_EQ(frames.size(), static_cast<size_t>(kSpectrumFramesPerSecond));
    // The last frame is used because by then the transform window holds nothing but the tone.
    const SpectrumAnalysis& frame = frames.back();
    const int own = SpectrumAnalyser::PositionOf(c.hz);
    ASSERT_GE(own, 0);
    EXPECT_NEAR(Loudest(frame), own, 1);
    // The tone's own position must reach at least nine tenths of kSpectrumMaxValue, whatever the
    // amplitude.
    EXPECT_GE(frame.values[static_cast<size_t>(own)], kSpectrumMaxValue * 9 / 10);
    EXPECT_GT(frame.level, 200);
    // Near: within a quarter of the frequency or four bins of the transform.
    const double margin = 4.0 * c.rate / static_cast<double>(analyser.FftSize());
    for (size_t p = 0; p < kSpectrumFrameLength; ++p) {
      const double low = SpectrumAnalyser::PositionLowHz(p), high = SpectrumAnalyser::PositionHighHz(p);
      // A position counts as near when the tone lies inside its edges widened by the larger of 25%
      // and the margin. For example, low 800 and high 1000 with a 20 Hz margin accept 640 to 1250
      // Hz.
      const bool near = std::min(low / 1.25, low - margin) <= c.hz && c.hz <= std::max(high * 1.25, high + margin);
      if (!near) {
        // This loop runs to kSpectrumFrameLength, so the positions past the used ones must stay
        // quiet too.
        EXPECT_LE(frame.values[p], kSpectrumMaxValue / 20) << "position " << p;
      }
    }
  }
}

TEST(SpectrumAnalyserTest, ASweepMovesThePeakUpThroughThePositions) {
  constexpr int kRate = 48000;
  constexpr double kFrom = 40, kTo = 12000, kSeconds = 4;
  std::vector<float> samples(static_cast<size_t>(kRate * kSeconds));
  // k is chosen so the instantaneous frequency kFrom * exp(k t) reaches kTo at kSeconds; the phase
  // below is its integral, kFrom * (exp(k t) - 1) / k.
  const double k = std::log(kTo / kFrom) / kSeconds;
  for (size_t n = 0; n < samples.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    samples[n] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * kFrom * (std::exp(k * t) - 1) / k));
  }
  SpectrumAnalyser analyser(kRate);
  const std::vector<SpectrumAnalysis> frames = Analyse(analyser, samples);
  ASSERT_EQ(frames.size(), static_cast<size_t>(kSeconds * kSpectrumFramesPerSecond));

  std::vector<int> peaks;
  // Frames before index 3 are skipped.
  for (size_t i = 3; i < frames.size(); ++i) peaks.push_back(Loudest(frames[i]));  // once the window is full
  EXPECT_LE(peaks.front(), SpectrumAnalyser::PositionOf(60));
  EXPECT_GE(peaks.back(), SpectrumAnalyser::PositionOf(9000));
  // The peak may stay put between frames but must never move down.
  for (size_t i = 1; i < peaks.size(); ++i) EXPECT_GE(peaks[i], peaks[i - 1]) << "frame " << i + 3;
  // More than 60 distinct peak positions shows the sweep passes through many sub-bands rather than
  // jumping between a few.
  EXPECT_GT(std::set<int>(peaks.begin(), peaks.end()).size(), 60u);
}

TEST(SpectrumAnalyserTest, ClippingNoiseSpreadsWithinTheClamp) {
  std::mt19937 random(7);
  // With the NaN, infinities and float max added below, this checks that invalid input still
  // yields bounded values.
  std::uniform_real_distribution<float> noise(-4.0f, 4.0f);  // far past full scale
  std::vector<float> samples(2 * 48000);
  for (float& s : samples) s = noise(random);
  samples[100] = std::numeric_limits<float>::quiet_NaN();
  samples[2000] = std::numeric_limits<float>::infinity();
  samples[40000] = -std::numeric_limits<float>::infinity();
  samples[50000] = std::numeric_limits<float>::max();

  SpectrumAnalyser analyser(48000);
  // 96000 interleaved stereo samples are 48000 frames, one second at 48 kHz, hence one second's
  // worth of frames.
  const std::vector<SpectrumAnalysis> frames = Analyse(analyser, samples, 2);
  ASSERT_EQ(frames.size(), static_cast<size_t>(kSpectrumFramesPerSecond));
  for (const SpectrumAnalysis& frame : frames) {
    std::set<int32_t> distinct;
    size_t lit = 0;
    for (size_t p = 0; p < kSpectrumFrameLength; ++p) {
      const int32_t v = frame.values[p];
      ASSERT_GE(v, 0);
      ASSERT_LE(v, kSpectrumMaxValue);
      // Positions from kSpectrumUsedPositions to the frame's end must be zero even under this
      // input.
      if (p >= kSpectrumUsedPositions) {
        ASSERT_EQ(v, 0);
      }
      distinct.insert(v);
      lit += v > 0;
    }
    // More than 100 lit positions and more than 30 distinct values mean the frame is neither
    // zeroed nor flattened at the clamp.
    EXPECT_GT(lit, 100u);
    EXPECT_GT(distinct.size(), 30u);
    EXPECT_GE(frame.level, 0);
    EXPECT_LE(frame.level, 255);
    EXPECT_LE(frame.bass, frame.level);
  }
  // The window's band means stay within the keyboard's scale of 0..2000.
  SpectrumProcessor window([](std::span<const int32_t>) {});
  for (const SpectrumAnalysis& frame : frames) {
    window.Process(frame.values);
    for (const int32_t mean : window.BandMeans()) ASSERT_LE(mean, 2000);
  }
}

// The reference rises at once and falls slowly: a quiet passage after a loud
// one starts low and comes up; Reset forgets the loud one.
TEST(SpectrumAnalyserTest, GainFollowsTheLoudnessSlowlyDownward) {
  SpectrumAnalyser analyser(48000);
  const int own = SpectrumAnalyser::PositionOf(1000);
  // A full-scale tone first sets the reference high.
  Analyse(analyser, Tone(48000, 1000, 1.0, 1.0));
  const std::vector<SpectrumAnalysis> quiet = Analyse(analyser, Tone(48000, 1000, 10.0, 0.01));  // 40 dB down
  const auto value = [&](size_t frame) { return quiet[frame].values[static_cast<size_t>(own)]; };
  // Five frames into the quiet tone the reference still reflects the loud one, so the tone's
  // position stays well below the maximum.
  EXPECT_LT(value(5), 400);
  // After four seconds the reference has dropped, so the same quiet tone reads higher.
  EXPECT_GT(value(4 * kSpectrumFramesPerSecond), value(5));
  EXPECT_EQ(value(quiet.size() - 1), kSpectrumMaxValue);

  Analyse(analyser, Tone(48000, 1000, 1.0, 1.0));
  // After Reset the loud history is gone: half a second of the quiet tone is enough to reach
  // kSpectrumMaxValue.
  analyser.Reset();
  const std::vector<SpectrumAnalysis> fresh = Analyse(analyser, Tone(48000, 1000, 0.5, 0.01));
  EXPECT_EQ(fresh.back().values[static_cast<size_t>(own)], kSpectrumMaxValue);
}

TEST(SpectrumAnalyserTest, BassHitsAreBeatsASteadyToneIsNot) {
  constexpr int kRate = 48000;
  // A quiet steady 1 kHz background runs under the thumps and must produce no beats of its own.
  std::vector<float> samples = Tone(kRate, 1000, 4.0, 0.05);
  for (int hit = 0; hit < 8; ++hit) {  // a 60 Hz thump every half second
    // Each thump starts a tenth of a second after its half-second mark; the last starts at 7 *
    // 24000 + 4800 = 172800 and ends at 177600, inside the 192000 samples.
    const size_t start = static_cast<size_t>(hit) * kRate / 2 + kRate / 10;
    for (size_t n = 0; n < kRate / 10; ++n) {
      const double t = static_cast<double>(n) / kRate;
      // The envelope exp(-30 t) falls to about e^-3 of 0.8, near 0.04, by the end of the tenth of
      // a second.
      samples[start + n] += static_cast<float>(0.8 * std::exp(-t * 30) * std::sin(2 * std::numbers::pi * 60 * t));
    }
  }
  SpectrumAnalyser analyser(kRate);
  const std::vector<SpectrumAnalysis> frames = Analyse(analyser, samples);
  const auto beats = std::count_if(frames.begin(), frames.end(), [](const SpectrumAnalysis& f) { return f.beat; });
  // Exactly one beat per thump and none from the background.
  EXPECT_EQ(beats, 8);

  // Its onset may count as one; after that a steady bass is no beat.
  SpectrumAnalyser steady(kRate);
  const std::vector<SpectrumAnalysis> tone = Analyse(steady, Tone(kRate, 80, 3.0, 0.5));
  // The first third of a second is skipped, which gives the onset its one allowed beat.
  for (size_t i = kSpectrumFramesPerSecond / 3; i < tone.size(); ++i) EXPECT_FALSE(tone[i].beat) << "frame " << i;
}

// The light parameters answer within the frame a sound falls in: a hit
// late in a frame already lights that frame, though the transform's long
// window has hardly seen it; an offset and the treble are not bass.
TEST(SpectrumAnalyserTest, LoudnessCountsASoundInTheFrameItFallsIn) {
  constexpr int kRate = 48000;
  // kFrame is the number of samples per frame at this rate.
  constexpr size_t kFrame = kRate / kSpectrumFramesPerSecond;
  std::vector<float> samples(kFrame * 20, 0.0f);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> noise(-0.8f, 0.8f);
  // The burst is kRate / 200 samples, 5 ms, starting three quarters of the way into frame 10, so
  // it ends inside that frame.
  const size_t hit = kFrame * 10 + kFrame * 3 / 4;  // the last quarter of frame 10
  for (size_t n = hit; n < hit + kRate / 200; ++n) samples[n] = noise(random);
  SpectrumAnalyser analyser(kRate);
  const std::vector<SpectrumAnalysis> frames = Analyse(analyser, samples);
  ASSERT_EQ(frames.size(), 20u);
  // Frame 9 must see nothing, frame 10 must already be loud, and two frames later the level must
  // have almost fallen away.
  EXPECT_EQ(frames[9].level, 0);
  EXPECT_GT(frames[10].level, 200);
  EXPECT_LT(frames[12].level, 20);

  const struct {
    const char* sound;
    std::vector<float> samples;
    int minBass, maxBass;
  } cases[] = {
      {"60 Hz", Tone(kRate, 60, 1.0, 0.5), 200, 255},
      {"2 kHz", Tone(kRate, 2000, 1.0, 0.5), 0, 5},
  };
  for (const auto& c : cases) {
    SpectrumAnalyser tone(kRate);
    const SpectrumAnalysis last = Analyse(tone, c.samples).back();
    EXPECT_GT(last.level, 200) << c.sound;
    EXPECT_GE(last.bass, c.minBass) << c.sound;
    EXPECT_LE(last.bass, c.maxBass) << c.sound;
  }
  SpectrumAnalyser offset(kRate);
  // A constant offset of 0.5 carries no sound, so the level must stay 0.
  const std::vector<SpectrumAnalysis> steady = Analyse(offset, std::vector<float>(kRate, 0.5f));
  EXPECT_EQ(steady.back().level, 0);
}

TEST(SpectrumAnalyserTest, LayoutCoversTheRangeWithoutGaps) {
  EXPECT_DOUBLE_EQ(SpectrumAnalyser::PositionLowHz(0), kSpectrumLowHz);
  EXPECT_NEAR(SpectrumAnalyser::PositionHighHz(123), kSpectrumHighHz, 1e-6);
  // Position 5b + k with k < 4 is a sub-band of band b; after 5b + 3 the next sub-band is 5b + 5.
  for (size_t b = 0; b < kSpectrumBandCount; ++b) {
    for (size_t k = 0; k < 4; ++k) {
      const size_t p = 5 * b + k;
      const size_t next = k < 3 ? p + 1 : p + 2;  // skip the whole band at 5b + 4
      if (next < kSpectrumUsedPositions) {
        // The upper edge of each sub-band equals the lower edge of the next, so no frequency falls
        // between them.
        EXPECT_DOUBLE_EQ(SpectrumAnalyser::PositionHighHz(p), SpectrumAnalyser::PositionLowHz(next));
      }
      // The geometric middle of a sub-band's edges must map back to that same position.
      const double middle = std::sqrt(SpectrumAnalyser::PositionLowHz(p) * SpectrumAnalyser::PositionHighHz(p));
      EXPECT_EQ(SpectrumAnalyser::PositionOf(middle), static_cast<int>(p));
    }
    EXPECT_DOUBLE_EQ(SpectrumAnalyser::PositionLowHz(5 * b + 4), SpectrumAnalyser::PositionLowHz(5 * b));
    EXPECT_DOUBLE_EQ(SpectrumAnalyser::PositionHighHz(5 * b + 4), SpectrumAnalyser::PositionHighHz(5 * b + 3));
  }
  // Outside the covered range PositionOf gives -1, and a position past the used ones has an upper
  // edge of 0.
  EXPECT_EQ(SpectrumAnalyser::PositionOf(19.9), -1);
  EXPECT_EQ(SpectrumAnalyser::PositionOf(16000), -1);
  EXPECT_EQ(SpectrumAnalyser::PositionHighHz(125), 0.0);
}

TEST(SpectrumAnalyserTest, RefusesRatesItCannotServe) {
  // The braces build a temporary inside the macro; zero, negative rates and rates just outside
  // 8000 to 192000 must throw std::invalid_argument.
  for (const int rate : {0, 7999, 192001, -48000}) EXPECT_THROW(SpectrumAnalyser{rate}, std::invalid_argument) << rate;
}

}  // namespace
}  // namespace tr40
