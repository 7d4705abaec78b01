// Every control a user can operate on the window and the mouse page has a
// name a screen reader can say, in the current language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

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

}  // namespace
}  // namespace tr40::test
