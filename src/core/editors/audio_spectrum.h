#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace tr40 {

// The recorder program sends the sound it hears as frames of 500 spectrum
// values. The window turns them into 25 band values for the keyboard's
// audio lighting, and hands the keyboard one update for every third frame.
inline constexpr size_t kSpectrumFrameLength = 500;
inline constexpr size_t kSpectrumBandCount = 25;
inline constexpr int kSpectrumFramesPerUpdate = 3;

class SpectrumProcessor {
 public:
  // Receives kSpectrumFrameLength values: the band values followed by zeros,
  // the list the keyboard's FeedAudioSpectrum takes.
  using BandSink = std::function<void(std::span<const int32_t> values)>;

  explicit SpectrumProcessor(BandSink sink);

  // One frame from the recorder. A frame shorter than 500 values replaces
  // only the first values of the last one (the rest keep theirs and so count
  // as unchanged); a longer one is cut at 500; an empty one changes nothing.
  //
  // Each band b follows how much positions 5b to 5b + 3 moved since the last
  // frame: band = (band + the four changes) / 4 in unsigned arithmetic, so a
  // band keeps a quarter of its past. Positions 5b + 4 and 125 onwards are
  // not looked at.
  void Process(std::span<const int32_t> frame);

  const std::array<int32_t, kSpectrumBandCount>& BandMeans() const { return bandMeans_; }

 private:
  BandSink sink_;
  std::array<int32_t, kSpectrumFrameLength> frame_{};
  std::array<int32_t, kSpectrumFrameLength> previous_{};
  std::array<int32_t, kSpectrumBandCount> bandMeans_{};
  int frameCounter_ = 0;
};

}  // namespace tr40
