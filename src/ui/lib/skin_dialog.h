#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include "ui/lib/control_tree.h"
#include "ui/lib/notify_bridge.h"

namespace tr40::ui {

// Moves a frameless window while its handle (a title bar) is dragged with
// the left button. Presses on the handle's buttons stay theirs: a child that
// takes the press never reaches the handle.
class WindowDragger : public QObject {
  Q_OBJECT
 public:
  // Installs itself on the handle; the handle owns it.
  static void Attach(QWidget* handle);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit WindowDragger(QWidget* handle);

  QWidget* handle_;
  bool dragging_ = false;
  QPoint offset_;
};

// A window of the skin: a frameless dialog whose content is one layout. It
// resolves the layout's texts in the current language, indexes its controls
// by name, moves when "title_bar" is dragged, and hands every user action on
// its controls to OnNotify. The control that the layout's root names in its
// property "initialFocus" has the keyboard when the dialog first shows.
// Escape and a close of the window end it with result 0.
class SkinDialog : public QDialog {
  Q_OBJECT
 public:
  // `windowClass` names the dialog object (as the skin's window class),
  // `titleKey` is the language key of its window title.
  SkinDialog(const QString& layoutName, const QString& windowClass, const QString& titleKey, QWidget* owner);

  // False when the layout could not be built; the dialog is then empty and
  // LoadError says why.
  bool Loaded() const { return content_ != nullptr; }
  const QString& LoadError() const { return loadError_; }
  QWidget* Content() const { return content_; }
  ControlTree& Controls() { return controls_; }
  const ControlTree& Controls() const { return controls_; }

  // The DPI the dialog was told to use. Only 48, 72, 96, 120, 144, 168 and
  // 192 are accepted; any other value becomes 96 and writes the dialog's
  // error line to the debug channel. Qt scales the window itself, so the
  // value is kept for the callers that ask.
  void SetDialogDpi(int dpi);
  int DialogDpi() const { return dpi_; }

  // Shows the texts of the current language again (after a switch).
  virtual void ApplyLanguage();

  // Whether the owner closes this window with its own child windows (when
  // the device it edits goes, or the owner hides or ends): the settings and
  // the colour dialogs do; a question waiting for its answer does not.
  bool ClosesWithOwner() const { return closesWithOwner_; }

 protected:
  // The debug line written for a DPI outside the accepted set.
  void SetDpiErrorLine(const char* line) { dpiErrorLine_ = line; }
  void SetClosesWithOwner() { closesWithOwner_ = true; }
  // A user action on a control of the layout.
  virtual void OnNotify(const Notification& notification) { (void)notification; }
  // Hands a notification made by the dialog itself (a control whose signal
  // the bridge does not know) to OnNotify.
  void Notify(const char* event, QWidget* sender);
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* content_ = nullptr;
  QString loadError_;
  ControlTree controls_;
  NotifyBridge* bridge_ = nullptr;
  const char* dpiErrorLine_ = "SET_WND DPI SET ERROR";
  int dpi_ = 96;
  bool shown_ = false;
  bool closesWithOwner_ = false;
};

}  // namespace tr40::ui
