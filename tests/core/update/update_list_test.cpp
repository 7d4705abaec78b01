// The update list's records: which identity rows it is given, how a row is
// named and versioned, and the date file of the last update.
#include <gtest/gtest.h>

#include <json/json.h>

#include "core/app/software_identity.h"
#include "core/profiles/json_file.h"
#include "core/update/update_entry.h"
#include "core/update/update_time_file.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace tr40 {
namespace {

TEST(UpdateListTest, RowsCarryTheVersionsOfTheDevicesTheWindowReaches) {
  StripDeviceVersion mouse{0, true, false, true, 0x0105, 0x0200};
  StripDeviceVersion keyboard{1, false, false, false, 0x0107, 0};  // its link is closed
  StripDeviceVersion pad{2, true, true, true, 0x0110, 0x001A};     // through the receiver
  std::vector<SoftwareIdentityRow> rows = UpdateListRows({mouse, keyboard, pad}, 105);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Model, "MS");
  EXPECT_EQ(rows[0].FirmwareVersion, 0x0105u);
  EXPECT_EQ(rows[0].Enabled, 1);
  EXPECT_EQ(rows[1].Model, "T38");
  EXPECT_EQ(rows[1].FirmwareVersion, 0x001Au);
  EXPECT_EQ(rows[1].Enabled, -1);
  EXPECT_EQ(rows[2].Model, "AP");
  EXPECT_EQ(rows[2].FirmwareVersion, 105u);

  // A device behind its receiver that the strip does not show as connected
  // keeps its row as the table has it; a program without a version is not listed.
  pad.shownConnected = false;
  rows = UpdateListRows({pad, {7, true, false, true, 1, 1}}, 0);
  EXPECT_TRUE(rows.empty());

  const UpdateEntry device = MakeUpdateEntry(SoftwareIdentityTable()[0], "/tmp/UpdateData");
  EXPECT_EQ(device.RowName, "MS");
  EXPECT_EQ(device.CurrentRev, "V0000");
  EXPECT_EQ(device.RowState, kRowCurrent);
  EXPECT_EQ(device.DownloadPath, "/tmp/UpdateData/MS");
  const struct {
    uint32_t version;
    const char* text;
  } revisions[] = {{0x105, "V0105"}, {0x1A, "V001a"}, {0x12345, "V12345"}};
  for (const auto& c : revisions) EXPECT_EQ(FirmwareRevisionText(c.version), c.text);
  SoftwareIdentityRow program = SoftwareIdentityTable()[3];
  program.FirmwareVersion = 105;
  const UpdateEntry software = MakeUpdateEntry(program, "/tmp/UpdateData");
  EXPECT_EQ(software.RowName, "AP");
  EXPECT_EQ(software.CurrentRev, "V0100");  // the table's text, not the number
}

TEST(UpdateListTest, VersionTextsAndRowStates) {
  EXPECT_EQ(VersionNumberOfText("1.0.5"), 105u);
  EXPECT_EQ(VersionNumberOfText("2.10.3"), 2103u);
  EXPECT_EQ(VersionNumberOfText(""), 0u);
  EXPECT_EQ(VersionNumberOfText("1.0-rc1"), 0u);
  EXPECT_NE(InstalledSoftwareVersion(), 0u);

  for (int state = -1; state <= 9; ++state) {
    const bool closes = state == 1 || state == 2 || state == 7 || state == 8;
    EXPECT_EQ(RowStateAllowsClose(state), closes) << state;
    EXPECT_EQ(LookOfRowState(state) != nullptr, state >= 0 && state <= 8) << state;
  }
  EXPECT_TRUE(LookOfRowState(kRowDownloading)->busy);
  EXPECT_TRUE(LookOfRowState(kRowDownloaded)->done);
  EXPECT_TRUE(LookOfRowState(kRowFailed)->checkEnabled);
  EXPECT_EQ(LookOfPageStatus(kPageAllCurrent)->textKey, std::string("UpdateIsLastText"));
  EXPECT_EQ(LookOfPageStatus(5), nullptr);
}

TEST(UpdateListTest, TheLastUpdateDateIsWrittenOnceAndKept) {
  tr40::test::TempDir home;
  const std::filesystem::path file = home.path() / "TR40-MAXI" / kUpdateTimeFileName;
  std::tm feb7{};
  feb7.tm_year = 126;
  feb7.tm_mon = 1;
  feb7.tm_mday = 7;
  std::tm dec13{};
  dec13.tm_year = 126;
  dec13.tm_mon = 11;
  dec13.tm_mday = 13;

  EXPECT_EQ(LastUpdateDate(file, feb7), "2026-2-7");
  EXPECT_EQ(JsonFile().ReadJson(file)["updatelasttime"]["value"].asString(), "2026-2-7");
  EXPECT_EQ(LastUpdateDate(file, dec13), "2026-2-7");  // kept

  // A file without a date text, or no JSON at all, gets today's.
  const struct {
    const char* text;
    bool keepsOther;
  } broken[] = {{"{\"other\": 1, \"updatelasttime\": {\"value\": 20260207}}", true}, {"{ not json", false}};
  for (const auto& c : broken) {
    tr40::test::WriteFile(file, c.text);
    EXPECT_EQ(LastUpdateDate(file, dec13), "2026-12-13") << c.text;
    const Json::Value written = JsonFile().ReadJson(file);
    EXPECT_EQ(written["updatelasttime"]["value"].asString(), "2026-12-13");
    EXPECT_EQ(written.isMember("other"), c.keepsOther);
  }
}

}  // namespace
}  // namespace tr40
