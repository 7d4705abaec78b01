// Broken data around the window: a layout that is no layout, a language list
// that is no JSON, a language file that is missing. The window says what is
// wrong and goes on; nothing crashes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "ui/devices/device_page.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/device_bus.h"
#include "ui/shell/main_window.h"

namespace tr40::test {
namespace {

namespace fs = std::filesystem;

// A data folder made from the shipped one, with one file replaced.
class BrokenDataTest : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path source = fs::path(TR40_SOURCE_DIR);
    fs::copy(source / "data" / "DefaultData", dir_.path() / "DefaultData", fs::copy_options::recursive);
    fs::copy(source / "skin", dir_.path() / "skin", fs::copy_options::recursive);
    setenv("TR40_DATA_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override { unsetenv("TR40_DATA_DIR"); }
  void Replace(const fs::path& relative, const std::string& text) { std::ofstream(dir_.path() / relative) << text; }
  QString Problems(ui::AppShell& shell) { return shell.StartProblems().join(QLatin1Char('\n')); }

  TempDir dir_;
  TempDir home_;
};

TEST_F(BrokenDataTest, AMainLayoutThatIsNoLayout) {
  Replace("skin/main.ui", "<html>not a layout</html>");
  std::string error;
  auto bus = ui::DeviceBus::Simulated(std::string("mouse"), std::nullopt, error);
  ui::AppShell shell(*bus);
  EXPECT_FALSE(shell.Window().SkinLoaded());
  EXPECT_TRUE(Problems(shell).contains(QStringLiteral("main.ui"))) << Problems(shell).toStdString();
  shell.Window().Start();  // nothing to start without a layout, and no crash
  shell.Window().Shutdown();
}

TEST_F(BrokenDataTest, ABrokenPageLayoutLeavesTheRestWorking) {
  Replace("skin/XML/DeviceXml/mousedevice.ui", "<ui version=\"4.0\"><widget class=\"QWidget\"");
  std::string error;
  auto bus = ui::DeviceBus::Simulated(std::string("mouse"), std::nullopt, error);
  ui::AppShell shell(*bus);
  ASSERT_TRUE(shell.Window().SkinLoaded());
  shell.Window().Start();
  ASSERT_NE(shell.Window().PageOfRow(0), nullptr);
  EXPECT_FALSE(shell.Window().PageOfRow(0)->Loaded());
  shell.Window().Shutdown();
}

TEST_F(BrokenDataTest, LanguageFilesThatCannotBeRead) {
  struct Case {
    const char* config;
    const char* problem;
  };
  const Case cases[] = {
      {"{ not json", "Language.config"},
      {R"({"Language": [{"Language_ID": 1033, "Language_name": "English", "Language_file": "Nope.json"}]})",
       "Nope.json"},
  };
  for (const Case& c : cases) {
    Replace("DefaultData/Language.config", c.config);
    std::string error;
    auto bus = ui::DeviceBus::Simulated(std::string("mouse"), std::nullopt, error);
    ui::AppShell shell(*bus);
    EXPECT_TRUE(shell.Window().SkinLoaded());
    EXPECT_TRUE(Problems(shell).contains(QString::fromLatin1(c.problem))) << Problems(shell).toStdString();
  }
}

}  // namespace
}  // namespace tr40::test
