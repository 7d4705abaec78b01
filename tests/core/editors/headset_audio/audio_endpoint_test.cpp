/*
 * Checks how a playback and a recording endpoint are chosen from the listed ones, how a feature
 * list is read, and the helpers that turn property replies into text and numbers. Endpoints are
 * written as {id, kind, 0, active}, and active counts only when it is exactly 1.
 */
#include "core/editors/headset_audio/audio_endpoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/editors/headset_audio/property_text.h"

namespace tr40 {
namespace {

TEST(AudioEndpointTest, PlaybackByKindOrderRecordingByKindTwo) {
  struct Case {
    const char* label;
    std::vector<AudioEndpoint> playback;
    std::vector<AudioEndpoint> recording;
    std::optional<int32_t> playbackId;
    std::optional<int32_t> recordingId;
  };
  // Playback goes by kind: 1 ranks above 7, 7 above 4 and 12 above 4, while kind 3 and inactive
  // endpoints are never taken. Among equal kinds the first listed wins. Recording takes the first
  // kind-2 endpoint, active or not.
  const Case cases[] = {
      {"kind 7 listed before kind 1", {{1, 7, 0, 1}, {2, 1, 0, 1}}, {}, 2, std::nullopt},
      {"inactive kind 1 gives way to kind 12", {{1, 1, 0, 0}, {2, 4, 0, 1}, {3, 12, 0, 1}}, {}, 3, std::nullopt},
      {"kind 7 before kind 4", {{1, 4, 0, 1}, {2, 7, 0, 1}}, {}, 2, std::nullopt},
      {"first of a kind wins", {{1, 12, 0, 1}, {2, 12, 0, 1}}, {}, 1, std::nullopt},
      {"active means 1", {{1, 1, 0, 2}, {2, 4, 0, 1}}, {}, 2, std::nullopt},
      {"no usable kind", {{1, 3, 0, 1}, {2, 1, 0, 0}}, {}, std::nullopt, std::nullopt},
      {"recording kind 2, inactive too", {}, {{5, 3, 0, 1}, {6, 2, 0, 0}, {7, 2, 0, 1}}, std::nullopt, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const SelectedEndpoints selected = SelectAudioEndpoints(c.playback, c.recording);
    EXPECT_EQ(selected.playback ? std::optional(selected.playback->id) : std::nullopt, c.playbackId);
    EXPECT_EQ(selected.recording ? std::optional(selected.recording->id) : std::nullopt, c.recordingId);
  }
}

TEST(AudioEndpointTest, FeatureListKeepsItemsZeroFourAndSix) {
  struct Case {
    const char* text;
    std::optional<std::array<int32_t, 3>> kept;
  };
  // Items 0, 4 and 6 are kept and must be int32 numbers; spaces are allowed. Fewer than seven
  // items fail, and the items between the kept ones may be anything.
  const Case cases[] = {
      {"1,0,0,0,2,0,3", std::array<int32_t, 3>{1, 2, 3}},
      {"131072, 9, 9, 9, -4, 9, 7, 8, 9", std::array<int32_t, 3>{131072, -4, 7}},
      {"1,x,,y,2,z,3", std::array<int32_t, 3>{1, 2, 3}},  // only the kept items must be numbers
      {"1,0,0,0,2,0", std::nullopt},
      {"", std::nullopt},
      {"1,0,0,0,two,0,3", std::nullopt},
      {"1,0,0,0,2,0,99999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<AudioFeatures> features = ParseFeatureList(c.text);
    ASSERT_EQ(features.has_value(), c.kept.has_value());
    if (features) {
      EXPECT_EQ(features->values, *c.kept);
    }
  }
  // The voice-changer flag is looked for in item 0 only.
  EXPECT_TRUE(ParseFeatureList("131072,0,0,0,0,0,0")->Has(AudioFeatures::kMagicVoice));
  EXPECT_FALSE(ParseFeatureList("65536,0,0,0,131072,0,131072")->Has(AudioFeatures::kMagicVoice));
}

// Copies the reply into a zeroed 1024-byte buffer, so the bytes after it act as terminators.
std::vector<unsigned char> Buffer(const void* data, size_t size, size_t total = 1024) {
  std::vector<unsigned char> buffer(total, 0);
  std::memcpy(buffer.data(), data, size);
  return buffer;
}

// A reply is read as narrow or wchar_t text up to its terminator. It fails when no terminator lies
// inside the buffer, or when it holds a control character or anything outside printable ASCII.
TEST(PropertyTextTest, ReplyTextIsBoundedAndPrintable) {
  EXPECT_EQ(ReplyText(Buffer("0.37", 4)), "0.37");
  EXPECT_EQ(ReplyText(Buffer("", 0)), "");
  const wchar_t wide[] = L"-12.5";
  EXPECT_EQ(ReplyText(Buffer(wide, sizeof wide)), "-12.5");
  EXPECT_EQ(ReplyText(Buffer("7", 1)), "7");

  std::vector<unsigned char> full(1024, '7');  // no terminator anywhere
  EXPECT_FALSE(ReplyText(full));
  EXPECT_FALSE(ReplyText(Buffer("1\x01", 2)));
  EXPECT_FALSE(ReplyText(Buffer("\xff\xfe", 2)));
  const wchar_t wideNonAscii[] = L"1\x263A";
  EXPECT_FALSE(ReplyText(Buffer(wideNonAscii, sizeof wideNonAscii)));
  std::vector<unsigned char> wideFull(1024, 0);
  for (size_t i = 0; i < wideFull.size(); i += sizeof(wchar_t)) wideFull[i] = '5';
  EXPECT_FALSE(ReplyText(wideFull));
}

// Surrounding spaces and a plus sign are accepted; nan, inf, overflow, hex, a comma decimal,
// trailing letters and a space after the sign are not. ParseInteger also takes a real with no
// fraction, such as 2.0, if it fits in int32.
TEST(PropertyTextTest, NumbersParseStrictly) {
  EXPECT_EQ(ParseNumber(" 0.37 "), 0.37);
  EXPECT_EQ(ParseNumber("+2"), 2.0);
  EXPECT_EQ(ParseInteger("2.0"), 2);
  EXPECT_EQ(ParseInteger("-2147483648"), -2147483648);
  for (const char* bad : {"", " ", "nan", "inf", "1e999", "0x10", "1,5", "12abc", "- 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseNumber(bad));
  }
  for (const char* bad : {"2.5", "2147483648", "1e300"}) EXPECT_FALSE(ParseInteger(bad)) << bad;
  EXPECT_EQ(FormatLevel(-3.456), "-3.46");
}

}  // namespace
}  // namespace tr40
