/*
 * Checks how CBasicProfiledata loads, edits and saves the first "Device" section of a JSON
 * profile, and how it finds custom light effects. Each test writes files into a temporary folder.
 * SetUp gives every test a default profile with four keys and a red light. LoadSection fills a
 * missing profile from that default and writes it to disk. The getters read the loaded section,
 * and the setters change only memory until Save or SaveSecondary writes the section back.
 * CustomEffectTest adds a light config whose Guid names an effect file in the device data folder.
 */
#include "core/profiles/basic_profiledata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/profiles/json_read.h"
#include "profile_files.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using test::ProfileFixture;
using test::ReadDocument;
using test::WriteText;

// Each test gets its own temp folder, and the default path points at the four-key profile written
// there.
class ProfiledataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaultPath_ = dir_.path() / "mouse.Json";
    WriteText(defaultPath_, R"({"Device": [{"LightInfo": {"SelectItem": 1, "Red": 255},
        "KeyList": [{"Assignment": 1048832, "DefaultAssignment": 1048832},
                    {"Assignment": 1049088, "DefaultAssignment": 1049088},
                    {"Assignment": 1049600, "DefaultAssignment": 1049600},
                    {"Assignment": 1052672, "DefaultAssignment": 1052672}]}],
        "profilename": "Default", "profileUUID": ""})");
    record_.SetDefaultPath(defaultPath_);
  }

  // Copies a named fixture into the temp folder, so that writes made during a test never touch the
  // shared fixture, and returns the copy's path.
  std::filesystem::path Copy(const std::string& fixture) {
    return test::CopyInto(ProfileFixture(fixture), dir_.path());
  }

  test::TempDir dir_;
  std::filesystem::path defaultPath_;
  CBasicProfiledata record_;
};

// No SetProfilePath is needed here, because LoadSection itself writes the new file. The file's
// Device array gets exactly one element, equal to element 0 of the default.
TEST_F(ProfiledataTest, LoadingMissingProfileCreatesItFromTheDefault) {
  const auto profile = dir_.path() / "new.Json";
  const Json::Value section = record_.LoadSection(profile);
  const Json::Value defaultSection = json::ElementOf(ReadDocument(defaultPath_), "Device", 0);
  EXPECT_EQ(section, defaultSection);
  const Json::Value written = ReadDocument(profile);
  ASSERT_EQ(json::ArraySize(json::Member(written, "Device")), 1u);
  EXPECT_EQ(written["Device"][0], defaultSection);
  EXPECT_EQ(record_.GetLightInfo().red, 255);
}

TEST_F(ProfiledataTest, ProfileWithOnlyNamesGetsDefaultSectionAndKeepsNames) {
  const auto profile = Copy("names_only.Json");
  record_.LoadSection(profile);
  const Json::Value written = ReadDocument(profile);
  EXPECT_EQ(written["profilename"], "Gaming");
  EXPECT_EQ(written["profileUUID"], "2024_05_01_13_02_03_004");
  EXPECT_EQ(written["Device"][0], json::ElementOf(ReadDocument(defaultPath_), "Device", 0));
}

// With neither file present, the section is null and is still written to disk as a one-element
// Device array holding null.
TEST_F(ProfiledataTest, SectionMissingEverywhereIsWrittenAsNull) {
  const auto profile = dir_.path() / "p.Json";
  record_.SetDefaultPath(dir_.path() / "absent-default.Json");
  EXPECT_TRUE(record_.LoadSection(profile).isNull());
  const Json::Value written = ReadDocument(profile);
  ASSERT_EQ(json::ArraySize(json::Member(written, "Device")), 1u);
  EXPECT_TRUE(written["Device"][0].isNull());
}

