// The longest stall of the window's event loop while the mouse is read in
// full, while a DPI stage changes and while a profile is switched, with the
// simulated mouse by cable and through the receiver (the protocol's 10 ms
// pauses included). Device transfers run on the window's thread, so each of
// these holds the loop for as long as its transfers take.
//
// Run: build/release/bench/window_stall_uibench [rounds]   (offscreen)
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/app/folders.h"
#include "core/devices/mouse/mouse_device.h"
#include "ui/devices/device_page.h"
#include "ui/shell/device_bus.h"
#include "ui/shell/device_strip_item.h"
#include "ui/shell/main_window.h"
#include "ui/shell/message_box.h"

namespace {

// Runs `operation` from the event loop and returns the longest time the loop
// went without turning, in milliseconds, until `done` says it is over.
double LongestStall(const std::function<void()>& operation, const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed();
  qint64 longest = 0;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  tick.start();
  QTimer::singleShot(5, operation);
  const qint64 deadline = 30'000'000'000;
  while (!done() && clock.nsecsElapsed() < deadline) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  // One more turn so that the end of the operation is measured too.
  QApplication::processEvents(QEventLoop::AllEvents, 5);
  longest = std::max(longest, clock.nsecsElapsed() - last);
  return static_cast<double>(longest) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Measure(const char* spec, int rounds) {
  std::string error;
  auto bus = tr40::ui::DeviceBus::Simulated(std::string(spec), std::nullopt, error);
  tr40::ui::MainWindow window(bus->Backend(), bus->Monitor());
  int reads = 0;
  QObject::connect(&window, &tr40::ui::MainWindow::devicesRead, [&] { ++reads; });
  window.Start();
  QElapsedTimer waited;
  waited.start();
  while (reads == 0 && waited.elapsed() < 15'000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (reads == 0) {
    std::printf("%s: the mouse was never read\n", spec);
    return;
  }
  tr40::ui::DeviceStripItem* item = window.ItemOfRow(0);
  tr40::ui::DevicePage* page = window.PageOfRow(0);
  auto* mouse = window.SelectedMouse();
  auto* slider = qobject_cast<QAbstractSlider*>(page->View().Controls().Find(QStringLiteral("DPI_slider_1")));
  auto* combo = qobject_cast<QComboBox*>(page->View().Controls().Find(QStringLiteral("device_profile_combo")));
  (void)mouse->Profiles().AddProfile();
  page->Profiles().Show(mouse->Profiles());

  std::vector<double> fullRead, dpi, profile;
  for (int round = 0; round < rounds; ++round) {
    const int seen = reads;
    fullRead.push_back(LongestStall([&] { item->Timers().StartDeviceRead(); }, [&] { return reads > seen; }));
    bool changed = false;
    dpi.push_back(LongestStall(
        [&] {
          slider->setValue(10 + round % 2);  // what a key press does: one "valuechanged"
          changed = true;
        },
        [&] { return changed; }));
    bool switched = false;
    const int next = (combo->currentIndex() + 1) % combo->count();
    profile.push_back(LongestStall(
        [&] {
          combo->setCurrentIndex(next);
          emit combo->activated(next);
          // The activation runs 400 ms after the choice.
          QTimer::singleShot(450, [&] { switched = true; });
        },
        [&] { return switched; }));
  }
  std::printf(
      "%-16s full read %7.1f ms   DPI change %6.1f ms   profile switch %7.1f ms   (medians of %d; max %.1f / %.1f / "
      "%.1f)\n",
      spec, Median(fullRead), Median(dpi), Median(profile), rounds, *std::max_element(fullRead.begin(), fullRead.end()),
      *std::max_element(dpi.begin(), dpi.end()), *std::max_element(profile.begin(), profile.end()));
  window.Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString home = QDir::temp().filePath(QStringLiteral("tr40-stall-bench"));
  QDir(home).removeRecursively();
  tr40::SetDataHomeOverride(home.toStdString());
  tr40::ui::SetMessageBoxResponder([](const QString&, int) { return 1; });
  Measure("mouse:cable", rounds);
  Measure("mouse:receiver", rounds);
  return 0;
}
