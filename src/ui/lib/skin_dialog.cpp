/*
 * Builds a frameless skinned dialog from one layout and lets it be moved by dragging its title
 * bar. The constructor loads the layout, sizes the dialog to it, indexes its controls by name,
 * attaches a WindowDragger to "title_bar" and a NotifyBridge that routes control actions to
 * OnNotify, then resolves the texts in the current language. WindowDragger first asks the platform
 * to move the window; when that is refused it tracks the pointer itself from press to release.
 * showEvent gives the named control the focus once, and SetDialogDpi keeps only values from the
 * accepted set.
 */
#include "ui/lib/skin_dialog.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <array>

#include "core/app/log.h"
#include "ui/lib/skin_loader.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// SetDialogDpi looks values up here with std::find, so the order of the entries does not matter.
constexpr std::array<int, 7> kDialogDpis = {48, 72, 96, 120, 144, 168, 192};

}  // namespace

// The dragger's QObject parent is the handle, so it is deleted with the handle and no pointer to
// it is kept elsewhere.
void WindowDragger::Attach(QWidget* handle) { handle->installEventFilter(new WindowDragger(handle)); }

WindowDragger::WindowDragger(QWidget* handle) : QObject(handle), handle_(handle) {}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
  if (watched != handle_) return false;
  QWidget* window = handle_->window();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Other buttons pass on unhandled, so the handle and its parents still receive them.
      if (mouse->button() != Qt::LeftButton) return false;
      // The window manager moves the window where it can (Wayland allows
      // nothing else); elsewhere the window follows the pointer.
      if (window->windowHandle() != nullptr && window->windowHandle()->startSystemMove()) return true;
      // Reached only when no system move started; after a system move, dragging_ stays false and
      // the Move events below are ignored.
      dragging_ = true;
      // Example: pointer at (500,300) and frame top-left at (400,280) give an offset of (100,20);
      // a later pointer at (600,350) moves the window to (500,330), keeping the grabbed point
      // under the pointer.
      offset_ = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
      return true;
    }
    case QEvent::MouseMove:
      if (!dragging_) return false;
      window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - offset_);
      return true;
    case QEvent::MouseButtonRelease:
      dragging_ = false;
      // Returns false so the handle still sees the release.
      return false;
    default:
      return false;
  }
}

SkinDialog::SkinDialog(const QString& layoutName, const QString& windowClass, const QString& titleKey, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(windowClass);
  setWindowTitle(titleKey);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  // On failure content_ stays null and loadError_ holds the reason; the dialog is still built,
  // only empty.
  content_ = LoadSkinLayout(layoutName, this, &loadError_);
  if (content_ != nullptr) {
    box->addWidget(content_);
    resize(content_->size());
    controls_.Index(content_);
    if (QWidget* title = controls_.Find(QStringLiteral("title_bar"))) WindowDragger::Attach(title);
    // The bridge is a child of the dialog, so the captured this outlives every call it makes.
    bridge_ = new NotifyBridge([this](const Notification& notification) { OnNotify(notification); }, this);
    bridge_->Attach(content_);
  }
  // Runs after the content is in place, and also when the load failed, so the window title is
  // resolved either way.
  UiLanguage::Current().Apply(this);
}

void SkinDialog::SetDialogDpi(int dpi) {
  if (dpi == dpi_) return;
  // Example: 110 is not in the set, so it is stored as 96 and the error line is written.
  if (std::find(kDialogDpis.begin(), kDialogDpis.end(), dpi) == kDialogDpis.end()) {
    dpi = 96;
    DebugLine(dpiErrorLine_);
  }
  dpi_ = dpi;
}

void SkinDialog::ApplyLanguage() { UiLanguage::Current().Apply(this); }

void SkinDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // shown_ limits the initial focus to the first show; a later hide and show keeps whatever
  // control the user had focused.
  if (shown_ || content_ == nullptr) return;
  shown_ = true;
  const QString name = content_->property("initialFocus").toString();
  if (QWidget* control = controls_.Find(name)) control->setFocus(Qt::OtherFocusReason);
}

void SkinDialog::Notify(const char* event, QWidget* sender) {
  // The sender is dereferenced for its object name, so it must not be null.
  OnNotify(Notification{QString::fromLatin1(event), sender, sender->objectName()});
}

}  // namespace tr40::ui
