/*
 * Parses a RIFF/WAVE header through a read-at callback, so the same checks serve an in-memory
 * buffer and an open file. It also decodes 16-bit PCM or 32-bit float sample bytes to floats.
 * ParseWavHeader walks the chunks after the 12-byte RIFF header and accepts exactly one fmt chunk,
 * checked by ReadFormat. It stops at the first data chunk that follows it and returns either the
 * info or a refusal reason. WavFile::Open runs the parse over its stream; Read then decodes whole
 * frames from the stored data offset, tracking its position in frames.
 */
#include "core/audio/wav_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace tr40 {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMinRate = 8000;
constexpr uint32_t kMaxRate = 192000;
// The GUID of an extensible format, after its first two bytes (the tag).
constexpr std::array<uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The bytes 0x34, 0x12 give 0x1234.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

WavHeader Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

// Four lowercase hex digits with a prefix, so 2 gives "0x0002".
std::string Hex16(uint16_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

// The fmt chunk's body, checked. Fills format, channels and rate.
std::string ReadFormat(const std::vector<uint8_t>& fmt, WavInfo& info) {
  // The first 16 bytes hold the fields common to every fmt chunk.
  if (fmt.size() < 16) return "truncated header: the fmt chunk is too short";
  uint16_t tag = Le16(&fmt[0]);
  const uint16_t channels = Le16(&fmt[2]);
  const uint32_t rate = Le32(&fmt[4]);
  const uint32_t byteRate = Le32(&fmt[8]);
  const uint16_t blockAlign = Le16(&fmt[12]);
  const uint16_t bits = Le16(&fmt[14]);
  // For the extensible form, the extension size at 16 must be at least 22, the valid bits sit at
  // 18 and the real tag is the sub-format's first two bytes at 24.
  if (tag == kFormatExtensible) {
    if (fmt.size() < 40 || Le16(&fmt[16]) < 22) return "truncated header: the extensible fmt chunk is too short";
    const uint16_t validBits = Le16(&fmt[18]);
    if (!std::equal(kGuidTail.begin(), kGuidTail.end(), fmt.begin() + 26)) {
      return "unsupported sample format: unknown extensible sub-format";
    }
    tag = Le16(&fmt[24]);
    // A valid-bits value of 0 is taken to mean all bits are valid.
    if (validBits != 0 && validBits != bits) {
      return "unsupported sample format: " + std::to_string(validBits) + " valid bits in " + std::to_string(bits);
    }
  }
  if (tag == kFormatPcm && bits == 16) {
    info.format = WavSampleFormat::Pcm16;
  } else if (tag == kFormatFloat && bits == 32) {
    info.format = WavSampleFormat::Float32;
  } else if (tag == kFormatPcm || tag == kFormatFloat) {
    return "unsupported sample format: " + std::to_string(bits) + "-bit " + (tag == kFormatPcm ? "PCM" : "float") +
           " (16-bit PCM and 32-bit float are played)";
  } else {
    return "unsupported sample format: format tag " + Hex16(tag) + " is not PCM";
  }
  if (channels != 1 && channels != 2) {
    return "unsupported channel count " + std::to_string(channels) + " (mono and stereo are played)";
  }
  if (rate < kMinRate || rate > kMaxRate) {
    return "unsupported sample rate " + std::to_string(rate) + " Hz (8000 to 192000 Hz are played)";
  }
  info.channels = channels;
  info.sampleRate = rate;
  // With a block align of 4 at 48000 Hz, the byte rate must be 192000.
  if (blockAlign != info.BytesPerFrame() || byteRate != rate * blockAlign) {
    return "inconsistent fmt chunk: block align " + std::to_string(blockAlign) + ", byte rate " +
           std::to_string(byteRate);
  }
  // An empty string means the format is accepted.
  return {};
}

}  // namespace

