// The recoil commands of tr40ctl: shots and resets change the pattern files
// only, save sends all four patterns, and a refused command changes nothing.
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>

#include "core/editors/recoil_pattern.h"
#include "core/profiles/json_file.h"
#include "core/profiles/profile_files.h"
#include "support/cli_session.h"

namespace tr40 {
namespace {

using Bytes = std::vector<uint8_t>;
using test::ReadText;

// Shoot reads the session's "shoot" region, and these tests take an all-zero region to mean that
// no pattern was sent to the mouse.
class RecoilCommandsTest : public test::CliSession {
 protected:
  Bytes Shoot() const { return Region("shoot"); }
  std::filesystem::path UserPattern(int i) const { return DataFolder() / RecoilPatternFileName(i); }
  static std::filesystem::path DefaultPattern(int i) { return test::DefaultDataFile(RecoilPatternFileName(i)); }
  // Snapshots the text of every user pattern file, in pattern order, so a test can compare the
  // whole set before and after a run of commands.
  std::vector<std::string> PatternTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < kRecoilPatternCount; ++i) texts.push_back(ReadText(UserPattern(i)));
    return texts;
  }
};

// Reads a little-endian 16-bit word: the byte at `at` is the low half and the next byte the high
// half, so {0x18, 0x00} gives 24; `at + 1` must lie inside `bytes`.
uint16_t Word(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

// Saving in a new folder writes the shipped defaults as the user's pattern files and then sends
// all four, so the region's layout can be checked against known content.
TEST_F(RecoilCommandsTest, SaveSendsTheDefaultsOfANewFolder) {
  const Outcome save = Run({"recoil", "mouse", "save"});
  ASSERT_EQ(save.status, 0) << save.err;
  EXPECT_EQ(save.json["result"], 1);
  for (int i = 0; i < kRecoilPatternCount; ++i) EXPECT_EQ(ReadText(UserPattern(i)), ReadText(DefaultPattern(i))) << i;

  const Bytes shoot = Shoot();
  ASSERT_EQ(shoot.size(), 4096u);
  // An entry is a 4-byte head (the event count word and a zero word, both checked below) plus 4
  // bytes per event; the whole image is the 16-byte header, one 2-byte offset per pattern, and the
  // four entries back to back.
  constexpr size_t kEntry = 4 + 4 * kRecoilPatternEvents;
  constexpr size_t kLength = 16 + 2 * 4 + 4 * kEntry;
  // The header is two fixed bytes, then kLength as a little-endian word, then the pattern count 4
  // as a word, then zeros up to byte 16.
  Bytes head{0xAA, 0x55, kLength & 0xFF, kLength >> 8, 4, 0};
  head.resize(16, 0);  // reserved
  EXPECT_EQ(Bytes(shoot.begin(), shoot.begin() + 16), head);
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // The offset table starts at byte 16, so the first entry sits right after the 24 bytes of
    // header and table, and each later entry is kEntry bytes further on.
    const size_t offset = Word(shoot, 16 + 2 * k);
    EXPECT_EQ(offset, 24 + k * kEntry);
    EXPECT_EQ(Word(shoot, offset), kRecoilPatternEvents);
    EXPECT_EQ(Word(shoot, offset + 2), 0);
    // The first shot of each default: a click, then the moves.
    const Bytes click(shoot.begin() + static_cast<long>(offset + 4), shoot.begin() + static_cast<long>(offset + 12));
    EXPECT_EQ(click, (Bytes{10, 0, 0x81, 0x01, 0, 0, 0x01, 0x01}));
  }
  // The rest of the 4096-byte region, from kLength on, stays zero.
  EXPECT_TRUE(std::all_of(shoot.begin() + kLength, shoot.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(RecoilCommandsTest, AShotReachesItsFileAndTheMouseOnlyOnSave) {
  // The arguments are pattern 1, shot 2, moves -3 and 7, and 90 ms. The stored shot keeps each
  // sign as a flag beside the magnitude, so -3 becomes true and 3, and 7 becomes false and 7.
  const Outcome shot = Run({"recoil", "mouse", "shot", "1", "2", "-3", "7", "90"});
  ASSERT_EQ(shot.status, 0) << shot.err;
  const Json::Value pattern = JsonFile().ReadJson(UserPattern(1));
  EXPECT_EQ(ReadShot(pattern, 2), (RecoilShot{true, 3, false, 7, 90}));
  // Editing one shot keeps the events array at its full length.
  EXPECT_EQ(pattern["Events"].size(), static_cast<Json::ArrayIndex>(kRecoilPatternEvents));
  EXPECT_EQ(ReadText(UserPattern(0)), ReadText(DefaultPattern(0)));
  const Bytes untouched = Shoot();
  EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0; }))
      << "editing a shot sends nothing";

  // 65535 is the largest accepted time; 65536 is among the refused cases further down.
  ASSERT_EQ(Run({"recoil", "mouse", "shot", "1", "3", "4", "-6", "65535"}).status, 0);
  ASSERT_EQ(Run({"recoil", "mouse", "save"}).status, 0);
  const Bytes shoot = Shoot();
  // The second offset word, at 16 + 2, locates pattern 1's entry.
  const size_t pattern1 = Word(shoot, 18);
  const auto steps = [&](int shotIndex) {
    // Each shot takes six 4-byte events after the 4-byte entry head, so shot 2 starts 4 + 48 bytes
    // into the entry and shot 3 starts at 4 + 72.
    const size_t first = pattern1 + 4 + 4 * 6 * static_cast<size_t>(shotIndex);
    return Bytes(shoot.begin() + static_cast<long>(first), shoot.begin() + static_cast<long>(first + 24));
  };
  // The first word of each event is little-endian, which is how 90 and 65535 (FF FF) appear. A
  // move's magnitude is its fourth byte, and its direction shows in the third (0x84 for the left
  // 3, 0x04 for the right 4).
  EXPECT_EQ(steps(2), (Bytes{10, 0, 0x81, 1, 0, 0, 0x01, 1, 5, 0, 0x84, 3,          // left 3
                             90, 0, 0x05, 7, 0, 0, 0x84, 0, 0, 0, 0x05, 0}));       // down 7, 90 ms
  EXPECT_EQ(steps(3), (Bytes{10,   0,    0x81, 1, 0, 0, 0x01, 1, 5, 0, 0x04, 4,     // right 4
                             0xFF, 0xFF, 0x85, 6, 0, 0, 0x04, 0, 0, 0, 0x85, 0}));  // up 6, 65535 ms
}

