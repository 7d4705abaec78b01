// CPU of the whole program (window, preview thread, simulated mouse) with the
// lighting editor open and an effect running on a mouse by cable, against
// the same window on the buttons page with the mouse's lights off. The LED
// preview repaints only the LEDs whose colour changed.
//
// Run: build/release/bench/lighting_cpu_uibench [seconds per round] [rounds]   (offscreen)
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QSlider>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/app/folders.h"
#include "core/devices/mouse/mouse_device.h"
#include "ui/devices/device_page.h"
#include "ui/shell/device_bus.h"
#include "ui/shell/main_window.h"
#include "ui/shell/message_box.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Percent of one core the process used while the event loop ran for `seconds`.
double CpuPercent(double seconds) {
  const double before = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  // The loop sleeps as the program's own loop does, until something is due.
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  return 100.0 * (CpuSeconds() - before) / (static_cast<double>(clock.elapsed()) / 1000.0);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const QString home = QDir::temp().filePath(QStringLiteral("tr40-lighting-bench"));
  QDir(home).removeRecursively();
  tr40::SetDataHomeOverride(home.toStdString());
  tr40::ui::SetMessageBoxResponder([](const QString&, int) { return 1; });

  std::string error;
  auto bus = tr40::ui::DeviceBus::Simulated("mouse:cable", std::nullopt, error);
  tr40::ui::MainWindow window(bus->Backend(), bus->Monitor());
  bool read = false;
  QEventLoop waiting;
  QObject::connect(&window, &tr40::ui::MainWindow::devicesRead, [&] {
    read = true;
    waiting.quit();
  });
  window.Start();
  window.show();
  QTimer::singleShot(15'000, &waiting, &QEventLoop::quit);
  if (!read) waiting.exec();
  if (!read) {
    std::printf("the mouse was never read\n");
    return 1;
  }
  tr40::ui::ControlTree& controls = window.SelectedPage()->View().Controls();
  auto* modes = controls.Find<QComboBox>(QStringLiteral("light_combo_modeSelect"));
  auto* speed = controls.Find<QSlider>(QStringLiteral("deng_speed_slider"));
  const auto choose = [&](int mode) {
    modes->setCurrentIndex(mode);
    emit modes->activated(mode);
    QApplication::processEvents();
  };

  struct Case {
    const char* what;
    const char* tab;
    int mode;
  };
  // Mouse modes: 2 wave, 3 spectrum, 6 off.
  const Case cases[] = {{"buttons page, lights off", "key_Op_tab", 6},
                        {"lighting editor, wave at full speed", "deng_Op_tab", 2},
                        {"lighting editor, spectrum at full speed", "deng_Op_tab", 3}};
  std::vector<double> medians;
  for (const Case& c : cases) {
    controls.Find<QAbstractButton>(QStringLiteral("deng_Op_tab"))->click();
    choose(c.mode);
    speed->setValue(speed->maximum());
    controls.Find<QAbstractButton>(QString::fromLatin1(c.tab))->click();
    (void)CpuPercent(1.0);  // settle
    std::vector<double> runs;
    for (int round = 0; round < rounds; ++round) runs.push_back(CpuPercent(seconds));
    medians.push_back(Median(runs));
    std::printf("%-42s %5.2f %% of one core (median of %d x %.0f s; min %.2f, max %.2f)\n", c.what, medians.back(),
                rounds, seconds, *std::min_element(runs.begin(), runs.end()), *std::max_element(runs.begin(), runs.end()));
  }
  std::printf("ratio, wave over the idle page: %.1f\n", medians[1] / std::max(medians[0], 0.01));
  window.Shutdown();
  return 0;
}
