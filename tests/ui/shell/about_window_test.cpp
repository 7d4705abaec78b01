/*
 * Tests the about dialog built from its layout. Its labels show texts looked up by language key,
 * and they are refreshed by ApplyLanguage after a switch. The closing tests check that the close
 * button and Escape both hide the dialog with result 0. They also check that AboutWindow::Run
 * opens only one dialog while another is still open.
 */
#include "ui/shell/about_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "dialog_test_support.h"

namespace tr40::ui::test {
namespace {

// Looks up a label by its object name in the window's control tree and returns its current text.
QString Text(AboutWindow& window, const char* name) {
  return window.Controls().Find<QLabel>(QString::fromLatin1(name))->text();
}

TEST(AboutWindowTest, ShowsTheVersionTextOfTheLanguageAndFollowsASwitch) {
  LanguageTexts english({{"software_rev_text", "Software version 1.0.5"}, {"about_program_version", "Build"}});
  AboutWindow window(nullptr);
  ASSERT_TRUE(window.Loaded()) << window.LoadError().toStdString();
  EXPECT_TRUE(window.Controls().Missing().isEmpty()) << window.Controls().Missing().join(", ").toStdString();
  EXPECT_EQ(Text(window, "software_ver_label"), QStringLiteral("Software version 1.0.5"));
  // The label joins the about_program_version text, one space and the TR40_VERSION build macro, so
  // "Build" gives "Build " followed by the version.
  EXPECT_EQ(Text(window, "program_version_label"), QStringLiteral("Build " TR40_VERSION));
  EXPECT_TRUE(window.Controls().Find(QStringLiteral("homepage_btn"))->isHidden()) << "there is no home page";
  EXPECT_TRUE(window.Controls().Find(QStringLiteral("text_test"))->isHidden());

  LanguageTexts german({{"software_rev_text", "Softwareversion 1.0.5"}, {"about_program_version", "Build"}});
  // The window changes its labels only when ApplyLanguage runs, so the German text shows after
  // this call and not at the moment the texts were set.
  window.ApplyLanguage();
  EXPECT_EQ(Text(window, "software_ver_label"), QStringLiteral("Softwareversion 1.0.5"));
}

TEST(AboutWindowTest, CloseButtonAndEscapeEndIt) {
  for (bool escape : {false, true}) {
    AboutWindow window(nullptr);
    window.show();
    // Setting -1 first means the result of 0 checked below can only come from the close path that
    // was taken.
    window.setResult(-1);
    if (escape) {
      QTest::keyClick(&window, Qt::Key_Escape);
    } else {
      QTest::mouseClick(window.Controls().Find(QStringLiteral("closebtn")), Qt::LeftButton);
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), 0);
  }
}

// The WhenModal callback runs while the first dialog is modal; the nested Run inside it must not
// open a second one, so the count stays 1.
TEST(AboutWindowTest, RunOpensOneWindowAtATime) {
  int opened = 0;
  WhenModal([&](QDialog* dialog) {
    ++opened;
    AboutWindow::Run(nullptr);  // a second request while one is open does nothing
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("closebtn")), Qt::LeftButton);
  });
  AboutWindow::Run(nullptr);
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace tr40::ui::test
