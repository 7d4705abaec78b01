// tr40-maxi: the window. One copy per session; a second copy hands over to
// the first. With --simulate or --sim-state it runs on simulated devices,
// with --screenshot it draws every page into a folder and leaves.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "app/app_options.h"
#include "app/screenshots.h"
#include "core/app/folders.h"
#include "core/app/log.h"
#include "ui/dbus/main_service.h"
#include "ui/dbus/single_instance.h"
#include "ui/dbus/sleep_watch.h"
#include "ui/lib/skin_paths.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/device_bus.h"
#include "ui/shell/main_window.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  (void)!write(g_signalPipe[1], &byte, 1);
}

bool HasDisplay() {
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
         qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
}

// For the start-up measurement (bench/window_measure.sh): the wall-clock
// time, in nanoseconds, when the window was first shown.
class ShownReporter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !reported_) {
      reported_ = true;
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
      std::fflush(stdout);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool reported_ = false;
};

// Private fonts from the data folder's Font/, when it has one.
QList<int> LoadPrivateFonts() {
  QList<int> ids;
  const QDir fonts(QString::fromStdString((tr40::ProgramDataFolder() / "Font").string()));
  for (const QString& file : fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
    const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
    if (id >= 0) ids << id;
  }
  return ids;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tr40::app::AppOptions options;
  std::string error;
  if (!tr40::app::ParseAppOptions(args, options, error)) {
    std::fprintf(stderr, "tr40-maxi: %s\n%s", error.c_str(), tr40::app::AppUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(tr40::app::AppUsage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("tr40-maxi %s\n", TR40_VERSION);
    return 0;
  }
  if (options.screenshotDir && !HasDisplay()) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Simulated devices never touch the real devices' profiles.
  std::optional<std::filesystem::path> dataHome = options.dataHome;
  if (!dataHome && options.UsesSimulator()) dataHome = tr40::SimulatedDataHome();
  if ((dataHome && dataHome->empty()) || (!dataHome && tr40::DataHome().empty())) {
    std::fprintf(stderr, "tr40-maxi: %s\n", tr40::kNoHomeFolder);
    return 2;
  }
  if (dataHome) tr40::SetDataHomeOverride(*dataHome);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TR40-MAXI"));
  QApplication::setApplicationVersion(QStringLiteral(TR40_VERSION));
  // Ties the window to the installed desktop entry (its name and icon on
  // Wayland, where the entry is found by this id).
  QApplication::setDesktopFileName(QStringLiteral("org.kelvaron.TR40Maxi"));
  QApplication::setQuitOnLastWindowClosed(false);
  const QList<int> fonts = LoadPrivateFonts();

  // One copy per session (not for a picture run, which leaves at once).
  tr40::ui::SingleInstance instance;
  if (!options.screenshotDir && instance.Claim() == tr40::ui::SingleInstance::Outcome::HandedOver) return 0;

  std::unique_ptr<tr40::ui::DeviceBus> bus;
  if (options.UsesSimulator()) {
    bus = tr40::ui::DeviceBus::Simulated(options.simulate, options.simState, error);
    if (bus == nullptr) {
      std::fprintf(stderr, "tr40-maxi: %s\n", error.c_str());
      return 2;
    }
  } else {
    bus = tr40::ui::DeviceBus::Real();
  }

  tr40::ui::AppShell shell(*bus);
  if (!shell.Window().SkinLoaded()) {
    // Without its layout the window could show nothing, and a copy that runs
    // unseen would keep every later start from opening one.
    const QString text = QStringLiteral("The window's layout cannot be built: %1").arg(shell.Window().SkinError());
    std::fprintf(stderr, "tr40-maxi: %s\n", text.toLocal8Bit().constData());
    if (!options.screenshotDir) QMessageBox::critical(nullptr, QStringLiteral("TR40-MAXI"), text);
    return 1;
  }
  tr40::ui::MainService service(shell.Window());
  // Other programs learn at once that this one drives the lighting.
  if (instance.Owns() && service.Register(QDBusConnection::sessionBus())) service.EmitLightControlState(true);
  QObject::connect(&shell.Window(), &tr40::ui::MainWindow::lightControlChanged, &service,
                   &tr40::ui::MainService::EmitLightControlState);
  tr40::ui::SleepWatch sleep(shell.Window());

  // SIGINT and SIGTERM end the program as the tray's exit does.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&] {
      char byte = 0;
      (void)!read(g_signalPipe[0], &byte, 1);
      // exit, not quit: quit asks the windows to close, and the main
      // window's close only hides it to the tray.
      QApplication::exit(0);
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
  }
  ShownReporter shownReporter;
  if (qEnvironmentVariableIsSet("TR40_REPORT_SHOWN")) shell.Window().installEventFilter(&shownReporter);
  QObject::connect(&shell.Window(), &tr40::ui::MainWindow::exitRequested, &app, [] { QApplication::exit(0); });

  int status = 0;
  if (options.screenshotDir) {
    shell.Window().Start();
    // Wait until every device shown was read, at most ten seconds.
    QTimer deadline;
    deadline.setSingleShot(true);
    QEventLoop wait;
    QObject::connect(&shell.Window(), &tr40::ui::MainWindow::devicesRead, &wait, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
    deadline.start(10'000);
    QTimer::singleShot(1500, &wait, [&] {
      if (shell.Window().AllShownDevicesRead()) wait.quit();
    });
    wait.exec();
    // The first preview paint and battery report follow the reads closely;
    // the pictures show them.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    status = tr40::app::WriteScreenshots(shell, QString::fromStdString(*options.screenshotDir)) == 0 ? 0 : 1;
    std::printf("%s\n", QDir(QString::fromStdString(*options.screenshotDir)).absolutePath().toLocal8Bit().constData());
  } else {
    shell.Window().Start();
    QTimer::singleShot(0, &shell, [&shell] { shell.ReportStartProblems(); });
    status = QApplication::exec();
  }

  shell.Window().Shutdown();
  if (!bus->SaveState(error)) {
    std::fprintf(stderr, "tr40-maxi: writing the simulator state: %s\n", error.c_str());
    if (status == 0) status = 1;
  }
  for (int id : fonts) QFontDatabase::removeApplicationFont(id);
  return status;
}
