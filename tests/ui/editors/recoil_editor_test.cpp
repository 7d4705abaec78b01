// The recoil pattern editor on the mouse page: a shot edited into its file,
// all four patterns sent to the mouse, files refused when they are not
// patterns.
#include <QLabel>
#include <fstream>
#include <sstream>

#include "core/editors/recoil_pattern.h"
#include "core/profiles/json_file.h"
#include "sim/simulator.h"
#include "ui/editors/editor_fixture.h"

namespace tr40::test {
namespace {

// Runs on the other-settings tab; pattern files live in the user data folder under
// RecoilPatternFileName.
class RecoilEditorTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Click("otherset_Op_tab");
  }
  std::filesystem::path PatternFile(int pattern) {
    return Mouse().UserDataFolder() / RecoilPatternFileName(pattern);
  }
  static std::string Contents(const std::filesystem::path& file) {
    // Whole file as text; a file that cannot be opened gives an empty string.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(RecoilEditorTest, AnEditedShotIsWrittenAsSixSteps) {
  Click("bullet_x_check");  // to the left
  Type("bullet_x_eidt", QStringLiteral("3"));
  Type("bullet_y_eidt", QStringLiteral("7"));
  Type("bullet_delay_eidt", QStringLiteral("90"));
  // Each field is saved as it is left, so the file is read back with no save click.
  const Json::Value events = JsonFile().ReadJson(PatternFile(0))["Events"];
  const struct {
    const char* action;
    int button, delay, type;
  } expected[] = {{"down", 1, 10, 1}, {"up", 1, 0, 1}, {"down", 3, 5, 4}, {"up", 7, 90, 5}, {"down", 0, 0, 4}, {"up", 0, 0, 5}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(events[i]["Action"].asString(), expected[i].action) << i;
    EXPECT_EQ(events[i]["Button"].asInt(), expected[i].button) << i;
    EXPECT_EQ(events[i]["Delay"].asInt(), expected[i].delay) << i;
    EXPECT_EQ(events[i]["Type"].asInt(), expected[i].type) << i;
  }
  // More than the mouse plays is held to it, and the field says so.
  Type("bullet_x_eidt", QStringLiteral("300"));
  EXPECT_EQ(Text(QStringLiteral("bullet_x_eidt")), QStringLiteral("255"));
  EXPECT_EQ(ReadShot(JsonFile().ReadJson(PatternFile(0)), 0).x, 255);

  // The mouse gets the patterns only on the save command.
  const std::vector<uint8_t> step = {0x05, 0x00, 0x84, 0xFF};
  std::vector<uint8_t> shoot = Sim().ReadRegion(0, sim::Region::Shoot);
  EXPECT_EQ(std::search(shoot.begin(), shoot.end(), step.begin(), step.end()), shoot.end());
  Click("shootdate_save_btn");
  shoot = Sim().ReadRegion(0, sim::Region::Shoot);
  EXPECT_NE(std::search(shoot.begin(), shoot.end(), step.begin(), step.end()), shoot.end());
}

TEST_F(RecoilEditorTest, ShotsStayInsideThePattern) {
  // Shot index 29 shows as 30 and Next stays there; index 0 shows as 1 and Prev stays there.
  Click("bullet_op_29");
  Click("bullet_selected_next");
  EXPECT_EQ(ControlAs<QLabel>(QStringLiteral("bullet_select_index"))->text(), QStringLiteral("30"));
  Click("bullet_op_0");
  Click("bullet_selected_prev");
  EXPECT_EQ(ControlAs<QLabel>(QStringLiteral("bullet_select_index"))->text(), QStringLiteral("1"));
}

TEST_F(RecoilEditorTest, FilesThatAreNoPatternsChangeNothing) {
  // Pattern 1 is chosen and edited, so its file differs from the stock one before the import and
  // the reset.
  Click("shoot_gun_op_1");
  Type("bullet_delay_eidt", QStringLiteral("40"));
  const std::string before = Contents(PatternFile(1));
  const std::filesystem::path bad = home_.path() / "bad.shoot";
  // Events is a string, not a list of steps.
  std::ofstream(bad) << R"({"Events": "not steps"})";
  chosenFile_ = QString::fromStdString(bad.string());
  Click("shootdate_import_btn");
  EXPECT_TRUE(Asked("message_recoil_not_imported"));
  // The refused import leaves the pattern file byte for byte as it was.
  EXPECT_EQ(Contents(PatternFile(1)), before);

  Click("shootdate_reset_btn");
  // Reset copies back the stock pattern file from the default data folder.
  EXPECT_EQ(Contents(PatternFile(1)), Contents(CBrenvikUSBDevice::DefaultDataFolder() / RecoilPatternFileName(1)));
  // The field is refilled from the reset file's first shot.
  EXPECT_EQ(Text(QStringLiteral("bullet_delay_eidt")).toInt(), ReadShot(JsonFile().ReadJson(PatternFile(1)), 0).delay);
}

}  // namespace
}  // namespace tr40::test
