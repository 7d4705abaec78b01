/*
 * Tests a popup that picks a window background and the ApplySkinChange helper that puts a choice
 * on screen. The fixture points each chooser at main.ini inside a temporary home, records every
 * SkinChangedParam it sends, and reads SKINIMAGE keys back through QSettings. Tests click controls
 * by object name and check three outcomes: what was sent, what main.ini holds, and the stylesheet
 * the window ends up with. Picture buttons both send and write main.ini, while colours and the
 * user's own picture are only sent.
 */
#include "ui/shell/skin_chooser.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <fstream>

#include "core/app/folders.h"
#include "dialog_test_support.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/device_bus.h"
#include "ui/shell/main_window.h"
#include "ui/controls/colour_swatch.h"
#include "ui/shell/file_dialogs.h"

namespace tr40::ui::test {
namespace {

class SkinChooserTest : public testing::Test {
 protected:
  // Nothing creates this file until a picture button writes it, so tests can check with exists()
  // that other choices left it alone.
  std::filesystem::path MainIni() const { return home_.path() / "TR40-MAXI" / "main.ini"; }
  // Every change the chooser sends is appended to received_, so tests check both the count and the
  // order of changes; the chooser is shown so mouse and key events reach it.
  std::unique_ptr<SkinChooser> Open() {
    auto chooser = std::make_unique<SkinChooser>(
        nullptr, [this](const SkinChangedParam& param) { received_.push_back(param); }, MainIni());
    chooser->show();
    return chooser;
  }
  // A failed ASSERT in this void helper only returns from Click; the calling test keeps running
  // with the failure recorded.
  static void Click(SkinChooser& chooser, const QString& name) {
    QWidget* control = chooser.Controls().Find(name);
    ASSERT_NE(control, nullptr) << name.toStdString();
    QTest::mouseClick(control, Qt::LeftButton);
  }
  // A new QSettings is built on each call, so it sees whatever the chooser wrote since the last
  // read; a missing key yields an empty string.
  QString Ini(const char* key) const {
    QSettings ini(QString::fromStdString(MainIni().string()), QSettings::IniFormat);
    return ini.value(QStringLiteral("SKINIMAGE/%1").arg(QLatin1String(key))).toString();
  }

