#pragma once

#include <functional>

#include "core/app/language_config.h"
#include "ui/lib/skin_dialog.h"

class QComboBox;

namespace tr40::ui {

class UpdatePage;

// The settings window over "setwnd.xml" (630 × 500): the language choice
// and the update page with the versions of the devices and the program.
class SettingsWindow : public SkinDialog {
  Q_OBJECT
 public:
  // Called with the index the user chose in the language combo; the owner
  // switches the language (LanguageChoice::ApplyLanguage) and then calls
  // ApplyLanguage of this window.
  using LanguageChosen = std::function<void(int index)>;

  // The update page starts when the owner calls Updates().Start.
  SettingsWindow(QWidget* owner, const LanguageConfig& languages, int currentIndex, LanguageChosen onLanguageChosen);

  // Selects a language in the combo without raising an event.
  void SelectLanguage(int index);
  void ApplyLanguage() override;
  UpdatePage& Updates() { return *updates_; }

  // A close that is not the window's own buttons (the window manager,
  // Escape, the owner closing its child windows) is refused while an update
  // row has work under way; the buttons always close.
  void reject() override;

 protected:
  void OnNotify(const Notification& notification) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A close that is not the window's own buttons: refused while an update
  // row has work under way, else the update work is stopped.
  bool ReadyToClose();
  QComboBox* languages_ = nullptr;
  LanguageChosen onLanguageChosen_;
  UpdatePage* updates_ = nullptr;
};

}  // namespace tr40::ui
