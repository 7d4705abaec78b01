#include "ui/hook/input_grab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <linux/input-event-codes.h>

#include "core/hook/linux_key_codes.h"
#include "ui/hook/x11_mouse_watch.h"

namespace tr40::ui {
namespace {

// Native scan codes of key events are X11 / xkb key codes: the Linux input
// key code plus 8.
constexpr quint32 kXkbKeycodeOffset = 8;

int XButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    case Qt::RightButton:
      return 3;
    case Qt::BackButton:
      return 8;
    case Qt::ForwardButton:
      return 9;
    default:
      return 0;
  }
}

}  // namespace

InputGrab::InputGrab(QWidget* window) : QObject(window), window_(window) {
  sink_ = new QWidget(window);
  sink_->setObjectName(QStringLiteral("input_grab_sink"));
  sink_->setFixedSize(0, 0);
  sink_->setFocusPolicy(Qt::NoFocus);
  sink_->installEventFilter(this);
  escapeTimer_.setSingleShot(true);
  escapeTimer_.setInterval(kEscapeHoldMs);
  connect(&escapeTimer_, &QTimer::timeout, this, [this] {
    heldEscape_.reset();
    emit escapeHeld();
  });
}

InputGrab::~InputGrab() {
  ReleaseKeyboard();
  StopWatchingMouse();
}

bool InputGrab::GrabKeyboard() {
  // Every key goes to the sink from now on; where the display server
  // allows it, the grab covers the whole desktop. QWidget::grabKeyboard
  // routes the keys but does not tell whether the display server took the
  // grab: asking the window again does (a second grab by the same client
  // changes nothing).
  sink_->grabKeyboard();
  QWindow* handle = window_ != nullptr ? window_->windowHandle() : nullptr;
  platformGrab_ = handle != nullptr && handle->setKeyboardGrabEnabled(true);
  keyboardGrabbed_ = true;
  return true;
}

void InputGrab::DeliverHeldEscape() {
  if (!heldEscape_) return;
  const KeyboardEventRecord escape = *heldEscape_;
  heldEscape_.reset();
  DeliverKey(input_message::kKeyDown, escape);
}

void InputGrab::ReleaseKeyboard() {
  if (!keyboardGrabbed_) return;
  heldEscape_.reset();
  // What was pressed before the grab ends still belongs to it.
  Flush();
  keyboardGrabbed_ = false;
  platformGrab_ = false;
  escapeTimer_.stop();
  sink_->releaseKeyboard();
}

void InputGrab::WatchMouse(int) {
  if (watchingMouse_) return;
  watchingMouse_ = true;
  // The X connection of the watch is opened the first time it is needed.
  if (x11_ == nullptr) {
    x11_ = std::make_unique<X11MouseWatch>([this](uint32_t message, const MouseEventRecord& record, uint32_t) {
      if (watchingMouse_) DeliverMouse(message, record);
    });
  }
  if (x11_->Available()) {
    x11_->SetActive(true);
  } else {
    qApp->installEventFilter(this);
  }
}

void InputGrab::StopWatchingMouse() {
  if (!watchingMouse_) return;
  Flush();
  watchingMouse_ = false;
  if (x11_->Available()) {
    x11_->SetActive(false);
  } else {
    qApp->removeEventFilter(this);
  }
}

bool InputGrab::DesktopWide() const { return platformGrab_ && x11_ != nullptr && x11_->Available(); }

bool InputGrab::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == sink_ && (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)) {
    return OnKey(event);
  }
  if (watchingMouse_ && watched->isWindowType() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
       type == QEvent::MouseButtonRelease || type == QEvent::Wheel)) {
    OnMouse(event);
  }
  return QObject::eventFilter(watched, event);
}

bool InputGrab::OnKey(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // No shortcut of the window fires while the keys are ours.
    event->accept();
    return true;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  // A held key repeats (on Wayland as presses, on X11 as release and press
  // pairs); it was pressed once and is released once.
  if (key->isAutoRepeat()) return true;
  const bool press = key->type() == QEvent::KeyPress;
  const quint32 native = key->nativeScanCode();
  const uint16_t code = native > kXkbKeycodeOffset ? static_cast<uint16_t>(native - kXkbKeycodeOffset) : 0;
  if (hook_ == nullptr || code == 0 || !TranslateLinuxKey(code)) return true;
  const KeyboardEventRecord record = MakeKeyboardRecord(code, static_cast<uint32_t>(key->timestamp()));
  // Escape held for a second ends the grab and is no key of it (neither the
  // captured key nor a step of the macro): its press waits until it is
  // released sooner, or until another key comes.
  if (code == KEY_ESC && press) {
    heldEscape_ = record;
    escapeTimer_.start();
    return true;
  }
  if (code == KEY_ESC && !press) {
    escapeTimer_.stop();
    if (!heldEscape_) return true;  // the press ended the grab
  }
  DeliverHeldEscape();
  DeliverKey(press ? input_message::kKeyDown : input_message::kKeyUp, record);
  // The X server keeps the lock keys' state itself: nothing needs to pass
  // them on. Every key is kept from the window's own controls.
  return true;
}

void InputGrab::OnMouse(QEvent* event) {
  if (hook_ == nullptr) return;
  uint32_t message = 0;
  uint32_t mouseData = 0;
  QPointF global;
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->angleDelta().y() == 0) return;
    if (!MouseMessageOfXButton(wheel->angleDelta().y() > 0 ? 4 : 5, true, &message, &mouseData)) return;
    global = wheel->globalPosition();
  } else {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool press = event->type() != QEvent::MouseButtonRelease;
    if (!MouseMessageOfXButton(XButtonOf(mouse->button()), press, &message, &mouseData)) return;
    global = mouse->globalPosition();
  }
  MouseEventRecord record;
  record.x = static_cast<int32_t>(global.x());
  record.y = static_cast<int32_t>(global.y());
  record.mouseData = mouseData;
  record.time = static_cast<uint32_t>(static_cast<QInputEvent*>(event)->timestamp());
  DeliverMouse(message, record);
}

bool InputGrab::OrderingByServerTime() const { return watchingMouse_ && x11_ != nullptr && x11_->Available(); }

void InputGrab::DeliverKey(uint32_t message, const KeyboardEventRecord& record) {
  if (!OrderingByServerTime()) {
    if (hook_ != nullptr) (void)hook_->OnKeyboardEvent(message, record);
    return;
  }
  order_.AddKey(message, record);
  QueueFlush();
}

void InputGrab::DeliverMouse(uint32_t message, const MouseEventRecord& record) {
  if (!OrderingByServerTime()) {
    if (hook_ != nullptr) hook_->OnMouseEvent(message, record);
    return;
  }
  order_.AddMouse(message, record);
  QueueFlush();
}

void InputGrab::QueueFlush() {
  if (flushQueued_) return;
  flushQueued_ = true;
  QTimer::singleShot(0, this, [this] { Flush(); });
}

void InputGrab::Flush() {
  flushQueued_ = false;
  // A receiver may end the grab (a full macro), which flushes again: the
  // events taken here are no longer in the order by then.
  for (const ServerTimeOrder::Event& event : order_.Take()) {
    if (hook_ == nullptr) continue;
    if (event.isKey) {
      (void)hook_->OnKeyboardEvent(event.message, event.key);
    } else {
      hook_->OnMouseEvent(event.message, event.mouse);
    }
  }
}

}  // namespace tr40::ui
