/*
 * Translates widget trees through a language table while remembering, on each widget, the key
 * behind every text it shows. Apply visits the root and then every descendant; ApplyOne takes each
 * text slot's current text as its key the first time it is seen and reads the stored key back on
 * every later visit. Combo item keys live in a dedicated item data role and tab keys in per-index
 * properties. SetTextKey, SetItemKey and SetLiteralText overwrite the stored key directly, so
 * later Apply calls follow them.
 */
#include "ui/lib/ui_language.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

namespace tr40::ui {
namespace {

constexpr const char* kTextKey = "_key_text";
constexpr const char* kToolTipKey = "_key_tooltip";
constexpr const char* kNameKey = "_key_accessibleName";
constexpr const char* kDescriptionKey = "_key_accessibleDescription";
constexpr const char* kTitleKey = "_key_windowTitle";
constexpr const char* kPlaceholderKey = "_key_placeholder";
// A role of its own, so the key never overwrites the item user data that setItemData stores under
// the default Qt::UserRole.
constexpr int kItemKeyRole = Qt::UserRole + 7;

QString CurrentText(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  // Other kinds of widget report no text, so their text key is remembered as empty and Apply never
  // sets their text.
  return {};
}

void ShowText(QWidget* widget, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->setText(text);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->setText(text);
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->setTitle(text);
}

// Remembers a key the first time and returns the one remembered.
QString Remember(QWidget* widget, const char* property, const QString& current) {
  const QVariant remembered = widget->property(property);
  // Once stored, even an empty key is kept: a control that starts with no text gets one only
  // through SetTextKey.
  if (remembered.isValid()) return remembered.toString();
  widget->setProperty(property, current);
  return current;
}

}  // namespace

UiLanguage& UiLanguage::Current() {
  // A function-local static, created on first use and shared by every caller.
  static UiLanguage language;
  return language;
}

bool UiLanguage::Load(const std::filesystem::path& file) { return table_.Load(file); }

QString UiLanguage::Text(const QString& key) const { return QString::fromStdString(table_.Text(key.toStdString())); }

QString UiLanguage::Format(const QString& key, long number) const {
  return QString::fromStdString(table_.Format(key.toStdString(), number));
}

void UiLanguage::Apply(QWidget* root) const {
  // findChildren searches recursively, so every descendant is visited after the root.
  ApplyOne(root);
  for (QWidget* child : root->findChildren<QWidget*>()) ApplyOne(child);
}

void UiLanguage::ApplyOne(QWidget* widget) const {
  // "literal" spares only the text and the combo items; tool tips, accessible names and
  // placeholders are still translated.
  const bool literal = widget->property("literal").toBool();
  const auto resolve = [&](const char* property, const QString& current, auto show) {
    const QString key = Remember(widget, property, current);
    if (!key.isEmpty()) show(Text(key));
  };
  if (!literal) {
    resolve(kTextKey, CurrentText(widget), [widget](const QString& text) { ShowText(widget, text); });
  }
  resolve(kToolTipKey, widget->toolTip(), [widget](const QString& text) { widget->setToolTip(text); });
  resolve(kNameKey, widget->accessibleName(), [widget](const QString& text) { widget->setAccessibleName(text); });
  resolve(kDescriptionKey, widget->accessibleDescription(),
          [widget](const QString& text) { widget->setAccessibleDescription(text); });
  // For a SkinDialog, the titleKey given to setWindowTitle is remembered here as the title's key.
  if (widget->isWindow() || widget->parentWidget() == nullptr) {
    resolve(kTitleKey, widget->windowTitle(), [widget](const QString& text) { widget->setWindowTitle(text); });
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    resolve(kPlaceholderKey, edit->placeholderText(), [edit](const QString& text) { edit->setPlaceholderText(text); });
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && !literal) {
    for (int i = 0; i < combo->count(); ++i) {
      QVariant key = combo->itemData(i, kItemKeyRole);
      if (!key.isValid()) {
        // On the first visit the item's text is taken as its key.
        key = combo->itemText(i);
        combo->setItemData(i, key, kItemKeyRole);
      }
      combo->setItemText(i, Text(key.toString()));
    }
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    for (int i = 0; i < tabs->count(); ++i) {
      // Keys are stored by tab position (for example "_key_tab2"), so they follow the index, not
      // the tab page.
      const QString property = QStringLiteral("_key_tab%1").arg(i);
      QVariant key = tabs->property(property.toLatin1().constData());
      if (!key.isValid()) {
        key = tabs->tabText(i);
        tabs->setProperty(property.toLatin1().constData(), key);
      }
      tabs->setTabText(i, Text(key.toString()));
    }
  }
}

void UiLanguage::SetItemKey(QComboBox* combo, int index, const QString& key) const {
  combo->setItemData(index, key, kItemKeyRole);
  combo->setItemText(index, Text(key));
}

void UiLanguage::SetTextKey(QWidget* control, const QString& key) const {
  // Replaces whatever Remember stored, so the next Apply shows this key's text.
  control->setProperty(kTextKey, key);
  ShowText(control, Text(key));
}

void UiLanguage::SetLiteralText(QWidget* control, const QString& text) {
  // An empty but valid property makes Remember return an empty key, so Apply leaves the literal
  // text alone.
  control->setProperty(kTextKey, QString());
  // Line edits are set here because ShowText does not handle them.
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->setText(text);
  ShowText(control, text);
}

// Also empty for a control that no Apply or SetTextKey has reached yet, since an invalid property
// converts to an empty string.
QString UiLanguage::TextKey(const QWidget* control) { return control->property(kTextKey).toString(); }

}  // namespace tr40::ui
