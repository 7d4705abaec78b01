#include "ui/shell/settings_window.h"

#include <QComboBox>

namespace tr40::ui {
namespace {

// The update page's controls: in the layout, but not working yet.
constexpr const char* kUpdateControls[] = {"set_in_update_wnd_btn", "update_fw_and_ap", "update_OK_btn"};

}  // namespace

SettingsWindow::SettingsWindow(QWidget* owner, const LanguageConfig& languages, int currentIndex,
                               LanguageChosen onLanguageChosen)
    : SkinDialog(QStringLiteral("setwnd.xml"), QStringLiteral("SetWnd"), QStringLiteral("set_title"), owner),
      onLanguageChosen_(std::move(onLanguageChosen)) {
  SetDpiErrorLine("SET_WND DPI SET ERROR");
  Controls().Require(QStringLiteral("closebtn"));
  Controls().Require(QStringLiteral("laterbtn"));
  for (const char* name : kUpdateControls) {
    if (QWidget* control = Controls().Require(QString::fromLatin1(name))) control->setEnabled(false);
  }
  languages_ = Controls().Require<QComboBox>(QStringLiteral("Language_combox_info"));
  if (languages_ != nullptr) {
    ProgramChange quiet(languages_);
    // Each language is shown by its own name, in no language's translation.
    for (const LanguageEntry& entry : languages.Entries()) languages_->addItem(QString::fromStdString(entry.text));
  }
  SelectLanguage(currentIndex);
}

void SettingsWindow::SelectLanguage(int index) {
  if (languages_ == nullptr) return;
  ProgramChange quiet(languages_);
  languages_->setCurrentIndex(index >= 0 && index < languages_->count() ? index : -1);
}

void SettingsWindow::OnNotify(const Notification& notification) {
  const QString name = notification.name.toLower();
  if (notification.event == QLatin1String("click")) {
    if (name == QLatin1String("closebtn") || name == QLatin1String("laterbtn")) done(0);
    return;
  }
  if (notification.event == QLatin1String("itemselect") && name == QLatin1String("language_combox_info")) {
    const int index = languages_->currentIndex();
    if (index >= 0 && onLanguageChosen_) onLanguageChosen_(index);
  }
}

}  // namespace tr40::ui