  tr40::test::TempDir home_;
  std::vector<SkinChangedParam> received_;
};

// With no callback, the layout must still find every named control, open as a Qt::Popup, and give
// each of its five picture buttons an image under common/background, with button 0 on the default.
TEST_F(SkinChooserTest, LayoutHasEveryControlAndPicturesForEveryButton) {
  SkinChooser chooser(nullptr, nullptr, MainIni());
  ASSERT_TRUE(chooser.Loaded()) << chooser.LoadError().toStdString();
  EXPECT_TRUE(chooser.Controls().Missing().isEmpty()) << chooser.Controls().Missing().join(", ").toStdString();
  EXPECT_TRUE(chooser.windowFlags().testFlag(Qt::Popup));
  int images = 0;
  for (QPushButton* button : chooser.findChildren<QPushButton*>()) {
    if (!button->objectName().startsWith(QLatin1String("skin_image_btn"))) continue;
    ++images;
    EXPECT_TRUE(button->property("image").toString().startsWith(QLatin1String("common/background")))
        << button->objectName().toStdString();
  }
  EXPECT_EQ(images, 5);
  EXPECT_EQ(chooser.Controls().Find(QStringLiteral("skin_image_btn_0"))->property("image").toString(),
            QString::fromLatin1(SkinChooser::kDefaultImage));
}

// Button 3 writes FLAGS 1 with background_3.png, and reset writes FLAGS 0 with the default; each
// click also sends one non-colour change.
TEST_F(SkinChooserTest, ResetWritesTheDefaultPicture) {
  auto chooser = Open();
  Click(*chooser, QStringLiteral("skin_image_btn_3"));
  EXPECT_EQ(Ini("FLAGS"), QStringLiteral("1"));
  EXPECT_EQ(Ini("IMAGE"), QStringLiteral("common/background_3.png"));
  Click(*chooser, QStringLiteral("skin_reset"));
  EXPECT_EQ(Ini("FLAGS"), QStringLiteral("0"));
  EXPECT_EQ(Ini("IMAGE"), QStringLiteral("common/background.png"));
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_FALSE(received_[0].colourFlag);
  EXPECT_EQ(received_[0].image, QStringLiteral("common/background_3.png"));
  EXPECT_FALSE(received_[1].colourFlag);
  EXPECT_EQ(received_[1].image, QStringLiteral("common/background.png"));
}

TEST_F(SkinChooserTest, TheChosenPictureIsTheBackgroundOfTheNextStart) {
  // Sets the data home to the temporary folder so AppShell reads the same main.ini the chooser
  // wrote; it is cleared again at the end.
  tr40::SetDataHomeOverride(home_.path());
  {
    // The chooser is destroyed at the end of this block, before the stored value is read.
    auto chooser = Open();
    Click(*chooser, QStringLiteral("skin_image_btn_3"));
  }
  ASSERT_TRUE(StoredBackground(MainIni()));
  EXPECT_EQ(StoredBackground(MainIni())->image, QStringLiteral("common/background_3.png"));
  {
    // The window's start loads a language; the other tests see language keys.
    const LanguageTable keys = UiLanguage::Current().Table();
    // The destructor puts the saved language table back when the block ends, including when an
    // ASSERT leaves it early.
    struct Restore {
      const LanguageTable& table;
      ~Restore() { UiLanguage::Current().SetTable(table); }
    } restore{keys};
    std::string error;
    auto bus = DeviceBus::Simulated(std::string("mouse"), std::nullopt, error);
    ASSERT_NE(bus, nullptr) << error;
    AppShell shell(*bus);
    ASSERT_NE(shell.Window().Root(), nullptr);
    // The stored picture must already be in the root's stylesheet right after the shell is built.
    EXPECT_TRUE(shell.Window().Root()->styleSheet().contains(QStringLiteral("background_3.png")));
  }
  // After a reset the skin's own background comes back, and so at the next start.
  auto chooser = Open();
  Click(*chooser, QStringLiteral("skin_reset"));
  EXPECT_FALSE(StoredBackground(MainIni()));
  tr40::SetDataHomeOverride({});
}

// The colour tab is page 1 of skin_tab; the swatch's colour is sent with 0xFF in its top byte, and
// main.ini is never created.
TEST_F(SkinChooserTest, ColourIsSentButNotWritten) {
  auto chooser = Open();
  Click(*chooser, QStringLiteral("skin_color"));
  EXPECT_EQ(chooser->Controls().Find<QStackedWidget>(QStringLiteral("skin_tab"))->currentIndex(), 1);
  Click(*chooser, QStringLiteral("skin_color_btn_1"));
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_TRUE(received_[0].colourFlag);
  EXPECT_EQ(received_[0].colour, chooser->Controls().Find<ColourSwatch>(QStringLiteral("skin_color_btn_1"))->Colour());
  EXPECT_EQ(received_[0].colour >> 24, 0xFFu);
  EXPECT_FALSE(std::filesystem::exists(MainIni()));

  // Nor does it touch what a picture wrote before.
  Click(*chooser, QStringLiteral("skin_image"));
  Click(*chooser, QStringLiteral("skin_image_btn_2"));
  // The file time is taken after a picture is written; a later colour click must leave both the
  // time and IMAGE unchanged.
  const auto written = std::filesystem::last_write_time(MainIni());
  Click(*chooser, QStringLiteral("skin_color"));
  Click(*chooser, QStringLiteral("skin_color_btn_4"));
  EXPECT_EQ(std::filesystem::last_write_time(MainIni()), written);
  EXPECT_EQ(Ini("IMAGE"), QStringLiteral("common/background_2.png"));
}

// Both cases run the same steps: the responder returns a path for a chosen picture or an empty
// string for a cancelled one. Either way it must be an open dialog with a *.png filter, the
// chooser must hide, and main.ini must stay absent.
TEST_F(SkinChooserTest, OwnPictureIsSentAndACancelledChoiceChangesNothing) {
  const struct {
    const char* name;
    QString file;
    bool sent;
  } cases[] = {{"chosen", QStringLiteral("/home/user/Pictures/mine.png"), true}, {"cancelled", QString(), false}};
  for (const auto& c : cases) {
    received_.clear();
    QString filter;
    SetFileDialogResponder([&](bool save, const QString& asked) {
      EXPECT_FALSE(save);
      filter = asked;
      return c.file;
    });
    auto chooser = Open();
    Click(*chooser, QStringLiteral("skin_Custom"));
    // Cleared right after the click so the lambda, which holds c and filter by reference, does not
    // stay installed into the next loop pass.
    SetFileDialogResponder(nullptr);
    EXPECT_TRUE(filter.contains(QLatin1String("*.png"))) << c.name;
    EXPECT_FALSE(chooser->isVisible()) << c.name;
    ASSERT_EQ(received_.size(), c.sent ? 1u : 0u) << c.name;
    if (c.sent) {
      EXPECT_FALSE(received_[0].colourFlag);
      EXPECT_EQ(received_[0].image, c.file);
    }
    EXPECT_FALSE(std::filesystem::exists(MainIni())) << c.name;
  }
}

TEST_F(SkinChooserTest, EscapeClosesIt) {
  auto chooser = Open();
  QTest::keyClick(chooser.get(), Qt::Key_Escape);
  EXPECT_FALSE(chooser->isVisible());
  EXPECT_TRUE(received_.empty());
}

// With the anchor at (700, 8) and 32 px square, the popup's top-right corner plus one pixel
// (frameGeometry's right edge is inclusive) must equal the anchor's bottom-right corner in global
// coordinates. QPointer turns null once the flushed DeferredDelete removes the closed popup.
TEST_F(SkinChooserTest, HangsFromTheSkinButton) {
  QWidget window;
  window.resize(800, 572);
  auto* anchor = new QPushButton(&window);
  anchor->setGeometry(700, 8, 32, 32);
  window.show();
  QPointer<SkinChooser> chooser = new SkinChooser(&window, nullptr, MainIni());
  chooser->Popup(anchor);
  EXPECT_EQ(chooser->frameGeometry().topRight() + QPoint(1, 0),
            anchor->mapToGlobal(QPoint(anchor->width(), anchor->height())));
  chooser->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(chooser.isNull()) << "a closed popup deletes itself";
}

// 0xFF1B2631 becomes rgba(27, 38, 49, 255): 0x1B, 0x26 and 0x31 give red, green and blue, and the
// top byte gives alpha. The rule is keyed on #root, so it needs the object name.
TEST(ApplySkinChangeTest, BackgroundOfTheRootOnly) {
  tr40::test::TempDir dir;
  // The quotes in the file name check that the path is written into url() with each quote escaped
  // as \".
  const QString picture = QString::fromStdString((dir.path() / "my \"own\" picture.png").string());
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture));

