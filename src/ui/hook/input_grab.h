#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "core/hook/device_hook.h"
#include "core/hook/server_time_order.h"

class QWidget;

namespace tr40::ui {

class X11MouseWatch;

// The window's input grab. The keyboard is grabbed for a widget of the
// window, so every key comes here and reaches no other program: on X11
// that is an active grab of the whole desktop; where the display server
// lets no program take the keyboard (Wayland, the offscreen platform) the
// grab holds inside the program only. Mouse buttons are watched, never
// taken: on X11 through XInput 2 raw events anywhere on the screen,
// elsewhere inside the program's windows. Keys and buttons go to the
// hook's receivers as the key tables know them.
class InputGrab : public QObject, public HookBackend {
  Q_OBJECT
 public:
  explicit InputGrab(QWidget* window);
  ~InputGrab() override;

  // The hook the events go to (set once, before any grab).
  void SetHook(CDeviceHook* hook) { hook_ = hook; }

  bool GrabKeyboard() override;
  void ReleaseKeyboard() override;
  void WatchMouse(int mode) override;
  void StopWatchingMouse() override;

  bool KeyboardGrabbed() const { return keyboardGrabbed_; }
  bool WatchingMouse() const { return watchingMouse_; }
  // Whether the keys and buttons of the current grab are seen on the whole
  // desktop, or only in the program's own windows.
  bool DesktopWide() const;

  // Escape held for this long ends whatever the grab is for.
  static constexpr int kEscapeHoldMs = 1000;

 signals:
  void escapeHeld();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OnKey(QEvent* event);
  void OnMouse(QEvent* event);
  // Keys and buttons on their way to the hook: while buttons come over their
  // own X connection, the events of one loop turn go in the server's order.
  void DeliverKey(uint32_t message, const KeyboardEventRecord& record);
  void DeliverMouse(uint32_t message, const MouseEventRecord& record);
  bool OrderingByServerTime() const;
  void QueueFlush();  // at the end of this turn of the event loop
  // A short Escape is a key like any other: its press goes out now.
  void DeliverHeldEscape();
  void Flush();

  QPointer<QWidget> window_;
  QWidget* sink_ = nullptr;  // the widget that holds the grab; never shown to the user
  CDeviceHook* hook_ = nullptr;
  bool keyboardGrabbed_ = false;
  bool platformGrab_ = false;
  bool watchingMouse_ = false;
  QTimer escapeTimer_;
  std::optional<KeyboardEventRecord> heldEscape_;  // an Escape press not yet known to be short
  ServerTimeOrder order_;
  bool flushQueued_ = false;
  std::unique_ptr<X11MouseWatch> x11_;  // made by the first WatchMouse
};

}  // namespace tr40::ui
