#pragma once

#include <QString>
#include <optional>

#include "ui/lib/control_tree.h"
#include "ui/lib/notify_bridge.h"

namespace tr40::ui {

class MainWindow;

// Where the window sends what the user does: the title bar, the strip, the
// profile commands and the settings of the selected device's page.
// Notifications of names it does not know are left alone.
class EventRouter {
 public:
  explicit EventRouter(MainWindow& window) : window_(window) {}

  void Route(const Notification& note);

 private:
  void OnClick(const Notification& note);
  void OnSelectChanged(const Notification& note);
  void OnValueChanged(const Notification& note, bool moving);
  void OnItemSelect(const Notification& note);
  void OnKillFocus(const Notification& note);
  void OnDpiColour(int row);
  void OnPageTab(int page);

  MainWindow& window_;
};

}  // namespace tr40::ui