// Device element 1, the names and the unknown "extra" member must come through Save unchanged.
// Save writes to the path given to SetProfilePath.
TEST_F(ProfiledataTest, SaveRewritesOnlyItsSection) {
  const auto profile = dir_.path() / "p.Json";
  WriteText(profile, R"({"Device": [{"LightInfo": {"Red": 1}}, {"Other": "device"}],
      "profilename": "Mine", "profileUUID": "id-1", "extra": [1, 2]})");
  record_.SetProfilePath(profile);
  record_.LoadSection(profile);
  LightInfo light = record_.GetLightInfo();
  light.red = 9;
  record_.SetLightInfo(light);
  record_.Save();

  const Json::Value written = ReadDocument(profile);
  EXPECT_EQ(written["Device"][0]["LightInfo"]["Red"], 9);
  EXPECT_EQ(written["Device"][1]["Other"], "device");
  EXPECT_EQ(written["profilename"], "Mine");
  EXPECT_EQ(written["profileUUID"], "id-1");
  EXPECT_EQ(written["extra"].size(), 2u);
}

TEST_F(ProfiledataTest, SetterChangesNothingOnDiskUntilSave) {
  const auto profile = dir_.path() / "p.Json";
  record_.SetProfilePath(profile);
  record_.LoadSection(profile);
  const std::string before = test::ReadText(profile);
  // Compares raw text, so even a reformatting write before Save would fail the test.
  record_.SetLightInfo(LightInfo{.mode = 3});
  EXPECT_EQ(test::ReadText(profile), before);
  record_.Save();
  EXPECT_EQ(ReadDocument(profile)["Device"][0]["LightInfo"]["SelectItem"], 3);
}

// LoadSection(current) first creates a.Json from the default. The secondary list from the
// three-key fixture is edited and saved separately. Function bytes {0x70, 2, 0} are stored as
// 0x700200, while a.Json keeps 0x100100.
TEST_F(ProfiledataTest, SecondarySectionLeavesCurrentAlone) {
  const auto current = dir_.path() / "a.Json";
  const auto other = Copy("short_keylist.Json");
  record_.LoadSection(current);
  record_.LoadSecondarySection(other);
  EXPECT_EQ(record_.GetKeyList().size(), 4u);
  std::vector<KeyAssignment> keys = record_.GetSecondaryKeyList();
  ASSERT_EQ(keys.size(), 3u);
  keys[0].current.function = {0x70, 2, 0};
  record_.SetSecondaryKeyList(keys);
  record_.SaveSecondary(other);
  EXPECT_EQ(ReadDocument(other)["Device"][0]["KeyList"][0]["Assignment"], 0x700200);
  EXPECT_EQ(ReadDocument(other)["profilename"], "Short");
  EXPECT_EQ(ReadDocument(current)["Device"][0]["KeyList"][0]["Assignment"], 0x100100);
}

// Only the first two Assignment values are rewritten. Entries 2 and 3 keep their stored values,
// and no DefaultAssignment is ever written from the list.
TEST_F(ProfiledataTest, ShorterKeyListRewritesOnlyFirstAssignments) {
  const auto profile = dir_.path() / "p.Json";
  record_.SetProfilePath(profile);
  record_.LoadSection(profile);
  std::vector<KeyAssignment> keys = record_.GetKeyList();
  ASSERT_EQ(keys.size(), 4u);
  // The stored value 1052672 (0x101000) reads back as index 3 with function bytes {0x10, 0x10,
  // 0x00}.
  EXPECT_EQ(keys[3].current, (KeyAssignment::Half{3, {0x10, 0x10, 0x00}}));
  keys.resize(2);
  keys[0].current.function = {0x70, 0, 0};
  keys[1].current.function = {0x16, 0x90, 0x01};
  keys[1].defaults.function = {0x01, 0x02, 0x03};  // never stored
  record_.SetKeyList(keys);
  record_.Save();

  const Json::Value list = ReadDocument(profile)["Device"][0]["KeyList"];
  ASSERT_EQ(list.size(), 4u);
  const int assignments[] = {0x700000, 0x169001, 0x100400, 0x101000};
  const int defaults[] = {0x100100, 0x100200, 0x100400, 0x101000};
  for (Json::ArrayIndex i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i]["Assignment"], assignments[i]) << i;
    EXPECT_EQ(list[i]["DefaultAssignment"], defaults[i]) << i;
  }
}

