/*
 * Moves the key editor's widgets into and out of KeyEditorFields, the plain state that the tr40::
 * key functions work on. Most operations make the same round trip. ReadWidgets copies every combo
 * index, text and checked modifier into fields_. A core function changes fields_. WriteWidgets
 * then puts everything back and shows the chosen function's page. The constructor looks up the
 * widget pointers once, by name. The small helpers below treat a null widget as absent, so a
 * control missing from the layout is skipped rather than touched. Changes the program makes to
 * widgets are made inside a ProgramChange scope.
 */
#include "ui/editors/key_editor_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>

#include "ui/lib/control_tree.h"
#include "ui/lib/notify_bridge.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// The kind value for which SetDeviceType hides the DPI and gun-key function items; any other kind
// shows them.
constexpr int kKeyboardKind = 1;

void Select(QComboBox* combo, int index) {
  if (combo == nullptr) return;
  ProgramChange quiet(combo);
  // An index outside the list clears the choice to -1 rather than keeping the old one; for
  // example, item 5 on a three-item combo shows nothing.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// A missing combo reads as -1 and 0, the same as an empty combo reports.
int Index(const QComboBox* combo) { return combo != nullptr ? combo->currentIndex() : -1; }
int Count(const QComboBox* combo) { return combo != nullptr ? combo->count() : 0; }

void Show(QLineEdit* edit, const std::string& text) {
  if (edit == nullptr) return;
  ProgramChange quiet(edit);
  edit->setText(QString::fromStdString(text));
}

std::string Text(const QLineEdit* edit) { return edit != nullptr ? edit->text().toStdString() : std::string(); }

}  // namespace

KeyEditorView::KeyEditorView(ControlTree& controls) {
  layout_ = controls.Find(QStringLiteral("keyset_layout"));
  if (layout_ == nullptr) return;
  // The other controls are looked up only once keyset_layout is found, so a page without a key
  // editor leaves every pointer null.
  const auto combo = [&](const char* name) { return controls.Require<QComboBox>(QString::fromLatin1(name)); };
  const auto edit = [&](const char* name) { return controls.Require<QLineEdit>(QString::fromLatin1(name)); };
  function_ = combo("keyset_function_combo");
  pages_ = controls.Require<QStackedWidget>(QStringLiteral("function_switch_tablayout"));
  mouseButton_ = combo("keyset_mousekey_combo");
  swingDirection_ = combo("keyset_mouseswing_combo");
  swingCount_ = edit("keyset_mouseswing_num_edit");
  swingDelay_ = edit("keyset_mouseswing_delay_edit");
  swingSpeed_ = edit("keyset_mouseswing_speed_edit");
  wheelDirection_ = combo("keyset_mousewheel_combo");
  wheelCount_ = edit("keyset_mousewheel_num_edit");
  wheelDelay_ = edit("keyset_mousewheel_delay_edit");
  wheelSpeed_ = edit("keyset_mousewheel_speed_edit");
  dpi_ = combo("keyset_mousedpi_combo");
  fireInterval_ = edit("keyset_mousefire_interval_edit");
  fireShots_ = edit("keyset_mousefire_num_edit");
  keyText_ = edit("keyset_keyboard_text_edit");
  // The modifier buttons are numbered from key_ComBox_check_0; a button's position in modifiers_
  // is the option number that ReadWidgets stores.
  for (int option = 0; option < kModifierOptions; ++option) {
    modifiers_.push_back(controls.Require<QPushButton>(QStringLiteral("key_ComBox_check_%1").arg(option)));
  }
  media_ = combo("keyset_media_combo");
  system_ = combo("keyset_system_combo");
  macro_ = combo("keyset_macro_combo");
  repeatMode_ = combo("keyset_macro_over_combo");
  repeatCountBox_ = controls.Require(QStringLiteral("keyset_macro_cycle_layout"));
  repeatCount_ = edit("keyset_macro_cycle_edit");
  gunKey_ = combo("keyset_gunkey_combo");
  combination_ = combo("keyset_combokey_combo");
  // ActionButtonsEnabled reads only the first of these three.
  for (const char* name : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"}) {
    actionButtons_.push_back(controls.Require<QPushButton>(QString::fromLatin1(name)));
  }
}

void KeyEditorView::SetDeviceType(int kind) {
  // Items are hidden in the popup list rather than removed, so the item positions FindFunctionItem
  // returns stay valid.
  auto* list = function_ != nullptr ? qobject_cast<QListView*>(function_->view()) : nullptr;
  if (list == nullptr) return;
  for (int page : {key_page::kDpi, key_page::kGunKey}) {
    const int item = FindFunctionItem(page);
    // Hidden for a keyboard and shown again for any other kind, so a page can switch kinds in
    // either direction.
    if (item >= 0) list->setRowHidden(item, kind == kKeyboardKind);
  }
}

