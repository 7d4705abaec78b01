#pragma once

#include <QString>

#include "ui/lib/notify_bridge.h"

namespace tr40 {
class CBrenvikKeyboardDevice;
}

namespace tr40::ui {

class MainWindow;

// What the user does on the keyboard's page that only the keyboard has:
// its options, the custom colour groups (choosing, filling, painting a key
// by clicking it while the custom colours show), the fixed-colour and music
// lists of the lighting editor and its music colours. Everything else goes
// the common way.
class KeyboardCommands {
 public:
  explicit KeyboardCommands(MainWindow& window) : window_(window) {}

  // True when the notification was the keyboard's.
  bool Route(const Notification& note);

 private:
  bool OnClick(CBrenvikKeyboardDevice& keyboard, const QString& name);
  bool OnSelectChanged(CBrenvikKeyboardDevice& keyboard, const QString& name);
  bool OnItemSelect(CBrenvikKeyboardDevice& keyboard, const QString& name);
  // The music colours: each edit goes to the keyboard's record and preview.
  bool OnAudioColour(CBrenvikKeyboardDevice& keyboard, const Notification& note);

  MainWindow& window_;
};

}  // namespace tr40::ui
