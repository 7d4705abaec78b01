#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace tr40::ui {

// One user action on a control: the event name ("click", "selectchanged",
// "valuechanged", "movevaluechanged", "itemselect", "killfocus", "return",
// "textchanged", "setfocus", "itemactivate", "itemclick", "dbclick",
// "menu", "colorchanged", "click_select_end") and the control, whose name carries
// the meaning.
struct Notification {
  QString event;
  QPointer<QWidget> sender;
  QString name;
};

// Turns the Qt signals of a widget tree into notifications. Only what the
// user does notifies: a value the program sets is set with the control's
// signals blocked (see ProgramChange), and the bridge listens only to
// signals that follow user input or that those blocks silence.
class NotifyBridge : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(const Notification&)>;

  explicit NotifyBridge(Handler handler, QObject* parent = nullptr);

  // Connects every control of the tree (the root included) once; call it
  // again for controls added later.
  void Attach(QWidget* root);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AttachOne(QWidget* widget);
  void Send(const char* event, QWidget* sender);

  Handler handler_;
};

// Sets a control's state from the program without raising an event.
class ProgramChange {
 public:
  explicit ProgramChange(QObject* control) : control_(control), wasBlocked_(control->blockSignals(true)) {}
  ~ProgramChange() { control_->blockSignals(wasBlocked_); }
  ProgramChange(const ProgramChange&) = delete;
  ProgramChange& operator=(const ProgramChange&) = delete;

 private:
  QObject* control_;
  bool wasBlocked_;
};

}  // namespace tr40::ui
