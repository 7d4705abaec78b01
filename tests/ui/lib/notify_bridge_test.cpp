// Only what the user does raises an event; what the program sets raises none.
#include "ui/lib/notify_bridge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace tr40::ui {
namespace {

// A row of one control of each kind under root_, with a bridge that records each notification as
// its event and the control's name.
class NotifyBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every control is a child of root_, which deletes them.
    auto* box = new QHBoxLayout(&root_);
    for (int i = 0; i < 2; ++i) {
      options_[i] = new QPushButton(&root_);
      options_[i]->setObjectName(QStringLiteral("rate_option_%1").arg(i));
      options_[i]->setCheckable(true);
      // Two auto-exclusive checkable buttons act as one choice group.
      options_[i]->setAutoExclusive(true);
      box->addWidget(options_[i]);
    }
    check_ = new QCheckBox(&root_);
    check_->setObjectName(QStringLiteral("a_check"));
    slider_ = new QSlider(Qt::Horizontal, &root_);
    slider_->setObjectName(QStringLiteral("a_slider"));
    slider_->setRange(0, 100);
    combo_ = new QComboBox(&root_);
    combo_->setObjectName(QStringLiteral("a_combo"));
    combo_->addItems({QStringLiteral("a"), QStringLiteral("b")});
    edit_ = new QLineEdit(&root_);
    edit_->setObjectName(QStringLiteral("an_edit"));
    button_ = new QPushButton(&root_);
    button_->setObjectName(QStringLiteral("a_button"));
    for (QWidget* w : std::initializer_list<QWidget*>{check_, slider_, combo_, edit_, button_}) box->addWidget(w);
    bridge_.Attach(&root_);
    bridge_.Attach(&root_);  // a second attach connects nothing twice
    root_.show();
  }
  QStringList Take() {
    // Returns and clears what was seen, so each check covers only the notifications since the last
    // one.
    QStringList taken = seen_;
    seen_.clear();
    return taken;
  }

  QStringList seen_;
  // seen_ is declared before bridge_, so it exists before any callback; root_ comes after bridge_,
  // so the widgets are destroyed before the bridge.
  NotifyBridge bridge_{[this](const Notification& n) { seen_ << n.event + QLatin1Char(' ') + n.name; }};
  QWidget root_;
  QPushButton* options_[2] = {};
  QCheckBox* check_ = nullptr;
  QSlider* slider_ = nullptr;
  QComboBox* combo_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* button_ = nullptr;
};

TEST_F(NotifyBridgeTest, ProgramChangesRaiseNothing) {
  for (QObject* control : std::initializer_list<QObject*>{options_[1], check_, slider_, combo_, edit_}) {
    // Each change is made inside its own ProgramChange scope, quieting only that control.
    ProgramChange quiet(control);
    if (control == options_[1]) options_[1]->setChecked(true);
    if (control == check_) check_->setChecked(true);
    if (control == slider_) slider_->setValue(40);
    if (control == combo_) combo_->setCurrentIndex(1);
    if (control == edit_) edit_->setText(QStringLiteral("12"));
  }
  // Runs pending events, so a notification delivered later would still be caught.
  QApplication::processEvents();
  EXPECT_TRUE(Take().isEmpty());
  // A choice the program made is not one the user makes again.
  options_[1]->click();
  EXPECT_TRUE(Take().isEmpty());
}

TEST_F(NotifyBridgeTest, UserActionsRaiseTheirEvents) {
  options_[0]->click();
  options_[0]->click();  // already chosen
  // Each click on the check box toggles it, so both are reported.
  check_->click();
  check_->click();
  button_->click();
  EXPECT_EQ(Take(), (QStringList{"selectchanged rate_option_0", "selectchanged a_check", "selectchanged a_check",
                                 "click a_button"}));

  // An assistive tool toggles without a click and selects without an
  // activation: the same events.
  options_[1]->toggle();
  check_->toggle();
  combo_->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(Take(), (QStringList{"selectchanged rate_option_1", "selectchanged a_check", "itemselect a_combo"}));

  slider_->setFocus();
  // One key step reports valuechanged at once.
  QTest::keyClick(slider_, Qt::Key_Right);
  EXPECT_EQ(Take(), QStringList{"valuechanged a_slider"});
  // A drag reports its moves and then the value where it was let go.
  slider_->setSliderDown(true);
  slider_->setSliderPosition(60);
  slider_->setSliderDown(false);
  const QStringList drag = Take();
  ASSERT_FALSE(drag.isEmpty());
  EXPECT_EQ(drag.first(), QStringLiteral("movevaluechanged a_slider"));
  EXPECT_EQ(drag.last(), QStringLiteral("valuechanged a_slider"));

  // A change to index 0 plus two activations of the same item give one itemselect.
  combo_->setCurrentIndex(0);
  emit combo_->activated(0);
  emit combo_->activated(0);  // the same item again
  QApplication::processEvents();
  EXPECT_EQ(Take(), QStringList{"itemselect a_combo"});

  edit_->setFocus();
  // Typing then Return: all three events must be among those seen, in any order.
  QTest::keyClicks(edit_, QStringLiteral("5"));
  QTest::keyClick(edit_, Qt::Key_Return);
  const QStringList typed = Take();
  EXPECT_TRUE(typed.contains(QStringLiteral("textchanged an_edit")));
  EXPECT_TRUE(typed.contains(QStringLiteral("return an_edit")));
  EXPECT_TRUE(typed.contains(QStringLiteral("killfocus an_edit")));
}

TEST_F(NotifyBridgeTest, NothingChangedRaisesNothing) {
  // A press on the handle that ends where it began.
  slider_->setSliderDown(true);
  slider_->setSliderDown(false);
  // An edit the program filled, left without typing.
  {
    ProgramChange quiet(edit_);
    edit_->setText(QStringLiteral("800"));
  }
  // Leaving a field whose text the program filled, with nothing typed.
  emit edit_->editingFinished();
  EXPECT_TRUE(Take().isEmpty());
}

TEST_F(NotifyBridgeTest, AHeldKeyMovesAndItsReleaseSets) {
  slider_->setFocus();
  QTest::keyClick(slider_, Qt::Key_Right);  // the first press sets at once
  for (int i = 0; i < 3; ++i) {
    // The last argument marks the press as auto-repeat, which the bridge reports as
    // movevaluechanged.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(slider_, &repeat);
  }
  // The release after the repeats reports valuechanged.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(slider_, &release);
  EXPECT_EQ(Take(), (QStringList{"valuechanged a_slider", "movevaluechanged a_slider", "movevaluechanged a_slider",
                                 "movevaluechanged a_slider", "valuechanged a_slider"}));
  // One press plus three repeats at QSlider's default single step of 1, from 0, gives 4.
  EXPECT_EQ(slider_->value(), 4);
}

}  // namespace
}  // namespace tr40::ui
