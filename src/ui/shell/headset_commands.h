#pragma once

#include <QString>

#include "ui/lib/notify_bridge.h"

namespace tr40 {
class CBrenvikRA6533Device;
}

namespace tr40::ui {

class DevicePage;
class MainWindow;

// What the user does on the selected headset's sound and voice-changer
// pages: the microphone and monitoring rows, the equaliser with its presets
// and the voice changer. Each becomes the headset's audio operation; the
// result of saving a custom preset is told in a message.
class HeadsetCommands {
 public:
  explicit HeadsetCommands(MainWindow& window) : window_(window) {}

  // Whether the notification was one of the headset's (never while another
  // device is selected). The two page tabs are left to the window after the
  // pages' notes are brought up to date.
  bool Route(const Notification& note);

 private:
  bool OnSelectChanged(CBrenvikRA6533Device& headset, const QString& name);
  bool OnValueChanged(CBrenvikRA6533Device& headset, const QString& name);
  bool OnItemSelect(CBrenvikRA6533Device& headset, DevicePage& page, const QString& name);
  bool OnClick(CBrenvikRA6533Device& headset, DevicePage& page, const QString& name);
  void SaveCustomEq(CBrenvikRA6533Device& headset, DevicePage& page);
  // The note under each page says whether this system reaches its settings.
  void ShowAudioNotes(CBrenvikRA6533Device& headset, DevicePage& page);

  MainWindow& window_;
};

}  // namespace tr40::ui
