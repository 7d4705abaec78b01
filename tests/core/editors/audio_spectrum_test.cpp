/*
 * Checks SpectrumProcessor, which turns frames of int32 samples into 25 band values and passes the
 * bands of every third counted frame to a callback. As the expected numbers show, band b reads
 * positions 5b to 5b+3. Each new band value is (old value + sum of absolute changes from the
 * stored frame) / 4, computed in unsigned 32-bit arithmetic. A short frame overwrites only the
 * start of the stored frame.
 */
#include "core/editors/audio_spectrum.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace tr40 {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A frame of `length` values, zero but where `values` says otherwise.
std::vector<int32_t> Frame(std::initializer_list<std::pair<size_t, int32_t>> values, size_t length = 500) {
  std::vector<int32_t> frame(length, 0);
  for (const auto& [index, value] : values) frame[index] = value;
  return frame;
}

std::array<int32_t, kSpectrumBandCount> Bands(std::initializer_list<std::pair<size_t, int32_t>> values) {
  std::array<int32_t, kSpectrumBandCount> bands{};
  for (const auto& [band, value] : values) bands[band] = value;
  return bands;
}

TEST(SpectrumProcessorTest, FramesBecomeBandsAndEveryThirdReachesTheKeyboard) {
  std::vector<std::vector<int32_t>> fed;
  SpectrumProcessor processor(
      [&fed](std::span<const int32_t> values) { fed.emplace_back(values.begin(), values.end()); });

  // Applied in order: each step starts from the state the one before left.
  std::vector<int32_t> first = {4, 8, 12, 16, 1000, -1, -1, -1, -1};  // bands 0 and 1; position 4 is not looked at
  first.resize(kSpectrumFrameLength, 0);
  for (size_t i = 120; i < 124; ++i) first[i] = 1;  // band 24
  first[125] = first[499] = 1000;                   // no band looks this far
  // Traced: after the first frame, band 0 is (4+8+12+16)/4 = 10. The same frame again gives 10/4 =
  // 2. The short frame {100, 0} changes position 0 by 96 and position 1 by 8, giving (2+96+8)/4 =
  // 26. In the last step position 10 moves from INT32_MIN to INT32_MAX, a change of 2^32 - 1, and
  // 2^29 plus that change wraps to 2^29 - 1.
  const struct {
    const char* what;
    std::vector<int32_t> frame;
    std::array<int32_t, kSpectrumBandCount> bands;
    bool feeds;
  } steps[] = {
      {"first frame: the change from silence", first, Bands({{0, 10}, {1, 1}, {24, 1}}), false},
      {"same frame: no change, a band keeps a quarter", first, Bands({{0, 2}}), false},
      {"empty frame changes nothing and is not counted", {}, Bands({{0, 2}}), false},
      {"short frame replaces only its first values", {100, 0}, Bands({{0, (2 + 96 + 8) / 4}}), true},
      {"the values a short frame left keep counting", Frame({}),
       Bands({{0, (26 + 100 + 12 + 16) / 4}, {1, 1}, {24, 1}}), false},
      {"a frame longer than 500 is cut", Frame({{0, 8}, {500, 5}, {599, 5}}, 600), Bands({{0, (38 + 8) / 4}}), false},
      {"changes are unsigned 32-bit values", Frame({{0, 8}, {10, kMin}}), Bands({{0, 11 / 4}, {2, 1 << 29}}), true},
      {"and their sum wraps at 32 bits", Frame({{0, 8}, {10, kMax}}), Bands({{2, ((1 << 29) - 1) / 4}}), false},
  };

  size_t expectedFeeds = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    processor.Process(step.frame);
    EXPECT_EQ(processor.BandMeans(), step.bands);
    if (step.feeds) ++expectedFeeds;
    ASSERT_EQ(fed.size(), expectedFeeds);
    if (step.feeds) {
      // The keyboard's list: the 25 bands, then zeros up to 500 values.
      std::vector<int32_t> expected(kSpectrumFrameLength, 0);
      std::copy(step.bands.begin(), step.bands.end(), expected.begin());
      EXPECT_EQ(fed.back(), expected);
    }
  }
}

TEST(SpectrumProcessorTest, NothingReachesTheKeyboardBeforeTheThirdFrame) {
  int feeds = 0;
  SpectrumProcessor processor([&feeds](std::span<const int32_t>) { ++feeds; });
  const auto frame = Frame({{0, 40}});
  // Seven frames give 0, 0, 1, 1, 1, 2, 2 calls; the first call waits until three frames have been
  // processed.
  for (int i = 1; i <= 7; ++i) {
    processor.Process(frame);
    EXPECT_EQ(feeds, i / 3) << "after frame " << i;
  }
}

}  // namespace
}  // namespace tr40
