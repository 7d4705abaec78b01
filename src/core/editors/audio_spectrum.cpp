#include "core/editors/audio_spectrum.h"

#include <algorithm>
#include <utility>

namespace tr40 {
namespace {

// |a - b| as the 32-bit unsigned value it is: exact for any two signed
// 32-bit values, where a signed subtraction could overflow.
uint32_t Change(int32_t a, int32_t b) {
  const auto ua = static_cast<uint32_t>(a);
  const auto ub = static_cast<uint32_t>(b);
  return a >= b ? ua - ub : ub - ua;
}

}  // namespace

SpectrumProcessor::SpectrumProcessor(BandSink sink) : sink_(std::move(sink)) {}

void SpectrumProcessor::Process(std::span<const int32_t> frame) {
  if (frame.empty()) return;
  std::copy_n(frame.begin(), std::min(frame.size(), frame_.size()), frame_.begin());

  ++frameCounter_;
  std::array<uint32_t, kSpectrumFrameLength> changes{};
  for (size_t i = 0; i < frame_.size(); ++i) changes[i] = Change(frame_[i], previous_[i]);
  previous_ = frame_;

  for (size_t b = 0; b < kSpectrumBandCount; ++b) {
    // Unsigned and wrapping like the 32-bit sum it is.
    uint32_t sum = static_cast<uint32_t>(bandMeans_[b]);
    for (size_t k = 0; k < 4; ++k) sum += changes[5 * b + k];
    bandMeans_[b] = static_cast<int32_t>(sum / 4);
  }

  if (frameCounter_ >= kSpectrumFramesPerUpdate) {
    frameCounter_ = 0;
    std::array<int32_t, kSpectrumFrameLength> update{};
    std::copy(bandMeans_.begin(), bandMeans_.end(), update.begin());
    if (sink_) sink_(update);
  }
}

}  // namespace tr40