// SelectItem 300 is cut to its low byte, 300 - 256 = 44, and MultiColor 2 reads as 1. The three
// fields the document leaves out stay 0.
TEST_F(ProfiledataTest, LightInfoTruncatesToBytesAndReadsFlagsAsBooleans) {
  const auto profile = dir_.path() / "p.Json";
  WriteText(profile, R"({"Device": [{"LightInfo": {"SelectItem": 300, "Light": 4, "Speed": 2, "Fx": 1,
      "MultiColor": 2, "Red": 1, "Green": 2, "Blue": 3, "ZZCCLedMode": 5, "CustomGroup": 6, "OldLedmode": 7}}]})");
  record_.LoadSection(profile);
  const LightInfo expected{44, 4, 2, 1, 1, 1, 2, 3, 0, 0, 0, 5, 6, 7};
  EXPECT_EQ(record_.GetLightInfo(), expected);
}

TEST_F(ProfiledataTest, AudioLightReportsColourTypeSetAndZeroWhenMissing) {
  record_.LoadSection(Copy("audio_colortype_zero.Json"));
  // The last byte reports that ColorTypeFlags is present, not its stored value.
  EXPECT_EQ(record_.GetAudioLight().bytes, (std::array<uint8_t, 9>{2, 1, 2, 3, 4, 5, 6, 1, 1}));

  record_.SetAudioLight(AudioLightInfo{{9, 9, 9, 9, 9, 9, 9, 0, 0}});
  // The setter stores byte 8 as ColorTypeFlags 0, yet the getter still reports 1 because the key
  // now exists.
  EXPECT_EQ(record_.GetSection()["AudioLightInfo"]["ColorTypeFlags"], 0);
  EXPECT_EQ(record_.GetAudioLight().bytes[8], 1);

  // Loading a new file refills the section from the default, which has no AudioLightInfo, so every
  // audio byte reads 0.
  record_.LoadSection(dir_.path() / "fresh.Json");  // default has no AudioLightInfo
  EXPECT_EQ(record_.GetAudioLight(), AudioLightInfo{});
}

