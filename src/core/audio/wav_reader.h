#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tr40 {

// WAV files the recorder can play instead of listening to the machine:
// RIFF/WAVE with 16-bit integer PCM or 32-bit float samples (plain or
// WAVE_FORMAT_EXTENSIBLE), one or two channels, 8 kHz to 192 kHz, and at
// least one whole sample frame. Anything else is refused with a reason.
enum class WavSampleFormat { Pcm16, Float32 };

struct WavInfo {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  WavSampleFormat format = WavSampleFormat::Pcm16;
  uint64_t dataOffset = 0;  // from the start of the file
  uint64_t frameCount = 0;  // sample frames (one sample per channel)

  size_t BytesPerFrame() const { return channels * (format == WavSampleFormat::Pcm16 ? 2u : 4u); }
};

struct WavHeader {
  std::optional<WavInfo> info;
  std::string error;  // why not, when info is empty: one line, no file name
};

// Reads up to into.size() bytes at `offset`; returns how many it got.
using WavReadAt = std::function<size_t(uint64_t offset, std::span<uint8_t> into)>;

// Walks the chunks of a file of `fileSize` bytes up to its "data" chunk.
// Chunks other than "fmt " and "data" are skipped; the data chunk must end
// within the file and hold whole sample frames.
WavHeader ParseWavHeader(const WavReadAt& readAt, uint64_t fileSize);
WavHeader ParseWavHeader(std::span<const uint8_t> file);

// Decodes whole sample frames of `format` from `bytes` into `out`
// (interleaved, -1..1). Returns the number of samples written: the smaller
// of what `bytes` holds and what `out` takes.
size_t DecodeWavSamples(WavSampleFormat format, std::span<const uint8_t> bytes, std::span<float> out);

// A WAV file read from the start to the end, sample frames at a time.
class WavFile {
 public:
  // False with `error` set ("cannot open: …", or a reason of ParseWavHeader).
  bool Open(const std::filesystem::path& path, std::string& error);
  const WavInfo& Info() const { return info_; }

  // Reads up to `maxFrames` sample frames from where the last read ended into
  // `samples` (replaced; interleaved floats). Returns the frames read: 0 at
  // the end of the data, or when the file can no longer be read.
  size_t Read(size_t maxFrames, std::vector<float>& samples);
  void Rewind() { position_ = 0; }

 private:
  std::ifstream file_;
  WavInfo info_;
  uint64_t position_ = 0;  // frames read
  std::vector<uint8_t> bytes_;
};

}  // namespace tr40
