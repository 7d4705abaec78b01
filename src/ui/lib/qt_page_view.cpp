#include "ui/lib/qt_page_view.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>

#include "ui/controls/colour_palette.h"
#include "ui/controls/colour_swatch.h"
#include "ui/controls/device_key_button.h"
#include "ui/lib/notify_bridge.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

QString Name(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

}  // namespace

QtPageView::QtPageView(QWidget* root) : root_(root), controls_(root) {}

QWidget* QtPageView::Find(std::string_view name) const { return controls_.Find(Name(name)); }

bool QtPageView::HasControl(std::string_view name) const { return Find(name) != nullptr; }

void QtPageView::SetSelected(std::string_view name, bool selected) {
  auto* button = qobject_cast<QAbstractButton*>(Find(name));
  if (button == nullptr) return;
  ProgramChange quiet(button);
  if (!selected && button->isChecked() && button->autoExclusive()) {
    // Qt keeps the chosen option of a group checked; the model may choose none.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  } else {
    button->setChecked(selected);
  }
  // A row of the skin that holds a chosen option shows it (the current DPI stage).
  if (!button->autoExclusive() && qobject_cast<QRadioButton*>(button) == nullptr) return;
  for (QWidget* row = button->parentWidget(); row != nullptr && row != root_; row = row->parentWidget()) {
    if (!row->property("dpiRow").isValid()) continue;
    if (row->property("current").toBool() != selected) {
      row->setProperty("current", selected);
      row->style()->unpolish(row);
      row->style()->polish(row);
    }
    break;
  }
}

bool QtPageView::IsSelected(std::string_view name) const {
  auto* button = qobject_cast<QAbstractButton*>(Find(name));
  return button != nullptr && button->isChecked();
}

void QtPageView::SetEnabled(std::string_view name, bool enabled) {
  if (QWidget* widget = Find(name)) widget->setEnabled(enabled);
}

// The control's own state, not its parents': a control inside a disabled
// row still counts as enabled.
bool QtPageView::IsEnabled(std::string_view name) const {
  QWidget* widget = Find(name);
  return widget != nullptr && !widget->testAttribute(Qt::WA_ForceDisabled);
}

void QtPageView::SetVisible(std::string_view name, bool visible) {
  QWidget* widget = Find(name);
  if (widget == nullptr) return;
  // A control the skin leaves out stays hidden, whatever the model shows.
  if (visible && widget->property("omitted").toBool()) return;
  widget->setVisible(visible);
}

void QtPageView::SetValue(std::string_view name, int value) {
  QWidget* widget = Find(name);
  if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
    ProgramChange quiet(slider);
    slider->setValue(value);
  } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
    bar->setValue(value);
  }
}

int QtPageView::GetValue(std::string_view name) const {
  QWidget* widget = Find(name);
  if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) return slider->value();
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) return bar->value();
  return 0;
}

void QtPageView::SetRange(std::string_view name, int minimum, int maximum) {
  QWidget* widget = Find(name);
  if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
    ProgramChange quiet(slider);
    slider->setRange(minimum, maximum);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    // An edit with a range takes digits only, at most as many as the maximum has.
    edit->setValidator(new QIntValidator(minimum, maximum, edit));
    edit->setMaxLength(static_cast<int>(QString::number(maximum).size()));
  }
}

int QtPageView::GetMaximum(std::string_view name) const {
  auto* slider = qobject_cast<QAbstractSlider*>(Find(name));
  return slider != nullptr ? slider->maximum() : 0;
}

void QtPageView::SetText(std::string_view name, std::string_view text) {
  QWidget* widget = Find(name);
  if (widget == nullptr) return;
  ProgramChange quiet(widget);
  UiLanguage::SetLiteralText(widget, Name(text));
}

std::string QtPageView::GetText(std::string_view name) const {
  QWidget* widget = Find(name);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  return {};
}

void QtPageView::SetToolTip(std::string_view name, std::string_view title, std::string_view text) {
  QWidget* widget = Find(name);
  if (widget == nullptr) return;
  const QString tip = title.empty() ? Name(text) : Name(title) + QLatin1Char('\n') + Name(text);
  widget->setProperty("_key_tooltip", QString());
  widget->setToolTip(tip);
}

void QtPageView::SetColor(std::string_view name, uint32_t argb) {
  QWidget* widget = Find(name);
  if (auto* swatch = qobject_cast<ColourSwatch*>(widget)) swatch->SetColour(argb);
  if (auto* palette = qobject_cast<ColourPalette*>(widget)) palette->SetColour(argb);
}

uint32_t QtPageView::GetColor(std::string_view name) const {
  QWidget* widget = Find(name);
  if (auto* palette = qobject_cast<ColourPalette*>(widget)) return palette->Colour();
  auto* swatch = qobject_cast<ColourSwatch*>(widget);
  return swatch != nullptr ? swatch->Colour() : 0;
}