TEST_F(ProfiledataTest, LightListMarksPresentEntries) {
  const auto profile = dir_.path() / "p.Json";
  WriteText(profile, R"({"Device": [{"LightList": [
      {"LEDREGMode": 1, "LEDBrightness": 4, "LEDSpeed": 2, "LEDDirection": 3, "LEDMultiColor": 0,
       "red": 10, "green": 20, "blue": 30},
      null]}]})");
  record_.LoadSection(profile);
  const std::vector<LightInfo> lights = record_.GetLightList();
  ASSERT_EQ(lights.size(), 2u);
  // A present entry gets 1 in its eleventh field, and the null entry reads as an all-default
  // LightInfo.
  EXPECT_EQ(lights[0], (LightInfo{1, 4, 2, 1, 0, 10, 20, 30, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(lights[1], LightInfo{});
}

// A fixture that gives wrong JSON types still yields four keys, each keeping only its position as
// index.
TEST_F(ProfiledataTest, WrongTypesReadAsDefaults) {
  record_.LoadSection(Copy("wrong_types.Json"));
  EXPECT_EQ(record_.GetLightInfo(), LightInfo{});
  EXPECT_EQ(record_.GetAudioLight(), AudioLightInfo{});
  EXPECT_TRUE(record_.GetLightList().empty());
  const std::vector<KeyAssignment> keys = record_.GetKeyList();
  ASSERT_EQ(keys.size(), 4u);
  for (uint16_t i = 0; i < 4; ++i) {
    EXPECT_EQ(keys[i].current, (KeyAssignment::Half{i, {}}));
    EXPECT_EQ(keys[i].defaults, (KeyAssignment::Half{i, {}}));
  }
}

// Documents broken at every level load as something the accessors can read
// and the setters can write into.
TEST_F(ProfiledataTest, BrokenDocumentsFallBackAndStayWritable) {
  // Each document breaks a different level: the root, the Device member, the Device elements, or
  // the members inside the section.
  const char* documents[] = {
      R"([1, 2, 3])",
      R"("text")",
      R"({"Device": {"0": {"LightInfo": {"Red": 5}}}})",
      R"({"Device": "none"})",
      R"({"Device": [7]})",
      R"({"Device": [[{"LightInfo": {"Red": 5}}]]})",
      R"({"Device": [{"LightInfo": 5, "KeyList": {"0": 1}, "LightList": "x", "AudioLightInfo": null}]})",
  };
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    const auto profile = dir_.path() / "broken.Json";
    WriteText(profile, text);
    // A fresh record per document keeps state from one broken load from leaking into the next.
    CBasicProfiledata record;
    record.SetDefaultPath(defaultPath_);
    record.SetProfilePath(profile);
    record.LoadSection(profile);
    record.GetLightInfo();
    record.GetAudioLight();
    record.GetLightList();
    std::vector<KeyAssignment> keys = record.GetKeyList();
    keys.resize(1);
    record.SetKeyList(keys);
    record.SetLightInfo(LightInfo{.red = 77});
    record.Save();
    EXPECT_EQ(ReadDocument(profile)["Device"][0]["LightInfo"]["Red"], 77);
  }
}

// The light config and the effect files live in a "mouse" folder inside the temp dir. x.light sits
// one level up and b.light sits in a subfolder.
class CustomEffectTest : public ProfiledataTest {
 protected:
  void SetUp() override {
    ProfiledataTest::SetUp();
    dataFolder_ = dir_.path() / "mouse";
    std::filesystem::create_directories(dataFolder_ / "a");
    lightConfig_ = dataFolder_ / "orvix_light.config";
    const std::string step = R"({"LEDEffectList": [
        {"LEDREGMode": 1, "LEDBrightness": 4, "LEDSpeed": 3, "LEDDirection": 1, "LEDMultiColor": 0,
         "red": 256, "green": 2, "blue": 3, "Time": 1500, "Cyle": -2}]})";
    // Every crafted Guid below names a file that exists, so only the refusal
    // keeps it from being read.
    WriteText(dataFolder_ / "good.light", step);
    WriteText(dir_.path() / "x.light", step);
    WriteText(dataFolder_ / "a" / "b.light", step);
    record_.SetLightConfigPath(lightConfig_);
  }

  // Rewrites the config with a single entry each call, so the effect list holds only that one Guid
  // when the mode is applied.
  std::vector<LightEffectStep> EffectFor(const std::string& guid, int mode = 0) {
    Json::Value config;
    config["LightInfo"][0][0]["LightName"] = "mine";
    config["LightInfo"][0][0]["Guid"] = guid;
    JsonFile().WriteJson(config, lightConfig_);
    record_.LoadLightConfig(lightConfig_);
    record_.SetLightInfo(LightInfo{.mode = static_cast<uint8_t>(mode)});
    return record_.GetCustomEffect();
  }

  std::filesystem::path dataFolder_;
  std::filesystem::path lightConfig_;
};

TEST_F(CustomEffectTest, ReadsEffectFromTheDeviceDataFolder) {
  const std::vector<LightEffectStep> steps = EffectFor("good");
  ASSERT_EQ(steps.size(), 1u);
  // The step's red of 256 comes back as 0 after byte truncation, while Time 1500 and the negative
  // Cyle -2 are kept as stored.
  EXPECT_EQ(steps[0], (LightEffectStep{1, 4, 3, 1, 0, 0, 2, 3, 1500, -2}));
}

TEST_F(CustomEffectTest, RefusesGuidsThatLeaveTheFolder) {
  // These cover a parent path, an absolute path, a subfolder written with either separator, and an
  // empty name.
  for (const char* guid : {"../x", "/etc/passwd", "a/b", "a\\b", ""}) {
    EXPECT_TRUE(EffectFor(guid).empty()) << guid;
  }
}

// With three built-in modes, mode 3 selects list entry 0 and mode 2 selects nothing. Mode 4 would
// need entry 1, which the one-entry list lacks.
TEST_F(CustomEffectTest, ModeIndexesTheListPastBuiltInModes) {
  record_.SetBuiltInModeCount(3);
  EXPECT_TRUE(EffectFor("good", 2).empty());
  EXPECT_EQ(EffectFor("good", 3).size(), 1u);
  EXPECT_TRUE(EffectFor("good", 4).empty());  // no entry 1
}

// LoadLightConfig is never called here, so there is no list to index.
TEST_F(CustomEffectTest, NoLightConfigGivesNoEffect) {
  record_.SetLightInfo(LightInfo{});
  EXPECT_TRUE(record_.GetCustomEffect().empty());
}

}  // namespace
}  // namespace tr40
