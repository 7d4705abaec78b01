#include "ui/lib/notify_bridge.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "ui/controls/colour_palette.h"
#include "ui/controls/device_key_button.h"
#include "ui/controls/select_panel.h"

namespace tr40::ui {
namespace {

constexpr const char* kAttached = "_tr40_notify";
// Set when a user action changed an option or a combo, read by the signal
// that follows it (clicked, activated), so that choosing what is already
// chosen raises nothing.
constexpr const char* kChanged = "_tr40_changed";
// A slider's value when the pointer took its handle.
constexpr const char* kPressedAt = "_tr40_pressed_at";
// A key is held down on the control (the keyboard repeats it).
constexpr const char* kRepeating = "_tr40_repeating";
// Set between a press and its click.
constexpr const char* kPressing = "_tr40_pressing";

bool Exclusive(const QAbstractButton* button) {
  return button->autoExclusive() || qobject_cast<const QRadioButton*>(button) != nullptr;
}

}  // namespace

NotifyBridge::NotifyBridge(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

void NotifyBridge::Attach(QWidget* root) {
  AttachOne(root);
  for (QWidget* child : root->findChildren<QWidget*>()) AttachOne(child);
}

void NotifyBridge::Send(const char* event, QWidget* sender) {
  if (handler_) handler_(Notification{QString::fromLatin1(event), sender, sender->objectName()});
}

void NotifyBridge::AttachOne(QWidget* widget) {
  if (widget->property(kAttached).toBool()) return;
  widget->setProperty(kAttached, true);

  if (auto* key = qobject_cast<DeviceKeyButton*>(widget)) {
    connect(key, &DeviceKeyButton::doubleClicked, this, [this, key] { Send("dbclick", key); });
  }
  if (auto* palette = qobject_cast<ColourPalette*>(widget)) {
    connect(palette, &ColourPalette::colourChosen, this, [this, palette] { Send("colorchanged", palette); });
  }
  if (auto* panel = qobject_cast<SelectPanel*>(widget)) {
    connect(panel, &SelectPanel::selectionEnded, this, [this, panel] { Send("click_select_end", panel); });
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // A press (pointer, keyboard, an assistive "press") is followed by a
    // click; an assistive "toggle" changes the state without one.
    connect(button, &QAbstractButton::pressed, this, [button] { button->setProperty(kPressing, true); });
    connect(button, &QAbstractButton::toggled, this, [this, button](bool on) {
      if (button->property(kPressing).toBool()) {
        if (on) button->setProperty(kChanged, true);
        return;
      }
      if (on || !Exclusive(button)) Send("selectchanged", button);
    });
    connect(button, &QAbstractButton::clicked, this, [this, button] {
      button->setProperty(kPressing, false);
      if (!button->isCheckable()) return Send("click", button);
      // A check box changes with every click; an option only when it was
      // not the chosen one already.
      if (Exclusive(button)) {
        const bool changed = button->property(kChanged).toBool();
        button->setProperty(kChanged, false);
        if (!changed) return;
      }
      Send("selectchanged", button);
    });
    // A press that ended outside the button clicks nothing.
    connect(button, &QAbstractButton::released, this, [button] {
      QMetaObject::invokeMethod(
          button, [button] { button->setProperty(kPressing, false); }, Qt::QueuedConnection);
    });
    return;
  }
  if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
    connect(slider, &QAbstractSlider::sliderPressed, this,
            [slider] { slider->setProperty(kPressedAt, slider->value()); });
    connect(slider, &QAbstractSlider::sliderMoved, this, [this, slider] { Send("movevaluechanged", slider); });
    // A press that ends where it began changed nothing (a click that had
    // already set the value, before the press, reported it then).
    connect(slider, &QAbstractSlider::sliderReleased, this, [this, slider] {
      if (slider->property(kPressedAt).toInt() != slider->value()) Send("valuechanged", slider);
    });
    // Keys, clicks on the groove, the wheel and assistive tools change the
    // value without a drag; a held key moves it, and its release sets it.
    connect(slider, &QAbstractSlider::valueChanged, this, [this, slider] {
      if (slider->isSliderDown()) return;
      Send(slider->property(kRepeating).toBool() ? "movevaluechanged" : "valuechanged", slider);
    });
    slider->installEventFilter(this);
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // A choice in the list or by key changes the index and is then
    // activated at once; an assistive tool changes the index alone, and is
    // told apart when no activation has followed by the next turn of the loop.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
      combo->setProperty(kChanged, true);
      QMetaObject::invokeMethod(
          this,
          [this, guard = QPointer<QComboBox>(combo)] {
            if (guard == nullptr || !guard->property(kChanged).toBool()) return;
            guard->setProperty(kChanged, false);
            Send("itemselect", guard);
          },
          Qt::QueuedConnection);
    });
    connect(combo, &QComboBox::activated, this, [this, combo] {
      const bool changed = combo->property(kChanged).toBool();
      combo->setProperty(kChanged, false);
      if (changed) Send("itemselect", combo);
    });
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // Leaving an edit counts only when the user typed in it: a text the
    // program put there is no user's change.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
      edit->setProperty(kChanged, true);
      Send("textchanged", edit);
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
      if (!edit->property(kChanged).toBool()) return;
      edit->setProperty(kChanged, false);
      Send("killfocus", edit);
    });
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { Send("return", edit); });
    edit->installEventFilter(this);
    return;
  }
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    connect(list, &QListWidget::itemActivated, this, [this, list] { Send("itemactivate", list); });
    connect(list, &QListWidget::itemClicked, this, [this, list] { Send("itemclick", list); });
    // Choosing a row, with the pointer or the arrow keys, selects it (the
    // current row moves before the selection does, so the selection is what
    // counts); the program fills and selects rows with the signals blocked.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
      if (!list->selectedItems().isEmpty()) Send("itemselect", list);
    });
    // A right click, the menu key or Shift+F10: the row under the pointer
    // (or the current one) is chosen first, then the list asks for its menu.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
      if (QListWidgetItem* item = list->itemAt(at); item != nullptr && item != list->currentItem()) {
        list->setCurrentItem(item);
      }
      Send("menu", list);
    });
  }
}

bool NotifyBridge::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn: {
      // Focus the user gave (pointer, Tab, a shortcut), not the program's.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
          reason == Qt::ShortcutFocusReason) {
        Send("setfocus", widget);
      }
      break;
    }
    case QEvent::FocusOut:
      // A field only the program writes (a captured key's name) is left
      // without typing; leaving it still ends what its focus began.
      if (auto* edit = qobject_cast<QLineEdit*>(widget); edit != nullptr && edit->isReadOnly()) {
        Send("killfocus", widget);
      }
      break;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->isAutoRepeat()) widget->setProperty(kRepeating, true);
      break;
    case QEvent::KeyRelease:
      // The last release of a held key: the value where it stopped.
      if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() && widget->property(kRepeating).toBool()) {
        widget->setProperty(kRepeating, false);
        if (qobject_cast<QAbstractSlider*>(widget) != nullptr) Send("valuechanged", widget);
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tr40::ui