WavHeader ParseWavHeader(const WavReadAt& readAt, uint64_t fileSize) {
  std::array<uint8_t, 12> riff{};
  // Reads fewer than 12 bytes when the file is shorter.
  const size_t got = readAt(0, std::span(riff).first(static_cast<size_t>(std::min<uint64_t>(fileSize, riff.size()))));
  // Testing the magic first reports a short file that is not RIFF as not RIFF, rather than as
  // truncated.
  if (got < 4 || std::memcmp(riff.data(), "RIFF", 4) != 0) return Refuse("not a RIFF/WAVE file");
  if (got < riff.size()) return Refuse("truncated header");
  if (std::memcmp(riff.data() + 8, "WAVE", 4) != 0) return Refuse("not a RIFF/WAVE file");

  WavInfo info;
  bool haveFormat = false;
  uint64_t offset = riff.size();
  while (true) {
    std::array<uint8_t, 8> chunk{};
    // Every chunk starts with 8 bytes: a four-letter id and a little-endian size.
    if (offset + chunk.size() > fileSize || readAt(offset, chunk) != chunk.size()) {
      return Refuse(haveFormat ? "truncated header: no data chunk" : "truncated header: no fmt chunk");
    }
    const uint32_t size = Le32(&chunk[4]);
    const uint64_t body = offset + chunk.size();
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
      if (haveFormat) return Refuse("more than one fmt chunk");
      if (body + size > fileSize) return Refuse("truncated header: the fmt chunk is cut off");
      // The cap bounds the buffer that is allocated from the size field.
      if (size > 1024) return Refuse("malformed fmt chunk of " + std::to_string(size) + " bytes");
      std::vector<uint8_t> fmt(size);
      if (readAt(body, fmt) != fmt.size()) return Refuse("truncated header: the fmt chunk is cut off");
      if (std::string why = ReadFormat(fmt, info); !why.empty()) return Refuse(std::move(why));
      haveFormat = true;
    } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
      // Without fmt the frame size is unknown, so the data cannot be checked.
      if (!haveFormat) return Refuse("the data chunk comes before the fmt chunk");
      if (body + size > fileSize) {
        return Refuse("truncated data: the data chunk announces " + std::to_string(size) + " bytes, the file holds " +
                      std::to_string(fileSize - body));
      }
      if (size % info.BytesPerFrame() != 0) return Refuse("truncated data: the data ends inside a sample frame");
      if (size == 0) return Refuse("no samples");
      info.dataOffset = body;
      // 192000 data bytes at 4 bytes a frame give 48000 frames.
      info.frameCount = size / info.BytesPerFrame();
      return {info, {}};
    }
    // A 9-byte chunk at offset 12 puts the next one at 12 + 8 + 9 + 1 = 30. Each step moves at
    // least 8 bytes, and the size check above ends the walk at the end of the file.
    offset = body + size + (size & 1u);  // chunks are padded to even sizes
  }
}

WavHeader ParseWavHeader(std::span<const uint8_t> file) {
  return ParseWavHeader(
      [file](uint64_t offset, std::span<uint8_t> into) -> size_t {
        // Short counts at the end of the span let the parser report truncation.
        if (offset >= file.size()) return 0;
        const size_t count = std::min<uint64_t>(into.size(), file.size() - offset);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
        return count;
      },
      file.size());
}

size_t DecodeWavSamples(WavSampleFormat format, std::span<const uint8_t> bytes, std::span<float> out) {
  if (format == WavSampleFormat::Pcm16) {
    const size_t count = std::min(bytes.size() / 2, out.size());
    for (size_t i = 0; i < count; ++i) {
      // -32768 maps to exactly -1.0; 32767 maps just under 1.0.
      out[i] = static_cast<float>(static_cast<int16_t>(Le16(&bytes[2 * i]))) / 32768.0f;
    }
    return count;
  }
  const size_t count = std::min(bytes.size() / 4, out.size());
  // Float samples are the little-endian bit pattern reinterpreted; values are not checked here.
  for (size_t i = 0; i < count; ++i) out[i] = std::bit_cast<float>(Le32(&bytes[4 * i]));
  return count;
}

bool WavFile::Open(const std::filesystem::path& path, std::string& error) {
  std::error_code code;
  const uintmax_t size = std::filesystem::file_size(path, code);
  file_.open(path, std::ios::binary);
  if (code || !file_) {
    // Both a failed size query and a failed open are reported here.
    error = "cannot open: " + (code ? code.message() : std::string("not readable"));
    return false;
  }
  const WavHeader header = ParseWavHeader(
      [this](uint64_t offset, std::span<uint8_t> into) -> size_t {
        // Clearing the stream's flags after an earlier short read lets seekg work again.
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(offset));
        file_.read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
        // gcount is the number of bytes actually read, so a short read reaches the parser as
        // truncation.
        return static_cast<size_t>(std::max<std::streamsize>(file_.gcount(), 0));
      },
      size);
  if (!header.info) {
    error = header.error;
    return false;
  }
  info_ = *header.info;
  position_ = 0;
  return true;
}

size_t WavFile::Read(size_t maxFrames, std::vector<float>& samples) {
  // The min guards against a position past the end.
  const uint64_t left = info_.frameCount - std::min(position_, info_.frameCount);
  const auto frames = static_cast<size_t>(std::min<uint64_t>(maxFrames, left));
  // samples is emptied even when nothing is read.
  samples.clear();
  if (frames == 0 || !file_.is_open()) return 0;
  bytes_.resize(frames * info_.BytesPerFrame());
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(info_.dataOffset + position_ * info_.BytesPerFrame()));
  file_.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  // If the file is shorter than the header claims, got rounds down to whole frames.
  const auto got = static_cast<size_t>(std::max<std::streamsize>(file_.gcount(), 0)) / info_.BytesPerFrame();
  samples.resize(got * info_.channels);
  DecodeWavSamples(info_.format, std::span(bytes_).first(got * info_.BytesPerFrame()), samples);
  // The position advances only by the frames actually read.
  position_ += got;
  return got;
}

}  // namespace tr40
