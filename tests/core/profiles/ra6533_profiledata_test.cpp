/*
 * Tests CRa6533Profiledata, which loads the first Device entry of a profile file as a JSON
 * section. It reads and writes headset settings and EQ band presets in that section, then saves it
 * back to the profile path. Each test writes a document through the fixture and calls getters and
 * setters. It then inspects the in-memory section, or rereads the saved file with a fresh record.
 * Getters can add missing presets to the section, so cases that share a fixture reload the
 * document first.
 */
#include "core/profiles/ra6533_profiledata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_files.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using test::ReadDocument;
using test::WriteText;

class Ra6533ProfiledataTest : public ::testing::Test {
 protected:
  // The profile path is set before loading so that Save, which writes to GetProfilePath, targets
  // the same file.
  void Load(const std::string& text) {
    const auto profile = dir_.path() / "p.Json";
    WriteText(profile, text);
    record_.SetProfilePath(profile);
    record_.LoadSection(profile);
  }
  const Json::Value& Section() const { return record_.GetSection(); }

  test::TempDir dir_;
  CRa6533Profiledata record_;
};

// Builds a JSON array of {"value": v} objects with commas only between entries: {5, -4} gives
// [{"value": 5},{"value": -4}].
std::string PresetJson(const std::vector<int>& values) {
  std::string text;
  for (int v : values) text += (text.empty() ? "" : ",") + std::string(R"({"value": )") + std::to_string(v) + "}";
  return "[" + text + "]";
}

// Members missing from SystemSetStages read as zero, so only EqType 4 comes through. Saving writes
// all eight settings under the file's own key spellings, such as CustomEqSeletIndex. A
// SystemSetStages that is not an object reads as default settings.
TEST_F(Ra6533ProfiledataTest, SettingsRoundTripUnderTheFilesSpelling) {
  Load(R"({"Device": [{"SystemSetStages": {"EqType": 4}}]})");
  EXPECT_EQ(record_.GetHeadsetSettings(), (HeadsetSettings{0, 0, 4, 0, 0, 0, 0, 0}));

  const HeadsetSettings settings{1, 3, 13, -1, 1, 37, 0, 80};
  record_.SetHeadsetSettings(settings);
  record_.Save();
  const Json::Value stages = ReadDocument(record_.GetProfilePath())["Device"][0]["SystemSetStages"];
  EXPECT_EQ(stages["CustomEqSeletIndex"], -1);
  EXPECT_EQ(stages["MicMoniterValue"], 80);
  EXPECT_EQ(stages.size(), 8u);

  CRa6533Profiledata reread;
  reread.LoadSection(record_.GetProfilePath());
  EXPECT_EQ(reread.GetHeadsetSettings(), settings);

  Load(R"({"Device": [{"SystemSetStages": "damaged"}]})");
  EXPECT_EQ(record_.GetHeadsetSettings(), HeadsetSettings{});
}

