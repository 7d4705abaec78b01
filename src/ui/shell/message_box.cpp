/*
 * Builds and runs the program's message box. ShowMessageBox creates a MessageWindow on the heap
 * and fills in its title, text, DPI and button set. It then either hands the text as it would show
 * to the installed responder, or runs the dialog modally, and deletes it afterwards. While the box
 * runs, OnNotify turns button clicks into its result. One function-local responder is shared by
 * every call, and WindowMessageSink sends keyed messages, literal texts and confirmations through
 * ShowMessageBox with its own owner and DPI.
 */
#include "ui/shell/message_box.h"

#include <QLabel>
#include <QPushButton>

#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// Created on first use and shared by every call; SetMessageBoxResponder replaces it and
// ShowMessageBox tests it each time.
MessageBoxResponder& Responder() {
  static MessageBoxResponder responder;
  return responder;
}

// Converts by the view's size, not up to a terminator, so a view that is not null-terminated still
// converts exactly.
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

MessageWindow::MessageWindow(QWidget* owner)
    : SkinDialog(QStringLiteral("XML_MSG"), QStringLiteral("MsgWnd"), QStringLiteral("msg_window_title"), owner) {
  SetDpiErrorLine("MSG_WND DPI SET ERROR");
  // Every name the box works with, so that a test finds a layout lacking one.
  for (const char* name : {"MessageTitle", "MessageText", "confirm_btn", "cancel_btn", "closebtn"}) {
    Controls().Require(QString::fromLatin1(name));
  }
}

void MessageWindow::SetTitle(const QString& titleKey) {
  if (titleKey.isEmpty()) return;
  if (QWidget* title = Controls().Find(QStringLiteral("MessageTitle")))
    UiLanguage::Current().SetTextKey(title, titleKey);
}

void MessageWindow::SetText(const QString& text, bool textIsKey) {
  QWidget* label = Controls().Find(QStringLiteral("MessageText"));
  // A missing label and an empty text both leave the layout's own message in place.
  if (text.isEmpty() || label == nullptr) return;
  if (textIsKey) {
    UiLanguage::Current().SetTextKey(label, text);
  } else {
    UiLanguage::SetLiteralText(label, text);
  }
}

// A value other than the two constants leaves both buttons as the layout has them, and a button
// missing from the layout is skipped.
void MessageWindow::SetButtons(int buttons) {
  QWidget* confirm = Controls().Find(QStringLiteral("confirm_btn"));
  QWidget* cancel = Controls().Find(QStringLiteral("cancel_btn"));
  if (buttons == kMessageConfirmOnly) {
    if (confirm != nullptr) confirm->setVisible(true);
    if (cancel != nullptr) cancel->setVisible(false);
  } else if (buttons == kMessageConfirmCancel) {
    if (confirm != nullptr) confirm->setVisible(true);
    if (cancel != nullptr) cancel->setVisible(true);
  }
}

QString MessageWindow::ShownText() const {
  // Reading the label back gives a keyed text already resolved in the current language; with no
  // QLabel named "MessageText" the result is empty.
  auto* label = Controls().Find<QLabel>(QStringLiteral("MessageText"));
  return label != nullptr ? label->text() : QString();
}

void MessageWindow::OnNotify(const Notification& notification) {
  // Only clicks end the box, and a click on any other name is ignored.
  if (notification.event != QLatin1String("click")) return;
  if (notification.name == QLatin1String("confirm_btn")) return done(1);
  if (notification.name == QLatin1String("cancel_btn") || notification.name == QLatin1String("closebtn")) done(0);
}

int ShowMessageBox(QWidget* owner, const QString& title, const QString& text, int dpi, bool textIsKey, int buttons) {
  // On the heap and guarded: the owner may go (the program ends) while the
  // box waits, and it takes its children with it.
  QPointer<MessageWindow> box = new MessageWindow(owner);
  box->SetTitle(title);
  box->SetText(text, textIsKey);
  box->SetDialogDpi(dpi);
  box->SetButtons(buttons);
  int result = 0;
  // With a responder the box is built and filled but never shown.
  if (Responder()) {
    QString shown = box->ShownText();
    // Without a loaded layout the label read can come back empty, so the text is worked out here:
    // a key through the current language, a literal as given.
    if (!box->Loaded() && !text.isEmpty()) shown = textIsKey ? UiLanguage::Current().Text(text) : text;
    // The responder's answer is returned as it is, so a value other than 0 or 1 reaches the caller
    // unchanged.
    result = Responder()(shown, buttons);
  } else if (box->Loaded()) {
    // A box without its layout could show nothing to confirm: not confirmed.
    result = box->exec() == 1 ? 1 : 0;
  }
  // If the owner destroyed the box meanwhile, the QPointer is null and deleting it does nothing.
  delete box;
  return result;
}

// An empty function makes Responder() test false, so later boxes show again.
void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

void WindowMessageSink::Show(std::string_view key) {
  ShowMessageBox(owner_, QString(), FromView(key), dpi_, true, kMessageConfirmOnly);
}

void WindowMessageSink::ShowText(std::string_view text) {
  ShowMessageBox(owner_, QString(), FromView(text), dpi_, false, kMessageConfirmOnly);
}

// Only an answer of exactly 1 confirms; a responder returning any other value counts as declined.
bool WindowMessageSink::Confirm(std::string_view key) {
  return ShowMessageBox(owner_, QString(), FromView(key), dpi_, true, kMessageConfirmCancel) == 1;
}

}  // namespace tr40::ui