void KeyEditorView::SetMacroNames(const std::vector<std::string>& names) {
  if (macro_ == nullptr) return;
  // Every page refresh hands the names over; the same list keeps the choice shown.
  QStringList items;
  for (const std::string& name : names) items << QString::fromStdString(name);
  QStringList shown;
  for (int i = 0; i < macro_->count(); ++i) shown << macro_->itemText(i);
  if (items == shown) return;
  // A macro added or renamed keeps the chosen key's macro where it was.
  const int chosen = macro_->currentIndex();
  ProgramChange quiet(macro_);
  macro_->clear();
  macro_->addItems(items);
  // A chosen index past the new end clears the choice; for example, item 4 when only three macros
  // remain.
  macro_->setCurrentIndex(chosen < macro_->count() ? chosen : -1);
  // fields_ gets the new count right away instead of waiting for the next ReadWidgets.
  fields_.macroItemCount = macro_->count();
}

void KeyEditorView::SetKey(const KeyAssignment& key) {
  // Reads first so the core function starts from what the controls show now, not from an older
  // copy in fields_.
  ReadWidgets();
  tr40::SetKey(fields_, key);
  WriteWidgets();
}

void KeyEditorView::ShowKeyFunction(KeyFunction f) {
  ReadWidgets();
  tr40::ShowKeyFunction(fields_, f);
  WriteWidgets();
}

KeyAssignment KeyEditorView::BuildKeyFunction() {
  ReadWidgets();
  const KeyAssignment built = tr40::BuildKeyFunction(fields_);
  // Only the fire interval is written back, because building can correct it; every other widget
  // keeps what the user typed.
  Show(fireInterval_, fields_.fireInterval);
  return built;
}

bool KeyEditorView::CaptureKey(uint8_t scanCode, uint32_t flags) {
  ReadWidgets();
  // When the key names no keyboard key, fields_ may be read but the widgets stay untouched.
  if (!tr40::CaptureKey(fields_, scanCode, flags)) return false;
  WriteWidgets();
  return true;
}

void KeyEditorView::Hide() {
  if (layout_ != nullptr) layout_->setVisible(false);
}

void KeyEditorView::OnFunctionSelected() {
  ReadWidgets();
  ShowPage(fields_.page);
  // Only the keyboard page is emptied and rewritten; choosing any other function just switches the
  // stacked page.
  if (fields_.page == key_page::kKeyboard) {
    fields_.keyText.clear();
    fields_.capturedUsage = 0;
    fields_.modifierOption = -1;
    WriteWidgets();
  }
}

void KeyEditorView::OnRepeatModeSelected() {
  // The count box shows only for the kRepeatCountItem entry; no combo, or any other entry, hides
  // it.
  if (repeatCountBox_ != nullptr) repeatCountBox_->setVisible(Index(repeatMode_) == kRepeatCountItem);
}

void KeyEditorView::OnModifierOption(int option) {
  for (int i = 0; i < static_cast<int>(modifiers_.size()); ++i) {
    if (modifiers_[i] == nullptr) continue;
    ProgramChange quiet(modifiers_[i]);
    // An option of -1, or one out of range, unchecks every button, which is how WriteWidgets shows
    // that no modifier is chosen.
    modifiers_[i]->setChecked(i == option);
  }
}

void KeyEditorView::SetActionButtonsEnabled(bool enabled) {
  for (QPushButton* button : actionButtons_) {
    if (button != nullptr) button->setEnabled(enabled);
  }
}

bool KeyEditorView::ActionButtonsEnabled() const {
  // Judged by the first button alone; an empty list or a missing first button reads as disabled.
  return !actionButtons_.empty() && actionButtons_.front() != nullptr && actionButtons_.front()->isEnabled();
}

void KeyEditorView::Retranslate() {
  if (keyText_ == nullptr) return;
  // keyText holds a language key, so the field shows its translation; an empty key text clears the
  // field without a lookup.
  Show(keyText_, fields_.keyText.empty()
                     ? std::string()
                     : UiLanguage::Current().Text(QString::fromStdString(fields_.keyText)).toStdString());
}

