#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <string_view>

#include "core/app/language.h"
#include "ui/lib/skin_dialog.h"

class QWidget;

namespace tr40::ui {

// The button sets of a message box; any other value keeps the layout's.
inline constexpr int kMessageConfirmOnly = 0;
inline constexpr int kMessageConfirmCancel = 1;

// The program's message box over the skin's "XML_MSG" layout: a title, a
// message and confirm / cancel. Ends with 1 for confirm and 0 for anything
// else (cancel, the close button, Escape, closing the window).
class MessageWindow : public SkinDialog {
  Q_OBJECT
 public:
  explicit MessageWindow(QWidget* owner);

  // An empty title or text keeps the layout's. The title is a language key;
  // the text is one when textIsKey, else shown as it is.
  void SetTitle(const QString& titleKey);
  void SetText(const QString& text, bool textIsKey);
  void SetButtons(int buttons);
  // The message as it shows.
  QString ShownText() const;

 protected:
  void OnNotify(const Notification& notification) override;
};

// Shows a message box owned by `owner` (none: centred on the screen) and
// waits for the answer: 1 confirmed, 0 not. `dpi` is the caller's DPI value
// (see SkinDialog::SetDialogDpi).
int ShowMessageBox(QWidget* owner, const QString& title, const QString& text, int dpi, bool textIsKey, int buttons);

// While set, ShowMessageBox shows nothing and returns the responder's answer
// for the message as it would show (the key resolved) and the button set.
// For tests and scripted runs; an empty function removes it.
using MessageBoxResponder = std::function<int(const QString& text, int buttons)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// The window's MessageSink: messages by key or as text through the message
// box; a confirmation offers both buttons.
class WindowMessageSink final : public MessageSink {
 public:
  explicit WindowMessageSink(QWidget* owner = nullptr, int dpi = 96) : owner_(owner), dpi_(dpi) {}

  void SetOwner(QWidget* owner) { owner_ = owner; }
  void SetDpi(int dpi) { dpi_ = dpi; }

  void Show(std::string_view key) override;
  void ShowText(std::string_view text) override;
  bool Confirm(std::string_view key) override;

 private:
  QPointer<QWidget> owner_;
  int dpi_;
};

}  // namespace tr40::ui
