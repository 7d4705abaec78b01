/*
 * Builds one update-list row from the skin's row layout. Create rejects the row unless all seven
 * named child controls are found, so every other method uses them without null checks. SetState
 * looks up the state's look, and from it sets the status text key, the busy indicator with its
 * progress, the done mark, whether the check box is enabled, and the colours. The colour setters
 * and SetState all end in ApplyColours, which writes a style sheet on the check box alone.
 */
#include "ui/shell/update_row.h"

#include <algorithm>

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

#include "core/update/update_entry.h"
#include "ui/lib/notify_bridge.h"
#include "ui/lib/skin_loader.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// Reorders ARGB into CSS rgba order with alpha last; for example 0xFF666666 gives rgba(102, 102,
// 102, 255).
QString CssColour(uint32_t argb) {
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg((argb >> 16) & 0xFF)
      .arg((argb >> 8) & 0xFF)
      .arg(argb & 0xFF)
      .arg((argb >> 24) & 0xFF);
}

}  // namespace

UpdateInfoRow::UpdateInfoRow(QWidget* parent) : QWidget(parent) {
  // Every row carries this object name, so a style sheet can select all rows with
  // #UpdateInfoListItemUI.
  setObjectName(QStringLiteral("UpdateInfoListItemUI"));
}

UpdateInfoRow* UpdateInfoRow::Create(QWidget* parent) {
  auto* row = new UpdateInfoRow(parent);
  QWidget* content = LoadSkinLayout(QString::fromLatin1(kLayout), row);
  if (content == nullptr) {
    delete row;
    return nullptr;
  }
  // Zero margins let the loaded layout fill the row exactly.
  auto* box = new QVBoxLayout(row);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(content);
  row->check_ = content->findChild<QAbstractButton*>(QStringLiteral("check_name_select"));
  row->current_ = content->findChild<QLabel*>(QStringLiteral("OldRev"));
  row->next_ = content->findChild<QLabel*>(QStringLiteral("updateRev"));
  row->status_ = content->findChild<QLabel*>(QStringLiteral("update_status_text"));
  row->busy_ = content->findChild<QWidget*>(QStringLiteral("update_status_ing"));
  row->progress_ = content->findChild<QLabel*>(QStringLiteral("update_progress_value"));
  row->done_ = content->findChild<QWidget*>(QStringLiteral("update_status_ok"));
  if (row->check_ == nullptr || row->current_ == nullptr || row->next_ == nullptr || row->status_ == nullptr ||
      row->busy_ == nullptr || row->progress_ == nullptr || row->done_ == nullptr) {
    delete row;  // a layout without the row's parts
    return nullptr;
  }
  row->setFixedHeight(kHeight);
  // Applies the current language to the keyed texts of the freshly loaded layout.
  UiLanguage::Current().Apply(row);
  return row;
}

void UpdateInfoRow::SetName(const QString& name) {
  // The name is set as literal text, not as a translation key, and is also given to the check box
  // as its accessible name.
  UiLanguage::SetLiteralText(check_, name);
  check_->setAccessibleName(name);
}

QString UpdateInfoRow::Name() const { return check_->text(); }

void UpdateInfoRow::SetCurrentRevision(const QString& revision) { UiLanguage::SetLiteralText(current_, revision); }

QString UpdateInfoRow::CurrentRevision() const { return current_->text(); }

void UpdateInfoRow::SetNewRevision(const QString& revision) {
  UiLanguage::SetLiteralText(next_, revision);
  // Emptied after a successful update, the new-version label then disappears.
  next_->setVisible(!revision.isEmpty());
}

QString UpdateInfoRow::NewRevision() const { return next_->text(); }

void UpdateInfoRow::SetState(int state) {
  const UpdateRowLook* look = LookOfRowState(state);
  // Repeating a state changes nothing, so colours set through the setters last until the next
  // change of state.
  if (state == state_ || look == nullptr) return;
  state_ = state;
  UiLanguage::Current().SetTextKey(status_, QString::fromLatin1(look->statusKey));
  SetBusy(look->busy);
  done_->setVisible(look->done);
  EnableCheck(look->checkEnabled);
  textColour_ = look->textColour;
  // Each state gives the checked text the same colour as the plain text.
  selectedColour_ = look->textColour;
  disabledColour_ = look->disabledColour;
  ApplyColours();
}

void UpdateInfoRow::SetBusy(bool busy) {
  // A change of the busy indicator starts the progress again.
  if (busy_->isVisibleTo(this) != busy) SetProgress(0);
  busy_->setVisible(busy);
  progress_->setVisible(busy);
}

void UpdateInfoRow::SetProgress(int percent) {
  // The updater's report is another program's word: a percentage is 0..100.
  percent = std::clamp(percent, 0, 100);
  percent_ = percent;
  // 42 shows as "42%".
  UiLanguage::SetLiteralText(progress_, QStringLiteral("%1%2").arg(percent).arg(QLatin1Char('%')));
}

QString UpdateInfoRow::ProgressText() const { return progress_->text(); }

bool UpdateInfoRow::IsChecked() const { return check_->isChecked(); }

void UpdateInfoRow::SetChecked(bool checked) { check_->setChecked(checked); }

void UpdateInfoRow::EnableCheck(bool enabled) { check_->setEnabled(enabled); }

bool UpdateInfoRow::CheckEnabled() const { return check_->isEnabled(); }

void UpdateInfoRow::SetTextColour(uint32_t argb) {
  textColour_ = argb;
  ApplyColours();
}

void UpdateInfoRow::SetSelectedTextColour(uint32_t argb) {
  selectedColour_ = argb;
  ApplyColours();
}

void UpdateInfoRow::SetDisabledTextColour(uint32_t argb) {
  disabledColour_ = argb;
  ApplyColours();
}

void UpdateInfoRow::ApplyColours() {
  // On the check box itself, over the skin's sheet: the state gives them.
  check_->setStyleSheet(QStringLiteral("QCheckBox { color: %1; } QCheckBox:checked { color: %2; } "
                                       "QCheckBox:disabled { color: %3; }")
                            .arg(CssColour(textColour_), CssColour(selectedColour_), CssColour(disabledColour_)));
}

}  // namespace tr40::ui
