/*
 * Builds WAV files byte by byte in memory. Put16 and Put32 write little-endian integers, Chunk
 * wraps a body under a four-character id and a size, Format makes fmt bodies (plain or
 * extensible), Riff nests chunks under a RIFF header, and Pcm16 and Float32 encode samples.
 * ParseWavHeader is checked on files it must accept (rate, channels, format, frame count, data
 * offset) and, on files it must refuse, by the start of its one-line error. DecodeWavSamples is
 * checked on the bytes after dataOffset. WavFile is checked on a file written to a temporary
 * folder, read in pieces and rewound.
 */
#include "core/audio/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tr40 {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, uint32_t value) {
  // The low byte goes first; bits above 16 are dropped.
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(Bytes& out, uint32_t value) {
  // Low half, then high half: 0x12345678 becomes bytes 78 56 34 12.
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

Bytes Chunk(const char* id, const Bytes& body, std::optional<uint32_t> declared = std::nullopt) {
  Bytes out(id, id + 4);
  // declared overrides only the size field, never the body, so tests can claim more or fewer bytes
  // than are present.
  Put32(out, declared.value_or(static_cast<uint32_t>(body.size())));
  out.insert(out.end(), body.begin(), body.end());
  // An odd body gets a pad byte that the size field does not count, following the RIFF rule that
  // chunks start on even offsets.
  if (body.size() % 2 == 1) out.push_back(0);
  return out;
}

struct Format {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 48000;
  uint16_t bits = 16;
  int blockAlign = -1;        // -1: as it should be
  int extensibleSubTag = -1;  // >= 0: WAVE_FORMAT_EXTENSIBLE with this sub-format
  Bytes Body() const {
    Bytes out;
    // The default alignment is bytes per frame, for example 2 channels of 16 bits give 4.
    const uint32_t align = blockAlign >= 0 ? static_cast<uint32_t>(blockAlign) : channels * bits / 8u;
    // When extensible, the tag field holds 0xFFFE and the real format moves to the sub-format
    // field written below.
    Put16(out, extensibleSubTag >= 0 ? 0xFFFE : tag);
    Put16(out, channels);
    Put32(out, rate);
    // The byte rate field is rate * align, so a wrong blockAlign also makes this field disagree.
    Put32(out, rate * align);
    Put16(out, align);
    Put16(out, bits);
    if (extensibleSubTag >= 0) {
      // 22 is the size of the extension that follows, then the valid bits and a channel mask.
      Put16(out, 22);
      Put16(out, bits);
      Put32(out, 3);  // channel mask
      Put16(out, static_cast<uint16_t>(extensibleSubTag));
      const uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
      out.insert(out.end(), std::begin(tail), std::end(tail));
    }
    return out;
  }
};

Bytes Riff(const std::vector<Bytes>& chunks, const char* kind = "WAVE") {
  // The form type comes first in the body; passing something other than WAVE makes a file the
  // parser must refuse.
  Bytes body(kind, kind + 4);
  for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
  return Chunk("RIFF", body);
}

Bytes Pcm16(std::initializer_list<int16_t> samples) {
  Bytes out;
  // The cast keeps the two's-complement bits, so -32768 becomes 0x8000 and is written as 00 80.
  for (const int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

Bytes Float32(std::initializer_list<float> samples) {
  Bytes out;
  for (const float s : samples) {
    uint32_t bits = 0;
    // memcpy copies the float's bit pattern, which is then written little-endian like any 32-bit
    // value.
    std::memcpy(&bits, &s, 4);
    Put32(out, bits);
  }
  return out;
}

TEST(WavReaderTest, ReadsTheFormatsItPlays) {
  const struct {
    const char* name;
    Bytes file;
    uint32_t rate;
    uint16_t channels;
    WavSampleFormat format;
    std::vector<float> samples;
  } cases[] = {
      {"16-bit mono 8 kHz",
       Riff({Chunk("fmt ", Format{.rate = 8000}.Body()), Chunk("data", Pcm16({0, 16384, -32768, 32767}))}),
       8000,
       1,
       WavSampleFormat::Pcm16,
       {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
      {"16-bit stereo 44.1 kHz after other chunks",
       Riff({Chunk("LIST", Bytes(7, 'x')), Chunk("fmt ", Format{.channels = 2, .rate = 44100}.Body()),
             Chunk("fact", Bytes(4, 0)), Chunk("data", Pcm16({-16384, 8192}))}),
       44100,
       2,
       WavSampleFormat::Pcm16,
       {-0.5f, 0.25f}},
      {"float mono 192 kHz",
       Riff({Chunk("fmt ", Format{.tag = 3, .rate = 192000, .bits = 32}.Body()),
             Chunk("data", Float32({0.25f, -2.0f}))}),
       192000,
       1,
       WavSampleFormat::Float32,
       {0.25f, -2.0f}},
      {"extensible 16-bit stereo",
       Riff({Chunk("fmt ", Format{.channels = 2, .extensibleSubTag = 1}.Body()), Chunk("data", Pcm16({1, 2}))}),
       48000,
       2,
       WavSampleFormat::Pcm16,
       {1 / 32768.0f, 2 / 32768.0f}},
      {"extensible float",
       Riff({Chunk("fmt ", Format{.bits = 32, .extensibleSubTag = 3}.Body()), Chunk("data", Float32({1.0f}))}),
       48000,
       1,
       WavSampleFormat::Float32,
       {1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WavHeader header = ParseWavHeader(c.file);
    ASSERT_TRUE(header.info) << header.error;
    EXPECT_EQ(header.info->sampleRate, c.rate);
    EXPECT_EQ(header.info->channels, c.channels);
    EXPECT_EQ(header.info->format, c.format);
    // frameCount counts frames, not samples: two stereo samples make one frame.
    EXPECT_EQ(header.info->frameCount, c.samples.size() / c.channels);
    std::vector<float> decoded(c.samples.size());
    // The call returns how many samples it wrote, which must fill the buffer exactly.
    EXPECT_EQ(DecodeWavSamples(c.format, std::span(c.file).subspan(header.info->dataOffset), decoded), decoded.size());
    EXPECT_EQ(decoded, c.samples);
  }
}

TEST(WavReaderTest, RefusesWhatItCannotPlay) {
  const Bytes fmt = Chunk("fmt ", Format{}.Body());
  const Bytes data = Chunk("data", Pcm16({1, 2, 3}));
  Bytes cutData = Riff({fmt, data});
  // Dropping the last byte leaves the data chunk one byte shorter than its declared 6.
  cutData.resize(cutData.size() - 1);
  Bytes cutFmt = Riff({fmt});
  // Dropping 6 bytes cuts into the 16-byte fmt body, so fmt itself is incomplete.
  cutFmt.resize(cutFmt.size() - 6);
  const struct {
    const char* name;
    Bytes file;
    const char* error;  // the start of the reason
  } cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"big-endian RIFX",
       [] {
         Bytes b = Riff({});
         // Byte 3 changes the RIFF id to RIFX.
         b[3] = 'X';
         return b;
       }(),
       "not a RIFF/WAVE file"},
      {"not WAVE", Riff({fmt, data}, "AVI "), "not a RIFF/WAVE file"},
      {"header cut at 8 bytes", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}, "truncated header"},
      {"no fmt chunk", Riff({data}), "the data chunk comes before the fmt chunk"},
      {"fmt and no data", Riff({fmt}), "truncated header: no data chunk"},
      {"nothing after WAVE", Riff({}), "truncated header: no fmt chunk"},
      {"fmt chunk cut off", cutFmt, "truncated header"},
      {"fmt chunk too short", Riff({Chunk("fmt ", Bytes(14, 0)), data}), "truncated header"},
      {"8-bit PCM", Riff({Chunk("fmt ", Format{.bits = 8}.Body()), data}), "unsupported sample format: 8-bit PCM"},
      {"24-bit PCM", Riff({Chunk("fmt ", Format{.bits = 24}.Body()), data}), "unsupported sample format: 24-bit PCM"},
      {"64-bit float", Riff({Chunk("fmt ", Format{.tag = 3, .bits = 64}.Body()), data}),
       "unsupported sample format: 64-bit float"},
      {"ADPCM", Riff({Chunk("fmt ", Format{.tag = 2}.Body()), data}), "unsupported sample format: format tag 0x0002"},
      {"extensible A-law", Riff({Chunk("fmt ", Format{.extensibleSubTag = 6}.Body()), data}),
       "unsupported sample format"},
      {"three channels", Riff({Chunk("fmt ", Format{.channels = 3}.Body()), data}), "unsupported channel count 3"},
      {"no channels", Riff({Chunk("fmt ", Format{.channels = 0}.Body()), data}), "unsupported channel count 0"},
      {"4 kHz", Riff({Chunk("fmt ", Format{.rate = 4000}.Body()), data}), "unsupported sample rate 4000 Hz"},
      {"384 kHz", Riff({Chunk("fmt ", Format{.rate = 384000}.Body()), data}), "unsupported sample rate 384000 Hz"},
      {"wrong block align", Riff({Chunk("fmt ", Format{.blockAlign = 4}.Body()), data}), "inconsistent fmt chunk"},
      {"data cut off", cutData, "truncated data"},
      {"streamed data size", Riff({fmt, Chunk("data", Pcm16({1}), 0xFFFFFFFF)}), "truncated data"},
      {"half a stereo frame", Riff({Chunk("fmt ", Format{.channels = 2}.Body()), Chunk("data", Pcm16({1, 2, 3}))}),
       "truncated data"},
      {"no samples", Riff({fmt, Chunk("data", {})}), "no samples"},
      {"chunk past the end", Riff({fmt, Chunk("LIST", Bytes(4, 0), 1000)}), "truncated header: no data chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WavHeader header = ParseWavHeader(c.file);
    EXPECT_FALSE(header.info);
    // rfind at position 0 checks that the error starts with the expected text.
    EXPECT_EQ(header.error.rfind(c.error, 0), 0u) << header.error;
    EXPECT_EQ(header.error.find('\n'), std::string::npos);
  }
}

TEST(WavReaderTest, FileReadsInPiecesAndRewinds) {
  test::TempDir dir;
  const auto path = dir.path() / "x.wav";
  {
    const Bytes file =
        Riff({Chunk("fmt ", Format{.channels = 2}.Body()), Chunk("data", Pcm16({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}))});
    // The temporary stream is destroyed at the end of the block, so the file is closed and
    // complete before Open.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  WavFile wav;
  std::string error;
  ASSERT_TRUE(wav.Open(path, error)) << error;
  EXPECT_EQ(wav.Info().frameCount, 5u);
  std::vector<float> samples;
  // Read takes a frame count and returns frames read; samples holds the six interleaved values,
  // and index 5 is the sixth sample, 5.
  EXPECT_EQ(wav.Read(3, samples), 3u);
  EXPECT_EQ(samples.size(), 6u);
  EXPECT_EQ(samples[5], 5 / 32768.0f);
  // Only two frames remain, so the request for 3 returns 2, and samples now ends with the last
  // value, 9.
  EXPECT_EQ(wav.Read(3, samples), 2u);
  EXPECT_EQ(samples.back(), 9 / 32768.0f);
  // At the end Read returns 0 and leaves samples empty, so each call replaces the vector's
  // contents.
  EXPECT_EQ(wav.Read(3, samples), 0u);
  EXPECT_TRUE(samples.empty());
  // Rewind goes back to the first frame, so a large request then returns all five.
  wav.Rewind();
  EXPECT_EQ(wav.Read(100, samples), 5u);
  EXPECT_EQ(samples.front(), 0.0f);

  WavFile missing;
  // A missing file makes Open fail with an error that starts with "cannot open".
  EXPECT_FALSE(missing.Open(dir.path() / "missing.wav", error));
  EXPECT_EQ(error.rfind("cannot open", 0), 0u) << error;
}

}  // namespace
}  // namespace tr40
