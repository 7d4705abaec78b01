#pragma once

#include <QString>

#include <optional>

#include "core/profiles/profile_types.h"
#include "ui/lib/notify_bridge.h"

class QAction;

namespace tr40 {
class CBrenvikMouseDevice;
}

namespace tr40::ui {

class DevicePage;
class MainWindow;

// What the user does in the editors of the selected device's page: the
// key editor, the lighting editor, the macro editor with its recorder and
// the recoil pattern editor. Each handler returns whether the notification
// was one of theirs.
class EditorCommands {
 public:
  explicit EditorCommands(MainWindow& window) : window_(window) {}

  bool Route(const Notification& note);
  // A command of the step list's context menu.
  bool MenuCommand(const QString& name);

  // The key editor's change: built from the controls, put on the selected
  // key, the page's labels refreshed and the action buttons enabled.
  void ApplyKeyFunction();
  // Ends a recording the way the stop button does.
  void StopRecording();

 private:
  bool OnClick(const QString& name);
  bool OnSelectChanged(const QString& name);
  bool OnValueChanged(const QString& name);
  bool OnItemSelect(const QString& name);
  bool OnKillFocus(const QString& name);
  bool OnSetFocus(const QString& name);
  bool OnColourChanged(const QString& name);
  bool OnItemActivate(const Notification& note);
  bool OnMacroClick(const QString& name);
  bool OnRecoilClick(const QString& name);
  void StartRecording(int mode, int timing);
  void AfterMacroListChange();
  void LightChanged(const std::optional<LightInfo>& light);

  MainWindow& window_;
};

}  // namespace tr40::ui
