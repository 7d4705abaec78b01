/*
 * Tests the modal message box alone and through ShowMessageBox, the free function callers use.
 * They cover the layout's controls and frameless flag, which buttons each button set shows, and
 * when a text is looked up as a language key or shown as given. They also cover which dialog DPI
 * values are kept and which result each way of answering returns. LanguageTexts installs
 * key-to-text pairs for the lookups, and WhenModal scripts the next modal dialog.
 * SetMessageBoxResponder replaces the box with a callback, and both tests that set one clear it
 * again with nullptr at their end.
 */
#include "ui/shell/message_box.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "dialog_test_support.h"

namespace tr40::ui::test {
namespace {

// Finds a control by its object name in the box's control registry. Callers dereference the result
// directly, so LayoutHasEveryControlTheBoxUses is the test that reports a missing name as a failed
// expectation.
QWidget* Control(MessageWindow& box, const char* name) { return box.Controls().Find(QString::fromLatin1(name)); }

// Loaded() is asserted first because nothing else means anything without a layout. The failure
// message carries LoadError, and Missing() lists every expected name the layout lacks, joined with
// commas.
TEST(MessageBoxTest, LayoutHasEveryControlTheBoxUses) {
  MessageWindow box(nullptr);
  ASSERT_TRUE(box.Loaded()) << box.LoadError().toStdString();
  EXPECT_TRUE(box.Controls().Missing().isEmpty()) << box.Controls().Missing().join(", ").toStdString();
  EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// Confirm stays visible for every button set, and only cancel depends on the value: confirm-only
// hides it, while confirm-cancel and the unknown value 7 show it.
TEST(MessageBoxTest, ButtonSetDecidesWhichButtonsShow) {
  const struct {
    int buttons;
    bool cancelShown;
  } cases[] = {
      {kMessageConfirmOnly, false},
      {kMessageConfirmCancel, true},
      {7, true},  // any other value keeps the layout's, which shows both
  };
  for (const auto& c : cases) {
    // A fresh box per case, so a SetButtons call never starts from the visibility an earlier case
    // left.
    MessageWindow box(nullptr);
    box.SetButtons(c.buttons);
    EXPECT_FALSE(Control(box, "confirm_btn")->isHidden()) << c.buttons;
    EXPECT_EQ(!Control(box, "cancel_btn")->isHidden(), c.cancelShown) << c.buttons;
  }
}

// SetText's second argument decides the lookup. With true the text is a key into the installed
// texts, and an unknown key such as no_such_key is shown as the key itself. With false, even a
// known key is shown letter for letter.
TEST(MessageBoxTest, KeysAreLookedUpAndLiteralTextsShownAsTheyAre) {
  LanguageTexts texts({{"message_text_22", "Restore the defaults?"}, {"UpdateTiShi", "Update"}});
  const struct {
    const char* text;
    bool isKey;
    const char* shown;
  } cases[] = {
      {"message_text_22", true, "Restore the defaults?"},
      {"message_text_22", false, "message_text_22"},  // looks like a key, but is not one
      {"The macro has 61 steps.", false, "The macro has 61 steps."},
      {"no_such_key", true, "no_such_key"},
  };
  for (const auto& c : cases) {
    MessageWindow box(nullptr);
    box.SetText(QString::fromUtf8(c.text), c.isKey);
    EXPECT_EQ(box.ShownText().toStdString(), c.shown) << c.text;
  }
  // SetTitle takes no flag, and here its argument is looked up as a key, so UpdateTiShi shows as
  // Update in the MessageTitle label.
  MessageWindow box(nullptr);
  box.SetTitle(QStringLiteral("UpdateTiShi"));
  EXPECT_EQ(qobject_cast<QLabel*>(Control(box, "MessageTitle"))->text(), QStringLiteral("Update"));
}

// Null title and text leave the layout's own texts. Those defaults go through the language lookup
// too, which is why the values installed for message_default_text and msg_window_title are what
// show.
TEST(MessageBoxTest, EmptyTitleAndTextKeepTheLayouts) {
  LanguageTexts texts({{"message_default_text", "Continue?"}, {"msg_window_title", "TR40-MAXI"}});
  MessageWindow box(nullptr);
  box.SetTitle(QString());
  box.SetText(QString(), false);
  EXPECT_EQ(box.ShownText(), QStringLiteral("Continue?"));
  EXPECT_EQ(qobject_cast<QLabel*>(Control(box, "MessageTitle"))->text(), QStringLiteral("TR40-MAXI"));
}

// Per these cases, 48, 96 and 144 are kept, while 100 and 0 are replaced by 96 and each writes one
// debug line.
TEST(MessageBoxTest, DpiOutsideTheSetBecomes96WithADebugLine) {
  const struct {
    int requested;
    int kept;
    bool errorLine;
  } cases[] = {{100, 96, true}, {96, 96, false}, {144, 144, false}, {0, 96, true}, {48, 48, false}};
  for (const auto& c : cases) {
    // A new capture per case, so the expected text is only the output of this case's SetDialogDpi.
    DebugCapture debug;
    MessageWindow box(nullptr);
    box.SetDialogDpi(c.requested);
    EXPECT_EQ(box.DialogDpi(), c.kept) << c.requested;
    EXPECT_EQ(debug.Text(), c.errorLine ? "MSG_WND DPI SET ERROR\n" : "") << c.requested;
  }
}

// The box as a caller meets it: shown modally, answered with the mouse or
// the keyboard.
TEST(MessageBoxTest, OnlyConfirmAnswersOne) {
  const struct {
    const char* how;
    std::function<void(QDialog*)> answer;
    int result;
  } cases[] = {
      {"confirm_btn", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("confirm_btn"), Qt::LeftButton); },
       1},
      {"cancel_btn", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("cancel_btn"), Qt::LeftButton); },
       0},
      {"closebtn", [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("closebtn"), Qt::LeftButton); }, 0},
      {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, 0},
      {"window closed", [](QDialog* d) { d->close(); }, 0},
      {"Enter", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, 1},  // confirm is the default button
  };
  for (const auto& c : cases) {
    // The script is armed before ShowMessageBox so it runs once the box is up modally; it answers,
    // and the call then returns the box's result.
    WhenModal(c.answer);
    // No parent, a null title, a key looked up because of true, DPI 96 and the confirm-cancel set.
    // Only the confirm button and Enter give 1; cancel, the close button, Escape and closing the
    // window give 0.
    EXPECT_EQ(ShowMessageBox(nullptr, QString(), QStringLiteral("message_text_30"), 96, true, kMessageConfirmCancel),
              c.result)
        << c.how;
  }
}

