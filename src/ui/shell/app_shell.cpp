/*
 * Builds the program's frame in a fixed order: the style sheet, then the language, then the main
 * window. It then loads the tray menu from the skin, routes each action by its object name to
 * OnMenuCommand, and wires the window's signals to the settings, background and about windows.
 * Problems found along the way are kept in problems_. They are printed to stderr and the debug log
 * at once, and shown in a message box later by ReportStartProblems. The settings and about windows
 * run modally, and each refuses a second opening while one is shown.
 */
#include "ui/shell/app_shell.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <algorithm>
#include <cstdio>

#include "core/app/log.h"
#include "ui/lib/skin_menu.h"
#include "ui/lib/skin_paths.h"
#include "ui/shell/about_window.h"
#include "ui/shell/device_bus.h"
#include "ui/shell/language_choice.h"
#include "ui/shell/main_window.h"
#include "ui/shell/message_box.h"
#include "ui/shell/settings_window.h"
#include "ui/shell/update_page.h"
#include "ui/shell/simulator_menu.h"
#include "ui/shell/skin_chooser.h"

namespace tr40::ui {

AppShell::AppShell(DeviceBus& bus) : bus_(bus) {
  LoadStyleSheet();
  language_ = std::make_unique<LanguageChoice>(LanguageChoice::DefaultSettingsFile());
  ApplyStartLanguage();
  window_ = std::make_unique<MainWindow>(bus_.Backend(), bus_.Monitor());
  // A skin that fails to load is recorded but does not stop the start; ReportStartProblems then
  // shows nothing, since it needs a loaded skin.
  if (!window_->SkinLoaded()) problems_ << window_->SkinError();
  // The background picture chosen in an earlier run (a picture that is gone
  // leaves the skin's own).
  if (const std::optional<SkinChangedParam> background = StoredBackground()) {
    (void)ApplySkinChange(window_->Root(), *background);
  }

  const QString menuFile = SkinFile(QStringLiteral("menu.xml"));
  QMenu* menu = LoadSkinMenu(menuFile, window_.get());
  // Without a readable menu.xml, a menu with only an Exit action is built, so the tray can still
  // quit the program.
  if (menu == nullptr) {
    problems_ << QStringLiteral("menu %1 cannot be read").arg(menuFile);
    menu = new QMenu(window_.get());
    menu->addAction(QStringLiteral("Exit"))->setObjectName(QStringLiteral("exit"));
  }
  for (QAction* action : menu->actions()) {
    // The action's object name, from the skin menu or set here for exit, selects the command;
    // names OnMenuCommand does not know do nothing.
    connect(action, &QAction::triggered, this, [this, action] { OnMenuCommand(action->objectName()); });
  }
  // On simulated devices the title bar and the tray offer the simulator's controls.
  if (sim::Simulator* simulator = bus_.Simulator()) {
    auto* simulatorMenu = new SimulatorMenu(*simulator, window_.get());
    if (auto* button = window_->Controls().Find<QPushButton>(QStringLiteral("simulatorbtn"))) {
      button->setMenu(simulatorMenu->Menu());
      button->setVisible(true);
    }
    // The simulator's submenu goes before the first action; on an empty menu value(0) yields null
    // and insertMenu appends it.
    menu->insertMenu(menu->actions().value(0), simulatorMenu->Menu());
  }
  window_->SetTrayMenu(menu);
  connect(window_.get(), &MainWindow::settingsRequested, this, [this] { OpenSettings(true); });
  // The updater's progress goes to the update page, when the settings window is open.
  connect(window_.get(), &MainWindow::updateStatusReceived, this, [this](int wparam, int lparam) {
    if (settings_ != nullptr) settings_->Updates().ApplyStatusReport(wparam, lparam);
  });
  connect(window_.get(), &MainWindow::skinChooserRequested, this, [this] { OpenSkinChooser(); });
  // Every problem is written out here at once, while the message box waits for
  // ReportStartProblems.
  for (const QString& problem : problems_) {
    std::fprintf(stderr, "tr40-maxi: %s\n", problem.toLocal8Bit().constData());
    DebugLine(problem.toStdString());
  }
}

AppShell::~AppShell() = default;

void AppShell::LoadStyleSheet() {
  QFile style(SkinFile(QStringLiteral("style.qss")));
  if (!style.open(QIODevice::ReadOnly)) {
    problems_ << QStringLiteral("style sheet %1: %2").arg(style.fileName(), style.errorString());
    return;
  }
  // url(icons/...) in the sheet is relative to the skin folder.
  QString sheet = QString::fromUtf8(style.readAll());
  // For example url(icons/close.png) becomes url( followed by SkinFile's path for icons/ and
  // close.png), so the sheet works from any working folder.
  sheet.replace(QStringLiteral("url(icons/"), QStringLiteral("url(") + SkinFile(QStringLiteral("icons/")));
  qApp->setStyleSheet(sheet);
}

void AppShell::ApplyStartLanguage() {
  const LanguageConfig& config = language_->Config();
  // An empty language list is reported, but the start language is still applied below.
  if (config.Count() == 0) {
    problems_ << QStringLiteral("Language.config is missing or not a language list: English texts are shown");
  }
  const int index = language_->CurrentLanguageIndex();
  (void)language_->ApplyLanguage(index);
  // The fall-back is reported only when the index names a list entry, so the missing file's name
  // can be given.
  if (const LanguageEntry* entry = config.Entry(index); entry != nullptr && language_->FellBack()) {
    problems_ << QStringLiteral("language file %1 is missing or not a language file: English texts are shown")
                     .arg(QString::fromStdString(entry->file));
  }
}

void AppShell::ReportStartProblems() {
  // While the skin is not loaded the list is kept for a later call; once shown it is cleared, so
  // the box appears only once.
  if (problems_.isEmpty() || !window_->SkinLoaded()) return;
  ShowMessageBox(window_.get(), QString(), problems_.join(QLatin1Char('\n')), 96, false, kMessageConfirmOnly);
  problems_.clear();
}

void AppShell::OnMenuCommand(const QString& name) {
  // The exit command is handed to the window's exitRequested signal rather than handled here.
  if (name == QLatin1String("exit")) return emit window_->exitRequested();
  if (name == QLatin1String("about_menu")) return OpenAbout();
  if (name == QLatin1String("setwnd_menu")) return OpenSettings(false);
}

void AppShell::OpenSettings(bool besideWindow) {
  // Only one settings window at a time: settings_ is set while exec runs and cleared after it, and
  // QPointer also clears it if the dialog is destroyed.
  if (settings_ != nullptr) return;
  SettingsWindow settings(window_.get(), language_->Config(), language_->CurrentIndex(),
                          [this](int index) { ChooseLanguage(index); });
  settings.Updates().Start(window_->UpdateListRows());
  // While this is set, language changes and update reports also reach the open settings window.
  settings_ = &settings;
  // Beside the main window where there is room, and always whole on the
  // screen; from the tray, in the middle of it.
  const QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect area = screen->availableGeometry();
    QPoint at = area.center() - QPoint(settings.width() / 2, settings.height() / 2);
    if (besideWindow && window_->isVisible()) {
      // Beside the window, on the right or else on the left; with room on
      // neither side, over the middle of the window.
      const QRect main = window_->frameGeometry();
      at = main.topRight() + QPoint(8, 0);
      // Example: the screen area spans x 0 to 1919, the frame's right edge is 1500 and the dialog
      // is 500 wide; 1508 + 500 exceeds 1920, so the dialog goes left of the window at 1500 minus
      // its width minus 8.
      if (at.x() + settings.width() > area.right() + 1) at.setX(main.left() - 8 - settings.width());
      if (at.x() < area.left()) at = main.center() - QPoint(settings.width() / 2, settings.height() / 2);
    }
    // The upper bound is kept at least at the area's left edge, so a dialog wider than the area
    // goes to that edge and clamp never gets a range whose top is below its bottom.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - settings.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - settings.height())));
    settings.move(at);
  }
  settings.exec();
  settings_ = nullptr;
}

void AppShell::OpenSkinChooser() {
  // Nothing here keeps the chooser, since it deletes itself on close; each pick is applied to the
  // main window's root at once.
  auto* chooser = new SkinChooser(window_.get(),
                                  [this](const SkinChangedParam& param) { ApplySkinChange(window_->Root(), param); });
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->Popup(window_->Controls().Find(QStringLiteral("skinbtn")));
}

void AppShell::OpenAbout() {
  // Guards against re-entry while the modal Run is showing, beside Run's own check.
  if (aboutOpen_) return;
  aboutOpen_ = true;
  AboutWindow::Run(window_.get());
  aboutOpen_ = false;
}

void AppShell::ChooseLanguage(int index) {
  // A language that fails to apply leaves every window as it was; otherwise the main window, an
  // open settings window and the tray menu are retranslated.
  if (!language_->ApplyLanguage(index)) return;
  window_->Retranslate();
  if (settings_ != nullptr) settings_->ApplyLanguage();
  if (QMenu* menu = window_->Tray() != nullptr ? window_->Tray()->contextMenu() : nullptr) ApplyMenuLanguage(menu);
}

}  // namespace tr40::ui
