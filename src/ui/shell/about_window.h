#pragma once

#include "ui/lib/skin_dialog.h"

namespace tr40::ui {

// The about window over "AboutWnd.xml": the software version text of the
// language files and the program's own version number.
class AboutWindow : public SkinDialog {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget* owner);

  // The version texts follow a language switch.
  void ApplyLanguage() override;

  // Shows the window and waits until it is closed; nothing while one is open.
  static void Run(QWidget* owner);

 protected:
  void OnNotify(const Notification& notification) override;

 private:
  void ShowVersion();
};

}  // namespace tr40::ui
