#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace tr40::ui {

class DeviceBus;
class LanguageChoice;
class MainWindow;
class SettingsWindow;

// The program around its window: the style sheet, the language, the main
// window on the device bus, the tray's menu, and the secondary windows the
// title bar and the menu open (settings, background, about). Problems with
// the skin or the language files are collected and shown once the window
// can show them.
class AppShell : public QObject {
  Q_OBJECT
 public:
  explicit AppShell(DeviceBus& bus);
  ~AppShell() override;

  MainWindow& Window() { return *window_; }
  LanguageChoice& Languages() { return *language_; }
  // What went wrong while the skin and the language were read ("" when nothing).
  const QStringList& StartProblems() const { return problems_; }
  // Shows the start problems in the window's message box (once).
  void ReportStartProblems();

  void OpenSettings(bool besideWindow);
  void OpenSkinChooser();
  void OpenAbout();
  // The language of the settings window's combo.
  void ChooseLanguage(int index);

 private:
  void LoadStyleSheet();
  void ApplyStartLanguage();
  void OnMenuCommand(const QString& name);

  DeviceBus& bus_;
  std::unique_ptr<LanguageChoice> language_;
  std::unique_ptr<MainWindow> window_;
  QStringList problems_;
  QPointer<SettingsWindow> settings_;
  bool aboutOpen_ = false;
};

}  // namespace tr40::ui
