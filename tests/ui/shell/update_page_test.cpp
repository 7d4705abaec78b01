// The firmware update offer for an old mouse, and the settings window's
// update page: its rows from the simulated devices, the choice of rows, the
// updater's reports and the refusal to close while a row is under way.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "core/app/folders.h"
#include "core/update/update_entry.h"
#include "core/update/update_time_file.h"
#include "support/text_file.h"
#include "ui/lib/ui_language.h"
#include "ui/shell/settings_window.h"
#include "ui/shell/update_page.h"
#include "ui/shell/update_row.h"
#include "ui/support/window_fixture.h"

namespace tr40::ui::test {
namespace {

using tr40::test::ReadFile;
using tr40::test::WriteFile;

class FirmwareUpdateTest : public tr40::test::WindowFixture {
 protected:
  // The mouse comes back with this firmware version.
  void ReplugWithVersion(uint16_t version) {
    Sim().WithFirmware(0, [version](sim::DeviceFirmware& firmware) { firmware.set_version(version); });
    (void)Sim().Unplug(0, sim::PathKind::Cable);
    Pump(300);
    (void)Sim().Plug(0, sim::PathKind::Cable);
    for (int i = 0; i < 60 && asked_.isEmpty(); ++i) Pump(50);
  }
};

TEST_F(FirmwareUpdateTest, AnOldMouseIsOfferedTheUpdaterAndDecliningEndsTheProgram) {
  StartOn("mouse");
  Pump(100);
  EXPECT_TRUE(asked_.isEmpty()) << "firmware 0x105 is current";
  EXPECT_FALSE(Window().FirmwareUpdateMark());

  // Declined: the program ends.
  QSignalSpy exit(&Window(), &MainWindow::exitRequested);
  answer_ = 0;
  ReplugWithVersion(0x104);
  ASSERT_EQ(asked_.size(), 1);
  EXPECT_EQ(asked_[0], UiLanguage::Current().Text(QStringLiteral("UpdateTiShiText")));
  Pump(50);
  EXPECT_EQ(exit.count(), 1);
  EXPECT_TRUE(Window().FirmwareUpdateMark());
  EXPECT_TRUE(Window().NoDeviceLayoutShown());
  // Open brings the device's page back and lowers the mark.
  Window().Open(true);
  EXPECT_FALSE(Window().FirmwareUpdateMark());
  EXPECT_FALSE(Window().NoDeviceLayoutShown());

  // Accepted with no updater installed: the user is told where updates come from.
  tr40::test::TempDir updates;
  Window().SetFirmwareUpdater(FirmwareUpdater(updates.path()));
  answer_ = 1;
  asked_.clear();
  ReplugWithVersion(0x103);
  for (int i = 0; i < 20 && asked_.size() < 2; ++i) Pump(50);
  ASSERT_EQ(asked_.size(), 2);
  EXPECT_TRUE(asked_[1].contains(QString::fromStdString(updates.path().string()))) << asked_[1].toStdString();
  EXPECT_EQ(exit.count(), 1) << "accepting keeps the program running";

  // With the updater there, it is started in its folder with its argument.
  const std::filesystem::path program = updates.path() / FirmwareUpdater::kProgramName;
  const std::filesystem::path report = updates.path() / "started";
  WriteFile(program, "#!/bin/sh\nprintf '%s|%s' \"$PWD\" \"$*\" > started\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  asked_.clear();
  ReplugWithVersion(0x104);
  for (int i = 0; i < 60 && !std::filesystem::exists(report); ++i) Pump(50);
  EXPECT_EQ(asked_.size(), 1);
  EXPECT_EQ(ReadFile(report), updates.path().string() + "|On the upgrade");
}

class UpdatePageTest : public tr40::test::WindowFixture {
 protected:
  // The settings window as the window opens it, its list filled.
  std::unique_ptr<SettingsWindow> OpenSettings() {
    auto settings = std::make_unique<SettingsWindow>(&Window(), LanguageConfig(), 0, nullptr);
    QSignalSpy filled(&settings->Updates(), &UpdatePage::listFilled);
    settings->Updates().Start(Window().UpdateListRows());
    EXPECT_TRUE(filled.wait(5000));
    settings->show();
    return settings;
  }
  static void Click(SettingsWindow& settings, const char* name) {
    QWidget* control = settings.Controls().Find(QString::fromLatin1(name));
    ASSERT_NE(control, nullptr) << name;
    QTest::mouseClick(control, Qt::LeftButton);
  }
  static int Tab(SettingsWindow& settings) {
    return settings.Controls().Find<QStackedWidget>(QStringLiteral("get_update_tab_layout"))->currentIndex();
  }
  std::filesystem::path DateFile() const { return home_.path() / "TR40-MAXI" / kUpdateTimeFileName; }
};

TEST_F(UpdatePageTest, RowsShowTheDevicesAndTheProgramAndTheDateIsWrittenOnce) {
  StartOn("default");
  Pump(200);
  const std::string before = "2026-2-7";
  {
    auto settings = OpenSettings();
    UpdatePage& page = settings->Updates();
    // The mouse, the keyboard and the pad by their model names; the program
    // last (the headset has no row of its own).
    std::vector<std::pair<QString, QString>> shown;
    for (const UpdateInfoRow* row : page.Rows()) {
      shown.emplace_back(row->Name(), row->CurrentRevision());
      EXPECT_EQ(row->State(), kRowCurrent);
      EXPECT_FALSE(row->CheckEnabled());
      EXPECT_TRUE(row->NewRevision().isEmpty());
    }
    const std::vector<std::pair<QString, QString>> expected = {
        {"MS", "V0105"}, {"KB", "V0105"}, {"T38", "V0105"}, {"AP", "V0100"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(page.Status(), kPageNoUpdateInfo);
    EXPECT_TRUE(page.AllowsClose());
    ASSERT_TRUE(std::filesystem::exists(DateFile()));
    EXPECT_FALSE(page.LastUpdateDate().isEmpty());

    // With every row current, starting the chosen rows changes nothing.
    Click(*settings, "set_in_update_wnd_btn");
    EXPECT_TRUE(settings->Controls().Find(QStringLiteral("update_tishi_layout"))->isHidden());
    settings->Controls().Find<QStackedWidget>(QStringLiteral("get_update_tab_layout"))->setCurrentIndex(1);
    Click(*settings, "update_OK_btn");
    EXPECT_EQ(Tab(*settings), 0);
    for (const UpdateInfoRow* row : page.Rows()) EXPECT_EQ(row->State(), kRowCurrent);
  }
  // A later opening keeps the stored date.
  WriteFile(DateFile(), "{\"updatelasttime\": {\"value\": \"" + before + "\"}}\n");
  auto settings = OpenSettings();
  EXPECT_EQ(settings->Updates().LastUpdateDate().toStdString(), before);
}

TEST_F(UpdatePageTest, ChosenRowsStartTheirWorkAndTheWindowWaitsForIt) {
  StartOn("default");
  Pump(200);
  auto settings = OpenSettings();
  UpdatePage& page = settings->Updates();
  ASSERT_GE(page.Rows().size(), 2u);
  // Two rows with an update: the updater would say so.
  page.SetRowState(0, kRowNeedsUpdate);
  page.SetRowState(1, kRowNeedsUpdateToo);
  QWidget* start = settings->Controls().Find(QStringLiteral("update_fw_and_ap"));
  EXPECT_TRUE(start->isHidden());
  QAbstractButton* box = page.Rows()[0]->CheckBox();
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));  // on its indicator
  ASSERT_TRUE(page.Rows()[0]->IsChecked());
  EXPECT_TRUE(start->isVisible());
  EXPECT_TRUE(start->isEnabled());
  Click(*settings, "update_fw_and_ap");
  EXPECT_EQ(Tab(*settings), 1);
  Click(*settings, "update_OK_btn");
  EXPECT_EQ(Tab(*settings), 0);
  EXPECT_EQ(page.Rows()[0]->State(), kRowDownloadWaiting);
  EXPECT_EQ(page.Rows()[1]->State(), kRowNeedsUpdateToo);
  EXPECT_FALSE(page.Rows()[1]->CheckEnabled()) << "not chosen: no longer choosable";
  EXPECT_FALSE(start->isEnabled());

  // Busy: neither Escape nor the window manager closes it.
  EXPECT_FALSE(page.AllowsClose());
  QTest::keyClick(settings.get(), Qt::Key_Escape);
  settings->close();
  EXPECT_TRUE(settings->isVisible());

  // The updater's reports reach the row under way.
  page.SetRowState(0, kRowDownloading);
  page.ApplyStatusReport(4, 42);
  EXPECT_EQ(page.Rows()[0]->ProgressText(), QStringLiteral("42%"));
  page.ApplyStatusReport(1, 0);
  EXPECT_EQ(page.Rows()[0]->State(), kRowCurrent);
  EXPECT_FALSE(page.Rows()[0]->IsChecked());
  EXPECT_TRUE(page.Rows()[1]->CheckEnabled()) << "the row still waiting can be chosen again";
  EXPECT_EQ(page.Status(), kPageUpdatesFound);
  EXPECT_TRUE(page.AllowsClose());
  settings->close();
  EXPECT_FALSE(settings->isVisible());

  // The close buttons close even while a row is busy.
  auto again = OpenSettings();
  again->Updates().SetRowState(0, kRowUpdating);
  Click(*again, "closebtn");
  EXPECT_FALSE(again->isVisible());
}

}  // namespace
}  // namespace tr40::ui::test
