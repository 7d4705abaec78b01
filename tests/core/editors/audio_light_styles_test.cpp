/*
 * Checks how the audio-light settings are read from and written to the user's AudioFile.json, with
 * a shipped copy as the source of defaults. AudioLightStyles::FromDevice turns a parsed "Device"
 * object into a record: the chosen group, four names and an RGB level triple per group, with bad
 * values replaced by defaults or held at bounds. AudioColourMessage turns the chosen group's
 * levels into the colour that is sent. AudioLightFile ties these to disk. Load reads the user's
 * file, copying the shipped one over it when the user's file is missing or has no usable "Device"
 * object. Save and Reset write back into that same file.
 */
#include "core/editors/audio_light_styles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/app/folders.h"
#include "core/profiles/json_file.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace tr40 {
namespace {

using tr40::test::ReadFile;
using tr40::test::WriteFile;



// A "Device" section as the files carry it.
std::string DeviceText(const std::string& info) { return R"({"Device":{"AudioLightInfo":)" + info + "}}"; }

// Group 2 is chosen and only its levels are given (red 5, green 0, blue 9); every other level is
// absent, so it reads as 0.
const char* const kGroupTwo = R"({"nAudioStyle":2,"nStyleName1":"a","nStyleName2":"b","nStyleName3":"c",
  "nStyleName4":"d","nStyleR2":5,"nStyleG2":0,"nStyleB2":9})";

// The user's file lies one folder below the shipped one, so tests that write it first create that
// folder, while Load creates it on a first start. File() builds a new AudioLightFile on every
// call, so a second call reads the disk afresh instead of reusing an earlier object's record.
class AudioLightFileTest : public ::testing::Test {
 protected:
  std::filesystem::path User() const { return dir_.path() / "user" / "AudioFile.json"; }
  std::filesystem::path Shipped() const { return dir_.path() / "AudioFile.json"; }
  AudioLightFile File() const { return AudioLightFile(User(), Shipped()); }

  test::TempDir dir_;
};

// Reads the real shipped file from the application's data folder, with the user's copy in a
// temporary folder, so this guards the data that ships.
TEST(AudioLightStylesTest, TheShippedCopyHasTheDefaultNamesAndValidLevels) {
  test::TempDir home;
  AudioLightFile file(home.path() / "AudioFile.json", DefaultDataFolder() / AudioLightFile::kFileName);
  const AudioLightStyles& styles = file.Load();
  ASSERT_TRUE(file.Device().isObject());
  for (int group = 0; group < kAudioGroupCount; ++group) {
    EXPECT_EQ(styles.names[static_cast<size_t>(group)], DefaultAudioGroupName(group));
  }
  // Every level as written, none held at an end by the reader.
  const Json::Value& info = file.Device()["AudioLightInfo"];
  // rfind at position 0 is a prefix test. Levels are checked on the raw JSON because the record
  // would already show an out-of-range level held at 0 or kAudioLevelMax.
  for (const std::string& key : info.getMemberNames()) {
    if (key.rfind("nStyleR", 0) == 0 || key.rfind("nStyleG", 0) == 0 || key.rfind("nStyleB", 0) == 0) {
      EXPECT_TRUE(info[key].isInt() && info[key].asInt() >= 0 && info[key].asInt() <= kAudioLevelMax) << key;
    }
  }
}

// Only indices 0 to 3 have a name; any other index, below or above, gives an empty string.
TEST(AudioLightStylesTest, DefaultNamesAreThoseOfTheFourGroups) {
  EXPECT_EQ(DefaultAudioGroupName(0), "第一组");
  EXPECT_EQ(DefaultAudioGroupName(1), "第二组");
  EXPECT_EQ(DefaultAudioGroupName(2), "第三组");
  EXPECT_EQ(DefaultAudioGroupName(3), "第四组");
  EXPECT_EQ(DefaultAudioGroupName(4), "");
  EXPECT_EQ(DefaultAudioGroupName(-1), "");
}

// The expected colours match level × 255 / 9 rounded down: red 5 gives 1275 / 9 = 141.67, sent as
// 141, and 8 gives 226. Only a green of 0 is raised to 1; red and blue zeros stay 0.
TEST(AudioLightStylesTest, TheColourMessageScalesTheChosenGroupsLevels) {
  const struct {
    int chosen;
    std::array<int, 3> levels;
    AudioColour sent;
  } cases[] = {
      // The green level 0 goes out as 1, after the scaling.
      {2, {5, 0, 9}, {141, 1, 255}},   {0, {0, 0, 0}, {0, 1, 0}},      {3, {1, 1, 1}, {28, 28, 28}},
      {1, {9, 9, 9}, {255, 255, 255}}, {1, {8, 4, 2}, {226, 113, 56}},
  };
  for (const auto& c : cases) {
    AudioLightStyles styles;
    styles.chosen = c.chosen;
    styles.levels[static_cast<size_t>(c.chosen)] = c.levels;
    EXPECT_EQ(AudioColourMessage(styles), c.sent) << c.chosen;
  }
  // Only the chosen group counts.
  AudioLightStyles styles;
  styles.chosen = 1;
  styles.levels[0] = {9, 9, 9};
  // Group 0 is at full level, but group 1 is the chosen one and keeps its zero levels, so only the
  // lifted green shows.
  EXPECT_EQ(AudioColourMessage(styles), (AudioColour{0, 1, 0}));
}

