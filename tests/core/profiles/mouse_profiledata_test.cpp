/*
 * Tests how CMouseProfiledata reads and writes the DPI stages and the settings words of a
 * profile's first Device section. The fixture writes text into a temporary profile and loads it
 * into one shared record, and StagesDocument builds DPIStages objects for it. Stages merge by
 * position into what the record already holds. The active stage is cached by the record and taken
 * from the section only when the stages are read. The settings words come from SystemStages and
 * ReportStages.
 */
#include "core/profiles/mouse_profiledata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_files.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using test::ProfileFixture;
using test::ReadDocument;
using test::WriteText;

class MouseProfiledataTest : public ::testing::Test {
 protected:
  // Reuses the same record_ on each call, so state from an earlier Load can carry into the next;
  // the merging tests rely on this.
  void Load(const std::string& text) {
    const auto profile = dir_.path() / "p.Json";
    WriteText(profile, text);
    record_.SetProfilePath(profile);
    record_.LoadSection(profile);
  }

  test::TempDir dir_;
  CMouseProfiledata record_;
};

// Each code becomes one stage with both DPI values set to it and colour 1,2,3. A negative active
// omits "StageActive", so StagesDocument(0, {7}) gives {"Device": [{"DPIStages": {"StageActive":
// 0, "StageDPIs": [ one stage ]}}]}.
std::string StagesDocument(int active, const std::vector<int>& codes) {
  std::string list;
  for (int code : codes) {
    if (!list.empty()) list += ",";
    list += R"({"StageActive": 1, "StageXY": 0, "StageDPIX": )" + std::to_string(code) + R"(, "StageDPIY": )" +
            std::to_string(code) + R"(, "StageColorR": 1, "StageColorG": 2, "StageColorB": 3})";
  }
  std::string stages = R"("StageDPIs": [)" + list + "]";
  if (active >= 0) stages = R"("StageActive": )" + std::to_string(active) + ", " + stages;
  return R"({"Device": [{"DPIStages": {)" + stages + "}}]}";
}

// Seven stages are loaded first, then a document with two. Stages 0 and 1 are replaced while
// stages 2 to 6 keep 31 through 519, and a document with no DPIStages at all still leaves seven
// stages.
TEST_F(MouseProfiledataTest, DpiStagesMergeByPositionAndNeverShrink) {
  Load(StagesDocument(4, {7, 15, 31, 63, 127, 255, 519}));
  ASSERT_EQ(record_.GetDpiStages().size(), 7u);
  EXPECT_EQ(record_.GetActiveDpiStage(), 4);

  Load(StagesDocument(-1, {1000, 2}));  // no "StageActive": the active stage stays
  const std::vector<DpiStage> stages = record_.GetDpiStages();
  ASSERT_EQ(stages.size(), 7u);
  EXPECT_EQ(stages[0], (DpiStage{1, 0, 1000, 1000, 1, 2, 3}));
  EXPECT_EQ(stages[1].dpiX, 2);
  EXPECT_EQ(stages[2].dpiX, 31);
  EXPECT_EQ(stages[6].dpiX, 519);
  EXPECT_EQ(record_.GetActiveDpiStage(), 4);

  Load(R"({"Device": [{}]})");
  EXPECT_EQ(record_.GetDpiStages().size(), 7u);
}

// Changes stage 1, including a value above one byte, and appends an eighth stage. A fresh record
// reading the saved file must see all eight stages and active stage 2.
TEST_F(MouseProfiledataTest, DpiStageWritesSurviveSave) {
  Load(StagesDocument(0, {7, 15}));
  std::vector<DpiStage> stages = record_.GetDpiStages();
  stages[1] = DpiStage{0, 1, 0x1234, 0x0102, 9, 8, 7};
  stages.push_back(DpiStage{1, 0, 63, 63, 0, 0, 255});
  record_.SetDpiStages(stages);
  record_.SetActiveDpiStage(2);
  record_.Save();

  CMouseProfiledata reread;
  reread.LoadSection(record_.GetProfilePath());
  EXPECT_EQ(reread.GetDpiStages(), stages);
  EXPECT_EQ(reread.GetActiveDpiStage(), 2);
}