  QWidget root;
  root.setObjectName(QStringLiteral("root"));
  root.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
  ASSERT_TRUE(ApplySkinChange(&root, {true, 0xFF1B2631, {}}));
  EXPECT_TRUE(root.styleSheet().contains(
      QLatin1String("#root { background-color: rgba(27, 38, 49, 255); border-image: none; }")))
      << root.styleSheet().toStdString();
  ASSERT_TRUE(ApplySkinChange(&root, {false, 0, picture}));
  const QString sheet = root.styleSheet();
  EXPECT_TRUE(sheet.contains(QLatin1String("border-image: url(")) && sheet.contains(QLatin1String("stretch stretch")))
      << sheet.toStdString();
  EXPECT_TRUE(sheet.contains(QLatin1String("my \\\"own\\\" picture.png"))) << sheet.toStdString();
  EXPECT_FALSE(sheet.contains(QLatin1String("rgba(27"))) << "a change replaces the one before";
  EXPECT_TRUE(sheet.startsWith(QLatin1String("QLabel { color: red; }"))) << "the rest of the sheet stays";

  // A picture that is not there leaves the background as it was.
  EXPECT_FALSE(ApplySkinChange(&root, {false, 0, QStringLiteral("common/no_such_picture.png")}));
  EXPECT_FALSE(ApplySkinChange(&root, {false, 0, QString()}));
  EXPECT_EQ(root.styleSheet(), sheet);
  QWidget unnamed;
  // A widget with no object name returns false.
  EXPECT_FALSE(ApplySkinChange(&unnamed, {true, 0xFF000000, {}}));
}

}  // namespace
}  // namespace tr40::ui::test
