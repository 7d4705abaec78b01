/*
 * Runs the settings dialog, which holds a language combo and an update page. The constructor fills
 * the combo from the language config, selects the current index and builds the update page over
 * the same controls. Escape and window-manager closes go through ReadyToClose, while the window's
 * own buttons stop the update work and close directly. A chosen language is passed on to the
 * owner's callback.
 */
#include "ui/shell/settings_window.h"

#include <QCloseEvent>
#include <QComboBox>

#include "core/app/log.h"
#include "ui/shell/update_page.h"

namespace tr40::ui {

SettingsWindow::SettingsWindow(QWidget* owner, const LanguageConfig& languages, int currentIndex,
                               LanguageChosen onLanguageChosen)
    : SkinDialog(QStringLiteral("setwnd.xml"), QStringLiteral("SetWnd"), QStringLiteral("set_title"), owner),
      onLanguageChosen_(std::move(onLanguageChosen)) {
  SetDpiErrorLine("SET_WND DPI SET ERROR");
  SetClosesWithOwner();
  Controls().Require(QStringLiteral("closebtn"));
  Controls().Require(QStringLiteral("laterbtn"));
  languages_ = Controls().Require<QComboBox>(QStringLiteral("Language_combox_info"));
  if (languages_ != nullptr) {
    ProgramChange quiet(languages_);
    // Each language is shown by its own name, in no language's translation.
    for (const LanguageEntry& entry : languages.Entries()) languages_->addItem(QString::fromStdString(entry.text));
  }
  // Called after the combo is filled, so the index is checked against its real count; an
  // out-of-range index leaves no selection.
  SelectLanguage(currentIndex);
  updates_ = new UpdatePage(*this, Controls());
}

void SettingsWindow::SelectLanguage(int index) {
  if (languages_ == nullptr) return;
  ProgramChange quiet(languages_);
  languages_->setCurrentIndex(index >= 0 && index < languages_->count() ? index : -1);
}

void SettingsWindow::ApplyLanguage() {
  SkinDialog::ApplyLanguage();
  // Base texts first, then the update page's own.
  updates_->Retranslate();
}

bool SettingsWindow::ReadyToClose() {
  if (!updates_->AllowsClose()) {
    DebugLine("settings window: an update is under way, the window stays");
    return false;
  }
  // The work is stopped only once the close is allowed.
  updates_->StopWork();
  return true;
}

void SettingsWindow::reject() {
  // When not ready, the reject is dropped and the dialog stays open.
  if (ReadyToClose()) SkinDialog::reject();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  if (!ReadyToClose()) {
    event->ignore();
    return;
  }
  SkinDialog::closeEvent(event);
}

void SettingsWindow::OnNotify(const Notification& notification) {
  // Lowercased so the layout's "Language_combox_info" matches. The update page sees each
  // notification first, and one it handles goes no further.
  const QString name = notification.name.toLower();
  if (updates_->OnNotify(notification)) return;
  if (notification.event == QLatin1String("click")) {
    if (name == QLatin1String("closebtn") || name == QLatin1String("laterbtn")) {
      updates_->StopWork();
      done(0);
    }
    return;
  }
  if (notification.event == QLatin1String("itemselect") && name == QLatin1String("language_combox_info")) {
    const int index = languages_->currentIndex();
    // An empty selection (-1) is not passed on.
    if (index >= 0 && onLanguageChosen_) onLanguageChosen_(index);
  }
}

}  // namespace tr40::ui