// Each case feeds one odd "AudioLightInfo". A group outside 0..3, or given as text, becomes 0, yet
// the rest of the object is still read. Levels above 9 stop at 9 and negatives at 0. A real is cut
// toward zero (4.9 reads 4, 1.0 selects group 1). 1e300, too large for an int, reads 0. A wrong
// type reads as if the key were absent.
TEST(AudioLightStylesTest, BadValuesReadSafely) {
  const struct {
    const char* what;
    std::string info;
    int chosen;
    std::string name1;
    std::array<int, 3> group0;
  } cases[] = {
      {"group above 3", R"({"nAudioStyle":4,"nStyleR0":3})", 0, "", {3, 0, 0}},
      {"negative group", R"({"nAudioStyle":-1})", 0, "", {0, 0, 0}},
      {"group as text", R"({"nAudioStyle":"2"})", 0, "", {0, 0, 0}},
      {"level above 9", R"({"nStyleR0":10,"nStyleG0":2147483647,"nStyleB0":1e300})", 0, "", {9, 9, 0}},
      {"negative levels", R"({"nStyleR0":-1,"nStyleG0":-2147483648,"nStyleB0":-5.5})", 0, "", {0, 0, 0}},
      {"levels of wrong types", R"({"nStyleR0":"5","nStyleG0":[5],"nStyleB0":{"v":5}})", 0, "", {0, 0, 0}},
      {"name of the wrong type", R"({"nStyleName1":7})", 0, "", {0, 0, 0}},
      {"a real level", R"({"nStyleR0":4.9,"nAudioStyle":1.0})", 1, "", {4, 0, 0}},
      {"a name", R"({"nStyleName1":"Bass"})", 0, "Bass", {0, 0, 0}},
      {"no object", R"([1,2,3])", 0, "", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // FromDevice takes the "Device" object itself, so the section is wrapped only in
    // "AudioLightInfo".
    const std::optional<Json::Value> device = JsonFile::ParseText(R"({"AudioLightInfo":)" + c.info + "}");
    ASSERT_TRUE(device.has_value()) << c.what;
    const AudioLightStyles styles = AudioLightStyles::FromDevice(*device);
    EXPECT_EQ(styles.chosen, c.chosen) << c.what;
    EXPECT_EQ(styles.names[0], c.name1) << c.what;
    EXPECT_EQ(styles.levels[0], c.group0) << c.what;
  }
}

// With no user file, Load creates the user's folder, copies the shipped file there unchanged and
// reads the record from it.
TEST_F(AudioLightFileTest, TheFirstStartCreatesTheUsersCopyFromTheShippedOne) {
  WriteFile(Shipped(), DeviceText(kGroupTwo));
  AudioLightFile file = File();
  const AudioLightStyles& styles = file.Load();
  ASSERT_TRUE(std::filesystem::exists(User()));
  EXPECT_EQ(JsonFile().ReadJson(User()), JsonFile().ReadJson(Shipped()));
  EXPECT_EQ(styles.chosen, 2);
  EXPECT_EQ(styles.names[3], "d");
  EXPECT_EQ(AudioColourMessage(styles), (AudioColour{141, 1, 255}));
}

// In every case Load replaces the whole user file with the shipped one and reads group 2 from it.
TEST_F(AudioLightFileTest, AUsersCopyWithoutItsSectionFallsBackToTheShippedOne) {
  WriteFile(Shipped(), DeviceText(kGroupTwo));
  const char* const broken[] = {
      "",                      // empty
      "{\"Device\":",          // cut short
      "not json",              // malformed
      "[]",                    // no object
      R"({"Other":1})",        // no "Device"
      R"({"Device":"text"})",  // "Device" of the wrong type
  };
  for (const char* text : broken) {
    std::filesystem::create_directories(User().parent_path());
    WriteFile(User(), text);
    AudioLightFile file = File();
    EXPECT_EQ(file.Load().chosen, 2) << text;
    // The shipped copy replaced the user's whole.
    EXPECT_EQ(JsonFile().ReadJson(User()), JsonFile().ReadJson(Shipped())) << text;
  }
}

// A user file with a usable "Device" is read but left byte for byte. A second Load on the same
// object reads the disk again. An empty "Device" still counts as usable, so nothing is copied and
// the record falls back to its defaults.
TEST_F(AudioLightFileTest, AUsersCopyIsReadAsItIs) {
  WriteFile(Shipped(), DeviceText(kGroupTwo));
  std::filesystem::create_directories(User().parent_path());
  const std::string mine = DeviceText(R"({"nAudioStyle":1,"nStyleName2":"mine"})");
  WriteFile(User(), mine);
  AudioLightFile file = File();
  EXPECT_EQ(file.Load().chosen, 1);
  EXPECT_EQ(file.Styles().names[1], "mine");
  EXPECT_EQ(ReadFile(User()), mine);
  // "Device" without its section: the record is empty, the file kept.
  WriteFile(User(), R"({"Device":{}})");
  EXPECT_EQ(file.Load(), AudioLightStyles{});
  EXPECT_EQ(ReadFile(User()), R"({"Device":{}})");
}

// Without a shipped copy there is nothing to copy. Load returns the default record and creates no
// file, a damaged user file is left as it is, and Reset fails without writing.
TEST_F(AudioLightFileTest, WithoutAShippedCopyNothingIsWritten) {
  AudioLightFile file = File();
  EXPECT_EQ(file.Load(), AudioLightStyles{});
  EXPECT_FALSE(std::filesystem::exists(User()));
  // A damaged user file is not replaced by nothing.
  std::filesystem::create_directories(User().parent_path());
  WriteFile(User(), "not json");
  (void)file.Load();
  EXPECT_EQ(ReadFile(User()), "not json");
  EXPECT_FALSE(file.Reset());
  EXPECT_EQ(ReadFile(User()), "not json");
}

// Save writes the record into "Device"."AudioLightInfo" and keeps both the top-level "Keep" and
// the sibling "Device"."Other". The record passed in becomes Styles(), a non-ASCII name survives,
// and a fresh object's Load returns the same record.
TEST_F(AudioLightFileTest, SavingReplacesOnlyTheDeviceSectionOfTheUsersFile) {
  WriteFile(Shipped(), DeviceText(kGroupTwo));
  std::filesystem::create_directories(User().parent_path());
  WriteFile(User(), R"({"Keep":[1,2],"Device":{"Other":true,"AudioLightInfo":{"nAudioStyle":0}}})");
  AudioLightFile file = File();
  AudioLightStyles styles = file.Load();
  styles.chosen = 3;
  styles.names = {"one", "two", "三", "four"};
  styles.levels[3] = {7, 0, 2};
  ASSERT_TRUE(file.Save(styles));
  EXPECT_EQ(file.Styles(), styles);

  const Json::Value written = JsonFile().ReadJson(User());
  Json::Value keep(Json::arrayValue);
  keep.append(1);
  keep.append(2);
  EXPECT_EQ(written["Keep"], keep);
  EXPECT_TRUE(written["Device"]["Other"].asBool());
  const Json::Value& info = written["Device"]["AudioLightInfo"];
  EXPECT_EQ(info["nAudioStyle"].asInt(), 3);
  EXPECT_EQ(info["nStyleName3"].asString(), "三");
  EXPECT_EQ(info["nStyleR3"].asInt(), 7);
  EXPECT_EQ(info["nStyleG3"].asInt(), 0);
  EXPECT_EQ(info["nStyleB3"].asInt(), 2);
  // What was written reads back as the record.
  EXPECT_EQ(File().Load(), styles);
}

// Out-of-range values are corrected in two different ways before writing: the chosen group 9 is
// written as 0, not 3, while levels are held at their ends (-3 becomes 0, 12 becomes 9).
TEST_F(AudioLightFileTest, ARecordOutOfRangeIsWrittenWithinRange) {
  WriteFile(Shipped(), DeviceText(kGroupTwo));
  AudioLightFile file = File();
  AudioLightStyles styles = file.Load();
  styles.chosen = 9;
  styles.levels[0] = {-3, 12, 4};
  ASSERT_TRUE(file.Save(styles));
  const Json::Value written = JsonFile().ReadJson(User());
  const Json::Value& info = written["Device"]["AudioLightInfo"];
  EXPECT_EQ(info["nAudioStyle"].asInt(), 0);
  EXPECT_EQ(info["nStyleR0"].asInt(), 0);
  EXPECT_EQ(info["nStyleG0"].asInt(), 9);
  EXPECT_EQ(info["nStyleB0"].asInt(), 4);
}

// Reset copies the shipped "Device" object over the user's whole, dropping the user's names. It
// keeps the user's other top-level keys and updates Styles() to the shipped record.
TEST_F(AudioLightFileTest, ResetPutsTheShippedSectionIntoTheUsersFile) {
  WriteFile(Shipped(), DeviceText(kGroupTwo));
  std::filesystem::create_directories(User().parent_path());
  WriteFile(User(), R"({"Keep":1,"Device":{"AudioLightInfo":{"nAudioStyle":1,"nStyleName1":"mine"}}})");
  AudioLightFile file = File();
  ASSERT_EQ(file.Load().names[0], "mine");
  ASSERT_TRUE(file.Reset());
  EXPECT_EQ(file.Styles().chosen, 2);
  EXPECT_EQ(file.Styles().names[0], "a");
  const Json::Value written = JsonFile().ReadJson(User());
  EXPECT_EQ(written["Keep"].asInt(), 1);
  EXPECT_EQ(written["Device"], JsonFile().ReadJson(Shipped())["Device"]);
}

}  // namespace
}  // namespace tr40