// In these cases, EQ types 0 and 1 use slot 1, and types 2 and 12 use their own number. Type 13
// has no slot, and 14, 20 and -3 fall back to slot 1. Slot 12 is absent from the document, so its
// bands come back as zeros.
TEST_F(Ra6533ProfiledataTest, PresetSlotOfEachEqType) {
  const std::string slots = R"({"Device": [{"EQHzValueInfo": [null, )" + PresetJson({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) +
                            ", " + PresetJson({2, 2, 2, 2, 2, 2, 2, 2, 2, 2}) + "]}]}";
  struct Case {
    int eqType;
    std::optional<int> slot;
    int firstBand;
  };
  const Case cases[] = {{0, 1, 1},  {1, 1, 1},  {2, 2, 2}, {12, 12, 0}, {13, std::nullopt, 0},
                        {14, 1, 1}, {20, 1, 1}, {-3, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eqType);
    // The document is reloaded for every case because a getter can add a missing preset to the
    // section.
    Load(slots);
    EXPECT_EQ(CRa6533Profiledata::EqPresetSlot(c.eqType), c.slot);
    const std::optional<EqBands> bands = record_.GetEqBands(c.eqType);
    ASSERT_EQ(bands.has_value(), c.slot.has_value());
    if (bands) {
      EXPECT_EQ((*bands)[0], c.firstBand);
    }
  }
}

// A short preset is padded with zeros in the returned bands but left short in the section. A
// missing preset is written into the section as ten zero bands. Reading custom index 1 from an
// absent list creates entries 0 and 1.
TEST_F(Ra6533ProfiledataTest, GettersCreateMissingPresetsButNotMissingBands) {
  // Preset 2 lacks its last bands; preset 3 is missing altogether.
  Load(R"({"Device": [{"EQHzValueInfo": [null, null, )" + PresetJson({5, -4}) + "]}]}");
  EXPECT_EQ(record_.GetEqBands(2), (EqBands{5, -4, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Section()["EQHzValueInfo"][2].size(), 2u);

  EXPECT_EQ(record_.GetEqBands(3), EqBands{});
  const Json::Value& created = Section()["EQHzValueInfo"][3];
  ASSERT_EQ(created.size(), 10u);
  EXPECT_EQ(created[9]["value"], 0);

  EXPECT_EQ(record_.GetCustomEqBands(1), EqBands{});
  EXPECT_EQ(Section()["CustomEQHzValueInfo"].size(), 2u);
}

// Type 13 has no preset slot, so setting its bands writes nothing, not even an empty list.
TEST_F(Ra6533ProfiledataTest, CustomTypeHasNoPresetSlot) {
  Load(R"({"Device": [{}]})");
  record_.SetEqBands(13, EqBands{9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  EXPECT_FALSE(Section().isMember("EQHzValueInfo"));
  record_.SetEqBands(0, EqBands{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // slot 1
  EXPECT_EQ(Section()["EQHzValueInfo"][1][9]["value"], 10);
}

// A negative index, one just past kMaxStoredIndex and the largest int all read as zero bands.
// Writing to them leaves the empty custom list at size 0.
TEST_F(Ra6533ProfiledataTest, DamagedIndexesNeverGrowTheDocument) {
  Load(R"({"Device": [{"CustomEQHzValueInfo": []}]})");
  for (int index : {-1, CRa6533Profiledata::kMaxStoredIndex + 1, 2147483647}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(record_.GetCustomEqBands(index), EqBands{});
    record_.SetCustomEqBands(index, EqBands{1});
    EXPECT_EQ(Section()["CustomEQHzValueInfo"].size(), 0u);
  }
}

// A name that is not a string reads as empty. Removing index 1 drops it from both the name list
// and the band list, so the bands that were at index 2 move to index 1. An index past the end is
// ignored. Names outside ASCII survive a save and a reread.
TEST_F(Ra6533ProfiledataTest, CustomPresetsKeepNamesAndValuesInStep) {
  Load(R"({"Device": [{"CustomEQNameInfo": [{"Name": "Bass"}, {"Name": 7}, {"Name": "Voice"}],
                       "CustomEQHzValueInfo": [)" +
       PresetJson({1}) + "," + PresetJson({2}) + "," + PresetJson({3}) + "]}]}");
  EXPECT_EQ(record_.GetCustomEqNames(), (std::vector<std::string>{"Bass", "", "Voice"}));

  record_.RemoveCustomEq(1);
  EXPECT_EQ(record_.GetCustomEqNames(), (std::vector<std::string>{"Bass", "Voice"}));
  EXPECT_EQ(record_.GetCustomEqBands(1)[0], 3);
  record_.RemoveCustomEq(5);  // beyond the lists: nothing
  EXPECT_EQ(record_.GetCustomEqNames().size(), 2u);

  record_.SetCustomEqNames({"Über", "Voice", "Night"});
  record_.SetCustomEqBands(2, EqBands{-7, 0, 0, 0, 0, 0, 0, 0, 0, 12});
  record_.Save();
  CRa6533Profiledata reread;
  reread.LoadSection(record_.GetProfilePath());
  EXPECT_EQ(reread.GetCustomEqNames(), (std::vector<std::string>{"Über", "Voice", "Night"}));
  EXPECT_EQ(reread.GetCustomEqBands(2), (EqBands{-7, 0, 0, 0, 0, 0, 0, 0, 0, 12}));
}

}  // namespace
}  // namespace tr40
