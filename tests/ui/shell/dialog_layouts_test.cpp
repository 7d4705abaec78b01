// What every dialog of the shell owes the user, checked on the shipped skin:
// it loads with every control its code needs, it is frameless with a title
// bar to drag, the keyboard starts where the layout says, and every control
// a screen reader cannot name from its text has an accessible name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <memory>

#include "dialog_test_support.h"
#include "ui/controls/colour_palette.h"
#include "ui/controls/colour_swatch.h"
#include "ui/shell/about_window.h"
#include "ui/shell/colour_picker.h"
#include "ui/shell/message_box.h"
#include "ui/shell/settings_window.h"
#include "ui/shell/skin_chooser.h"

namespace tr40::ui::test {
namespace {

struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<SkinDialog>(const std::filesystem::path& home)> make;
  bool titleBar;  // a popup has none
};

const DialogCase kDialogs[] = {
    {"message box", [](const auto&) { return std::make_unique<MessageWindow>(nullptr); }, true},
    {"colour picker",
     [](const auto& home) {
       return std::make_unique<ColourPicker>(nullptr,
                                             ColourOptionFile(home / "colours.config", home / "no-default.config"));
     },
     true},
    {"about window", [](const auto&) { return std::make_unique<AboutWindow>(nullptr); }, true},
    {"settings window",
     [](const auto&) { return std::make_unique<SettingsWindow>(nullptr, LanguageConfig(), 0, nullptr); }, true},
    {"skin chooser",
     [](const auto& home) { return std::make_unique<SkinChooser>(nullptr, nullptr, home / "main.ini"); }, false},
};

// Controls of the layout (not Qt's own parts of them, such as a list's
// scroll bars) whose text, if any, a screen reader cannot take for a name.
bool NeedsAccessibleName(QWidget* control) {
  if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))) return false;
  if (qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractSlider*>(control) ||
      qobject_cast<QComboBox*>(control) || qobject_cast<ColourPalette*>(control) ||
      qobject_cast<ColourSwatch*>(control)) {
    return true;
  }
  auto* button = qobject_cast<QAbstractButton*>(control);
  return button != nullptr && button->text().isEmpty();
}

TEST(DialogLayoutsTest, EveryDialogLoadsWithEveryControlItUses) {
  for (const DialogCase& c : kDialogs) {
    tr40::test::TempDir home;
    const std::unique_ptr<SkinDialog> dialog = c.make(home.path());
    ASSERT_TRUE(dialog->Loaded()) << c.name << ": " << dialog->LoadError().toStdString();
    EXPECT_TRUE(dialog->Controls().Missing().isEmpty())
        << c.name << ": " << dialog->Controls().Missing().join(", ").toStdString();
    EXPECT_TRUE(dialog->Controls().Duplicates().isEmpty()) << c.name;
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint)) << c.name;
    EXPECT_EQ(dialog->Controls().Find(QStringLiteral("title_bar")) != nullptr, c.titleBar) << c.name;
  }
}

TEST(DialogLayoutsTest, KeyboardStartsWhereTheLayoutSays) {
  for (const DialogCase& c : kDialogs) {
    tr40::test::TempDir home;
    const std::unique_ptr<SkinDialog> dialog = c.make(home.path());
    const QString first = dialog->Content()->property("initialFocus").toString();
    ASSERT_FALSE(first.isEmpty()) << c.name;
    dialog->show();
    EXPECT_EQ(dialog->focusWidget(), dialog->Controls().Find(first)) << c.name << ": " << first.toStdString();
    dialog->hide();
  }
}

TEST(DialogLayoutsTest, ControlsWithoutTextsHaveAccessibleNames) {
  for (const DialogCase& c : kDialogs) {
    tr40::test::TempDir home;
    const std::unique_ptr<SkinDialog> dialog = c.make(home.path());
    QStringList unnamed;
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
      if (NeedsAccessibleName(control) && control->accessibleName().isEmpty()) unnamed << control->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << c.name << ": " << unnamed.join(", ").toStdString();
  }
}

// Where the window manager cannot move the window (as here), the dialog
// follows the pointer itself.
TEST(DialogLayoutsTest, DraggingTheTitleBarMovesTheDialog) {
  MessageWindow box(nullptr);
  box.move(100, 100);
  box.show();
  QWidget* title = box.Controls().Find(QStringLiteral("title_bar"));
  ASSERT_NE(title, nullptr);
  const QPoint start = title->mapToGlobal(QPoint(10, 10));
  const auto send = [title](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, title->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(title, &event);
  };
  const QPoint before = box.pos();
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, start + QPoint(50, 30), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, start + QPoint(50, 30), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(box.pos(), before + QPoint(50, 30));
  send(QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(box.pos(), before + QPoint(50, 30)) << "released: the dialog stays";
}

}  // namespace
}  // namespace tr40::ui::test