void QtPageView::SelectIndex(std::string_view name, int index) {
  QWidget* widget = Find(name);
  ProgramChange quiet(widget != nullptr ? static_cast<QObject*>(widget) : root_);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
    stack->setCurrentIndex(index);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    tabs->setCurrentIndex(index);
  }
}

int QtPageView::GetIndex(std::string_view name) const {
  auto* combo = qobject_cast<QComboBox*>(Find(name));
  return combo != nullptr ? combo->currentIndex() : -1;
}

void QtPageView::SelectUserData(std::string_view name, std::string_view userData) {
  auto* combo = qobject_cast<QComboBox*>(Find(name));
  if (combo == nullptr) return;
  const int index = combo->findData(Name(userData));
  if (index < 0) return;
  ProgramChange quiet(combo);
  combo->setCurrentIndex(index);
}

std::string QtPageView::GetUserData(std::string_view name) const {
  auto* combo = qobject_cast<QComboBox*>(Find(name));
  return combo != nullptr ? combo->currentData().toString().toStdString() : std::string();
}

void QtPageView::SetComboItems(std::string_view name, const std::vector<std::string>& items) {
  auto* combo = qobject_cast<QComboBox*>(Find(name));
  if (combo == nullptr) return;
  ProgramChange quiet(combo);
  combo->clear();
  for (const std::string& item : items) {
    const QString text = QString::fromStdString(item);
    combo->addItem(text, text);
  }
  combo->setCurrentIndex(-1);
}

void QtPageView::SelectTab(std::string_view name, int index) { SelectIndex(name, index); }

void QtPageView::ShowKeyInfo(const std::vector<std::string>& names) {
  auto* list = qobject_cast<QListWidget*>(Find("device_setkeyinfo_list"));
  if (list == nullptr) return;
  ProgramChange quiet(list);
  list->clear();
  // Each row names the button and what it does now; a list whose layout
  // gives it an empty "itemLabel" shows the model's names as they come.
  const QVariant label = list->property("itemLabel");
  for (size_t i = 0; i < names.size(); ++i) {
    const QString text = QString::fromStdString(names[i]);
    if (label.isValid() && label.toString().isEmpty()) {
      list->addItem(text);
      continue;
    }
    const QString button = UiLanguage::Current().Format(QStringLiteral("drawing_key_name"), static_cast<long>(i + 1));
    list->addItem(button + QStringLiteral(": ") + text);
  }
}

void QtPageView::ShowLightState(const LightInfo& light) {
  light_ = light;
  if (editors_ != nullptr) editors_->ShowLightInfo(light);
}

void QtPageView::ShowAudioLightState(const AudioLightInfo& audio) {
  if (editors_ != nullptr) editors_->ShowAudioLightInfo(audio);
}

void QtPageView::SetEditorDeviceKind(int kind) {
  if (editors_ != nullptr) editors_->SetDeviceKind(kind);
}

void QtPageView::SetEditorFolders(const std::filesystem::path& userFolder, const std::filesystem::path& defaultFolder) {
  if (editors_ != nullptr) editors_->SetFolders(userFolder, defaultFolder);
}

void QtPageView::SetLightModes(const std::vector<std::string>& names, const std::vector<bool>& visible,
                               int brightnessMax, int speedMax) {
  if (editors_ != nullptr) editors_->SetLightModes(names, visible, brightnessMax, speedMax);
}

void QtPageView::SetMacroNames(const std::vector<std::string>& names) {
  if (editors_ != nullptr) editors_->SetMacroNames(names);
}

void QtPageView::EditKey(const KeyAssignment& key) {
  if (editors_ != nullptr) editors_->EditKey(key);
}

void QtPageView::PaintLeds(const std::vector<std::array<uint8_t, 4>>& colors) {
  if (!ledsFound_) {
    ledsFound_ = true;
    for (size_t i = 0;; ++i) {
      auto* led = qobject_cast<DeviceKeyButton*>(Find("light_" + std::to_string(i)));
      if (led == nullptr) break;
      leds_.push_back(led);
    }
  }
  lastPaintChanges_ = 0;
  for (size_t i = 0; i < colors.size() && i < leds_.size(); ++i) {
    const auto& [red, green, blue, alpha] = colors[i];
    if (!leds_[i]->isVisible()) continue;
    const uint32_t rgb = uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
    if (leds_[i]->SetLight(rgb, alpha, true)) ++lastPaintChanges_;
  }
}

std::string QtPageView::Translate(std::string_view key) const {
  return UiLanguage::Current().Text(Name(key)).toStdString();
}

}  // namespace tr40::ui
