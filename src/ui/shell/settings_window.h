#pragma once

#include <functional>

#include "core/app/language_config.h"
#include "ui/lib/skin_dialog.h"

class QComboBox;

namespace tr40::ui {

// The settings window over "setwnd.xml" (630 × 500): the language choice.
// The update list has its place in the layout and stays inactive for now.
class SettingsWindow : public SkinDialog {
  Q_OBJECT
 public:
  // Called with the index the user chose in the language combo; the owner
  // switches the language (LanguageChoice::ApplyLanguage) and then calls
  // ApplyLanguage of this window.
  using LanguageChosen = std::function<void(int index)>;

  SettingsWindow(QWidget* owner, const LanguageConfig& languages, int currentIndex, LanguageChosen onLanguageChosen);

  // Selects a language in the combo without raising an event.
  void SelectLanguage(int index);

 protected:
  void OnNotify(const Notification& notification) override;

 private:
  QComboBox* languages_ = nullptr;
  LanguageChosen onLanguageChosen_;
};

}  // namespace tr40::ui