// SetActiveDpiStage writes into the section at once. Reloading a document with StageActive 3 keeps
// the cached 1 until GetDpiStages reads the stages again.
TEST_F(MouseProfiledataTest, ActiveStageIsTheRecordsOwnUntilStagesAreRead) {
  Load(StagesDocument(5, {7}));
  record_.SetActiveDpiStage(1);
  EXPECT_EQ(record_.GetSection()["DPIStages"]["StageActive"], 1);
  Load(StagesDocument(3, {7}));
  EXPECT_EQ(record_.GetActiveDpiStage(), 1);  // not read from the section
  record_.GetDpiStages();
  EXPECT_EQ(record_.GetActiveDpiStage(), 3);
}

struct SettingsCase {
  const char* fixture;
  MouseSettings expected;
};

TEST_F(MouseProfiledataTest, SettingsWordsFromSystemAndReportStages) {
  const SettingsCase cases[] = {
      {"system_without_report.Json", {{7, 6, 1, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}}},
      // Wrong types: a real too large for a number reads 0, others keep
      // their low 16 bits; "ReportStages" that is no object reads as missing.
      {"wrong_types.Json", {{0, 65533, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 34463}}},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    CMouseProfiledata record;
    record.LoadSection(test::CopyInto(ProfileFixture(c.fixture), dir_.path()));
    EXPECT_EQ(record.GetMouseSettings(), c.expected);
  }
  // A document with only ReportStages yields all-zero settings, so these words are read only when
  // SystemStages is present.
  Load(R"({"Device": [{"ReportStages": {"StageActive": 3, "ble_sleep1": 2}}]})");  // no "SystemStages"
  EXPECT_EQ(record_.GetMouseSettings(), MouseSettings{});
}

// Words 100 to 115 are saved. SystemStages ends up with six words plus its existing "Extra" member
// (7), and ReportStages gets nine words, with word 5 (105) under StageActive. Word 15 (115) goes
// under Logoledmode. Word 9 is written nowhere, so it reads back as 0.
TEST_F(MouseProfiledataTest, SettingsRoundTripWithoutWordNine) {
  Load(R"({"Device": [{"SystemStages": {"Extra": 1}}]})");
  MouseSettings settings;
  for (size_t i = 0; i < settings.words.size(); ++i) settings.words[i] = static_cast<uint16_t>(100 + i);
  record_.SetMouseSettings(settings);
  record_.Save();

  const Json::Value section = ReadDocument(record_.GetProfilePath())["Device"][0];
  EXPECT_EQ(section["SystemStages"].size(), 7u);  // six words and the member that was there
  EXPECT_EQ(section["ReportStages"].size(), 9u);
  EXPECT_EQ(section["ReportStages"]["StageActive"], 105);
  EXPECT_EQ(section["SystemStages"]["Logoledmode"], 115);

  CMouseProfiledata reread;
  reread.LoadSection(record_.GetProfilePath());
  settings[MouseSettings::kUnused9] = 0;
  EXPECT_EQ(reread.GetMouseSettings(), settings);
}

// The wrong_types fixture gives two stages, the first all zero and the second with only its red
// colour set to 1, and its active stage reads as 0.
TEST_F(MouseProfiledataTest, WrongTypedDpiStagesReadAsZeroStages) {
  CMouseProfiledata record;
  record.LoadSection(test::CopyInto(ProfileFixture("wrong_types.Json"), dir_.path()));
  const std::vector<DpiStage> stages = record.GetDpiStages();
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[0], DpiStage{});
  EXPECT_EQ(stages[1], (DpiStage{0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(record.GetActiveDpiStage(), 0);
}

}  // namespace
}  // namespace tr40