void KeyEditorView::ShowPage(int page) {
  // A page outside the stack leaves the current page and height as they are.
  if (pages_ == nullptr || page < 0 || page >= pages_->count()) return;
  pages_->setCurrentIndex(page);
  // The editor is as tall as the page shown, not as its tallest page, so
  // the key list above it keeps the room the short pages leave.
  pages_->setFixedHeight(pages_->widget(page)->sizeHint().height());
}

int KeyEditorView::FindFunctionItem(int page) const {
  if (function_ == nullptr) return -1;
  for (int item = 0; item < function_->count(); ++item) {
    const QString data = function_->itemData(item).toString();
    if (data.isEmpty()) continue;
    // Items are matched on the number read from their data, not on their position; the first match
    // wins, and items with empty data never match.
    if (static_cast<int>(ReadFieldNumber(data.toStdString())) == page) return item;
  }
  return -1;
}

void KeyEditorView::ReadWidgets() {
  const int item = Index(function_);
  // The page comes from the chosen item's data, so hidden items don't shift it; with nothing
  // chosen it is key_page::kNone.
  fields_.page = item >= 0 ? static_cast<int>(ReadFieldNumber(function_->itemData(item).toString().toStdString()))
                           : key_page::kNone;
  fields_.mouseButtonItem = Index(mouseButton_);
  fields_.swingDirection = Index(swingDirection_);
  fields_.swingCount = Text(swingCount_);
  fields_.swingDelay = Text(swingDelay_);
  fields_.swingSpeed = Text(swingSpeed_);
  fields_.wheelDirection = Index(wheelDirection_);
  fields_.wheelCount = Text(wheelCount_);
  fields_.wheelDelay = Text(wheelDelay_);
  fields_.wheelSpeed = Text(wheelSpeed_);
  fields_.dpiItem = Index(dpi_);
  fields_.fireInterval = Text(fireInterval_);
  fields_.fireShots = Text(fireShots_);
  // Reset before the scan so that no checked button reads as -1; the first checked button wins.
  fields_.modifierOption = -1;
  for (int option = 0; option < static_cast<int>(modifiers_.size()); ++option) {
    if (modifiers_[option] != nullptr && modifiers_[option]->isChecked()) {
      fields_.modifierOption = option;
      break;
    }
  }
  fields_.mediaItem = Index(media_);
  fields_.systemItem = Index(system_);
  fields_.macroItemCount = Count(macro_);
  fields_.macroItem = Index(macro_);
  fields_.repeatModeItem = Index(repeatMode_);
  // isHidden reads the box's own flag, so the value holds even while an ancestor keeps the editor
  // off screen.
  fields_.repeatCountShown = repeatCountBox_ != nullptr && !repeatCountBox_->isHidden();
  fields_.repeatCount = Text(repeatCount_);
  fields_.gunKeyItemCount = Count(gunKey_);
  fields_.gunKeyItem = Index(gunKey_);
  fields_.comboItem = Index(combination_);
}

void KeyEditorView::WriteWidgets() {
  Select(mouseButton_, fields_.mouseButtonItem);
  Select(swingDirection_, fields_.swingDirection);
  Show(swingCount_, fields_.swingCount);
  Show(swingDelay_, fields_.swingDelay);
  Show(swingSpeed_, fields_.swingSpeed);
  Select(wheelDirection_, fields_.wheelDirection);
  Show(wheelCount_, fields_.wheelCount);
  Show(wheelDelay_, fields_.wheelDelay);
  Show(wheelSpeed_, fields_.wheelSpeed);
  Select(dpi_, fields_.dpiItem);
  Show(fireInterval_, fields_.fireInterval);
  Show(fireShots_, fields_.fireShots);
  OnModifierOption(fields_.modifierOption);
  // Writes the key field through the language, as a text key change needs.
  Retranslate();
  Select(media_, fields_.mediaItem);
  Select(system_, fields_.systemItem);
  Select(macro_, fields_.macroItem);
  Select(repeatMode_, fields_.repeatModeItem);
  if (repeatCountBox_ != nullptr) repeatCountBox_->setVisible(fields_.repeatCountShown);
  Show(repeatCount_, fields_.repeatCount);
  Select(gunKey_, fields_.gunKeyItem);
  Select(combination_, fields_.comboItem);

  // The function combo is set after every page's fields; a page that no function item offers hides
  // the whole editor instead.
  const int item = FindFunctionItem(fields_.page);
  if (layout_ == nullptr) return;
  if (item < 0) {
    layout_->setVisible(false);
    return;
  }
  layout_->setVisible(true);
  Select(function_, item);
  ShowPage(fields_.page);
}

}  // namespace tr40::ui
