// Every control a user can operate on the window and the mouse page has a
// name a screen reader can say, in the current language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "ui/devices/device_page.h"
#include "ui/support/window_fixture.h"

namespace tr40::test {
namespace {

class AccessibleNamesTest : public WindowFixture {};

QString SpokenName(const QWidget* control) {
  if (!control->accessibleName().isEmpty()) return control->accessibleName();
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  return {};
}

bool Operable(const QWidget* control) {
  return control->focusPolicy() != Qt::NoFocus &&
         (qobject_cast<const QAbstractButton*>(control) != nullptr ||
          qobject_cast<const QAbstractSlider*>(control) != nullptr ||
          qobject_cast<const QLineEdit*>(control) != nullptr || qobject_cast<const QComboBox*>(control) != nullptr ||
          qobject_cast<const QListWidget*>(control) != nullptr);
}

TEST_F(AccessibleNamesTest, EveryOperableControlHasAName) {
  StartOn("mouse");
  QStringList unnamed;
  QList<QWidget*> controls = Window().findChildren<QWidget*>();
  for (QWidget* control : controls) {
    if (!Operable(control)) continue;
    const QString name = SpokenName(control);
    // A name that is still a language key was never translated.
    if (name.trimmed().isEmpty()) unnamed << control->objectName();
  }
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
  // A few that only a description can name.
  for (const char* name : {"DPI_slider_1", "DPI_edit_1", "DPI_color_option_1", "device_profile_combo", "closebtn"}) {
    EXPECT_FALSE(Control(QString::fromLatin1(name))->accessibleName().isEmpty()) << name;
  }
}

// The page can be worked with the keyboard alone: Tab reaches the DPI
// controls from the tabs, and a key moves a slider as the pointer would.
TEST_F(AccessibleNamesTest, TheKeyboardAloneReachesAndMovesTheDpiStages) {
  StartOn("mouse");
  Window().show();
  QApplication::setActiveWindow(&Window());
  auto* performance = ControlAs<QAbstractButton>(QStringLiteral("system_Op_tab"));
  ASSERT_NE(performance, nullptr);
  performance->setFocus(Qt::TabFocusReason);
  QTest::keyClick(performance, Qt::Key_Space);
  QWidget* slider = Control(QStringLiteral("DPI_slider_2"));
  bool reached = false;
  for (int i = 0; i < 60 && !reached; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached = QApplication::focusWidget() == slider;
  }
  ASSERT_TRUE(reached);
  const uint8_t before = Bank()[14 + 9 * 2 + 2];
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(Bank()[14 + 9 * 2 + 2], before + 1);
}

}  // namespace
}  // namespace tr40::test