TEST_F(RecoilCommandsTest, ResetBringsBackTheDefaultWithoutSending) {
  // Patterns 3 and 2 are both edited so the test can show that resetting 3 leaves 2 alone.
  ASSERT_EQ(Run({"recoil", "mouse", "shot", "3", "0", "9", "9", "9"}).status, 0);
  ASSERT_EQ(Run({"recoil", "mouse", "shot", "2", "0", "9", "9", "9"}).status, 0);
  ASSERT_NE(ReadText(UserPattern(3)), ReadText(DefaultPattern(3)));
  const Outcome reset = Run({"recoil", "mouse", "reset", "3"});
  ASSERT_EQ(reset.status, 0) << reset.err;
  EXPECT_EQ(ReadText(UserPattern(3)), ReadText(DefaultPattern(3)));
  EXPECT_NE(ReadText(UserPattern(2)), ReadText(DefaultPattern(2))) << "only the named pattern is reset";
  // Like a shot, a reset changes only files; nothing was saved, so the region stays all zero.
  const Bytes shoot = Shoot();
  EXPECT_TRUE(std::all_of(shoot.begin(), shoot.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(RecoilCommandsTest, BadCommandsAreRefusedAndChangeNothing) {
  // Saving first puts a full image in the region, so the final comparison checks real content
  // rather than zeros.
  ASSERT_EQ(Run({"recoil", "mouse", "save"}).status, 0);
  const std::vector<std::string> texts = PatternTexts();
  const Bytes shoot = Shoot();
  // The cases cover pattern indexes 4 and -1, shot indexes 30 and -1, moves of ±256, times of
  // 65536 and -1, a fraction, a non-number, too few and too many arguments, reset with a bad index
  // or no index, save with an argument, an unknown sub-command, a missing sub-command and an
  // unknown device.
  const std::vector<std::vector<std::string>> cases = {
      {"recoil", "mouse", "shot", "4", "0", "1", "1", "50"},
      {"recoil", "mouse", "shot", "-1", "0", "1", "1", "50"},
      {"recoil", "mouse", "shot", "0", "30", "1", "1", "50"},
      {"recoil", "mouse", "shot", "0", "-1", "1", "1", "50"},
      {"recoil", "mouse", "shot", "0", "0", "256", "1", "50"},
      {"recoil", "mouse", "shot", "0", "0", "-256", "1", "50"},
      {"recoil", "mouse", "shot", "0", "0", "1", "-256", "50"},
      {"recoil", "mouse", "shot", "0", "0", "1", "1", "65536"},
      {"recoil", "mouse", "shot", "0", "0", "1", "1", "-1"},
      {"recoil", "mouse", "shot", "0", "0", "1.5", "1", "50"},
      {"recoil", "mouse", "shot", "0", "0", "1", "x", "50"},
      {"recoil", "mouse", "shot", "0", "0", "1", "1"},
      {"recoil", "mouse", "shot", "0", "0", "1", "1", "50", "7"},
      {"recoil", "mouse", "reset", "4"},
      {"recoil", "mouse", "reset"},
      {"recoil", "mouse", "save", "0"},
      {"recoil", "mouse", "play"},
      {"recoil", "mouse"},
      {"recoil", "joystick", "save"},
  };
  for (const auto& args : cases) {
    std::string line;
    // Joins the arguments into one line so that SCOPED_TRACE names the failing case.
    for (const std::string& arg : args) line += arg + ' ';
    SCOPED_TRACE(line);
    const Outcome outcome = Run(args);
    // Status 2 marks a refused command, and each refusal writes exactly one line to standard
    // error.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  // None of the nineteen refusals may alter any pattern file or the region.
  EXPECT_EQ(PatternTexts(), texts);
  EXPECT_EQ(Shoot(), shoot);
}

TEST_F(RecoilCommandsTest, ARefusedDownloadIsADeviceError) {
  ASSERT_EQ(Run({"read", "mouse"}).status, 0);
  Json::Value state = StateJson();
  // The fault goes into the first device's entry of the session state, and the whole state is
  // written back before save runs.
  state["devices"][0]["faults"]["refuse"]["0x17"] = 255;
  std::ofstream(State()) << state.toStyledString();

  const Outcome save = Run({"recoil", "mouse", "save"});
  // A device refusal exits with 1, unlike the 2 of a refused command, and the region still holds
  // no data.
  EXPECT_EQ(save.status, 1);
  EXPECT_EQ(std::count(save.err.begin(), save.err.end(), '\n'), 1) << save.err;
  const Bytes shoot = Shoot();
  EXPECT_TRUE(std::all_of(shoot.begin(), shoot.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace tr40