// The responder answers instead of a shown box. It receives the text after lookup, not the key,
// and the button set unchanged, and its return value becomes ShowMessageBox's result.
TEST(MessageBoxTest, ResponderAnswersForTheBoxWithTheTextAsShown) {
  LanguageTexts texts({{"message_text_30", "Delete the selected profile?"}});
  QString asked;
  int askedButtons = -1;
  SetMessageBoxResponder([&](const QString& text, int buttons) {
    asked = text;
    askedButtons = buttons;
    // Nothing may show while the responder answers.
    for (QWidget* top : QApplication::topLevelWidgets())
      EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();
    return 1;
  });
  EXPECT_EQ(ShowMessageBox(nullptr, QString(), QStringLiteral("message_text_30"), 96, true, kMessageConfirmCancel), 1);
  EXPECT_EQ(asked, QStringLiteral("Delete the selected profile?"));
  EXPECT_EQ(askedButtons, kMessageConfirmCancel);
  // Clearing the responder means later tests in the same process meet the real box again.
  SetMessageBoxResponder(nullptr);
}

// WindowMessageSink goes through the same responder. Show looks its argument up as a key and
// ShowText shows it as given, both with the confirm-only set. Confirm uses the confirm-cancel set
// and returns true only for an answer of 1.
TEST(MessageBoxTest, WindowSinkShowsKeysTextsAndConfirmations) {
  LanguageTexts texts({{"message_text_5", "This name is already in use."}, {"message_text_27", "Copy?"}});
  struct Asked {
    QString text;
    int buttons;
  };
  std::vector<Asked> asked;
  int answer = 0;
  SetMessageBoxResponder([&](const QString& text, int buttons) {
    asked.push_back({text, buttons});
    return answer;
  });
  WindowMessageSink sink;
  sink.Show("message_text_5");
  sink.ShowText("message_text_5 as a text");
  // answer is captured by reference, so setting it between calls decides what the next Confirm
  // receives.
  answer = 1;
  EXPECT_TRUE(sink.Confirm("message_text_27"));
  answer = 0;
  EXPECT_FALSE(sink.Confirm("message_text_27"));
  SetMessageBoxResponder(nullptr);

  // Four questions in call order; the fourth repeats the third's text and buttons, so only the
  // first three are checked field by field.
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].text, QStringLiteral("This name is already in use."));
  EXPECT_EQ(asked[0].buttons, kMessageConfirmOnly);
  EXPECT_EQ(asked[1].text, QStringLiteral("message_text_5 as a text"));
  EXPECT_EQ(asked[1].buttons, kMessageConfirmOnly);
  EXPECT_EQ(asked[2].text, QStringLiteral("Copy?"));
  EXPECT_EQ(asked[2].buttons, kMessageConfirmCancel);
}

}  // namespace
}  // namespace tr40::ui::test
