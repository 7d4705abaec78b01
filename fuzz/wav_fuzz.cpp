// Feeds arbitrary bytes to the recorder's WAV reader as a file: it must
// accept or refuse with a reason, never crash, read past the data or hang;
// what it accepts is decoded and analysed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/audio/spectrum_analyser.h"
#include "core/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const tr40::WavHeader header = tr40::ParseWavHeader(file);
  if (!header.info) {
    if (header.error.empty()) __builtin_trap();
    return 0;
  }
  const tr40::WavInfo& info = *header.info;
  if (info.dataOffset + info.frameCount * info.BytesPerFrame() > size) __builtin_trap();
  std::vector<float> samples(static_cast<size_t>(std::min<uint64_t>(info.frameCount, 1u << 16)) * info.channels);
  tr40::DecodeWavSamples(info.format, file.subspan(static_cast<size_t>(info.dataOffset)), samples);
  static tr40::SpectrumAnalyser analyser(48000);  // planned once: a rate of its own is not what is fuzzed here
  analyser.Feed(samples, info.channels, [](const tr40::SpectrumAnalysis& frame) {
    for (const int32_t v : frame.values) {
      if (v < 0 || v > tr40::kSpectrumMaxValue) __builtin_trap();
    }
  });
  return 0;
}
