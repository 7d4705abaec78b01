#pragma once

#include <QString>
#include <optional>

#include "ui/lib/notify_bridge.h"

namespace tr40::ui {

class MainWindow;

// A control name of a family: a known prefix (matched ignoring case) and
// the decimal number after it ("DPI_slider_3" → 3). None when the name is
// not of that family or the rest is not a number.
std::optional<int> FamilyIndex(const QString& name, const QString& prefix);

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
