#pragma once

#include <QString>

namespace tr40 {
class CBrenvikUSBDevice;
}

namespace tr40::ui {

class DevicePage;
class MainWindow;

// The profile commands of the selected device's profile panel: add, copy,
// delete, rename (with the name checks), import, export, reset, and the
// panel's menu. Each asks for its confirmation and shows its refusals
// through the window's message box; a refusal changes nothing.
class ProfileCommands {
 public:
  explicit ProfileCommands(MainWindow& window) : window_(window) {}

  // Runs the command of a button name; false when the name is no profile command.
  bool Handle(const QString& buttonName);

  void Add();
  void Copy();
  void Delete();
  void Rename();
  void Import();
  void Export();
  void Reset();
  void RestoreDefaults();
  void ToggleMenu();

 private:
  struct Target {
    CBrenvikUSBDevice* device = nullptr;
    DevicePage* page = nullptr;
  };
  Target Selected() const;
  bool StillSelected(const Target& target) const;

  MainWindow& window_;
};

}  // namespace tr40::ui
