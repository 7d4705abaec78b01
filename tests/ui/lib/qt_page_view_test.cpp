// What a device model does to the Qt page through its view, on small pages
// built here.
#include "ui/lib/qt_page_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>

#include "ui/lib/notify_bridge.h"
#include "ui/lib/ui_language.h"

namespace tr40::test {
namespace {

// Creates a widget owned by root, sets its object name as the name the view looks it up by, and
// puts it in root's layout. root must already have a layout, which NewPage gives it.
template <class Widget>
Widget* Add(QWidget& root, const char* name) {
  auto* widget = new Widget(&root);
  widget->setObjectName(QString::fromLatin1(name));
  root.layout()->addWidget(widget);
  return widget;
}

// The QVBoxLayout is installed on root by its constructor and owned by root, so the pointer does
// not need to be kept.
std::unique_ptr<QWidget> NewPage() {
  auto root = std::make_unique<QWidget>();
  new QVBoxLayout(root.get());
  return root;
}

// SetComboItems replaces the items, stores each text as the item's user data, and leaves no
// current item (-1). It must raise no notification, even though the index moved from 0.
TEST(QtPageView, ComboItemsCarryTheirTextAsUserDataAndRaiseNothing) {
  std::unique_ptr<QWidget> root = NewPage();
  auto* combo = Add<QComboBox>(*root, "list");
  combo->addItems({QStringLiteral("old")});
  combo->setCurrentIndex(0);
  QStringList events;
  ui::NotifyBridge bridge([&](const ui::Notification& note) { events << note.event; });
  // The bridge is attached before the view changes anything, so any notification caused by the
  // combo change would land in events.
  bridge.Attach(root.get());
  ui::QtPageView view(root.get());

  view.SetComboItems("list", {"Night", "Räumlich"});
  QApplication::processEvents();  // where a changed index would report itself

  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(1), QStringLiteral("Räumlich"));
  EXPECT_EQ(combo->itemData(1).toString(), QStringLiteral("Räumlich"));
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_TRUE(events.isEmpty()) << events.join(',').toStdString();
  // The item is found by its user data, so "Night" selects index 0.
  view.SelectUserData("list", "Night");
  EXPECT_EQ(view.GetIndex("list"), 0);
}

// The options are checkable and auto-exclusive. Clearing the chosen one through the view must
// leave neither option chosen.
TEST(QtPageView, ChosenOptionOfAGroupCanBeCleared) {
  std::unique_ptr<QWidget> root = NewPage();
  for (const char* name : {"option_1", "option_2"}) {
    auto* option = Add<QPushButton>(*root, name);
    option->setCheckable(true);
    option->setAutoExclusive(true);
  }
  ui::QtPageView view(root.get());
  view.SetSelected("option_2", true);
  view.SetSelected("option_2", false);
  EXPECT_FALSE(view.IsSelected("option_1"));
  EXPECT_FALSE(view.IsSelected("option_2"));
  // The group stays a group.
  view.SetSelected("option_1", true);
  // After a clear, choosing option_2 must still uncheck option_1, which shows that the exclusivity
  // is still there.
  view.SetSelected("option_2", true);
  EXPECT_FALSE(view.IsSelected("option_1"));
}

// A control nothing can serve is disabled, and its tool tip says why.
TEST(QtPageView, DisabledControlShowsItsToolTip) {
  std::unique_ptr<QWidget> root = NewPage();
  auto* level = Add<QPushButton>(*root, "level");
  // The page is shown so that the button has a screen position for mapToGlobal and the tool tip
  // has a visible widget to appear for.
  root->show();
  ui::QtPageView view(root.get());
  view.SetEnabled("level", false);
  view.SetToolTip("level", "Not available", "Nothing serves it.");
  // The page's texts applied again (a language switch) keep the model's tip.
  ui::UiLanguage::Current().Apply(root.get());
  QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), level->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(level, &help);
  EXPECT_TRUE(QToolTip::isVisible());
  // The title and the text of the tip are joined by one newline.
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Not available\nNothing serves it."));
  // Hiding the tip keeps it from staying visible into later tests.
  QToolTip::hideText();
}

// A control whose "omitted" property is true must stay hidden after SetVisible(true), while a
// control without that property comes back.
TEST(QtPageView, ControlTheSkinOmitsStaysHidden) {
  std::unique_ptr<QWidget> root = NewPage();
  Add<QPushButton>(*root, "shown");
  Add<QPushButton>(*root, "omitted")->setProperty("omitted", true);
  root->show();
  ui::QtPageView view(root.get());
  for (const char* name : {"shown", "omitted"}) view.SetVisible(name, false);
  for (const char* name : {"shown", "omitted"}) view.SetVisible(name, true);
  EXPECT_TRUE(view.Controls().Find(QStringLiteral("shown"))->isVisible());
  EXPECT_FALSE(view.Controls().Find(QStringLiteral("omitted"))->isVisible());
}

}  // namespace
}  // namespace tr40::test
