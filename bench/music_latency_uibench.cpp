// From a sound to the keyboard light frame it causes: the whole chain of the
// music-reactive lighting, measured on a click train.
//
// The window runs here (offscreen) on a simulated keyboard and owns its bus
// name on a private session bus. Choosing a music effect makes it start the
// recorder program as it always does (TR40_AUDIORECORD names a script that
// runs tr40-audiorecord --input clicks.wav --loop). The WAV holds a 10 ms
// burst of noise every 490 ms in silence. Each click's moment is the moment
// the window sent the start sequence plus the click's place in the file; the
// frame it causes is the first light frame after it whose keys are lit past
// half the loudest frame, and its moment is when the simulated keyboard took
// the frame's last chunk. The figure is an upper bound: the recorder starts
// its clock a bus hop after the window sent the start.
//
// Effect 30 follows the recorder's light parameters, every frame; effect 29
// follows the spectrum, which the window hands to the keyboard every third
// frame. The target is 50 ms.
//
// Usage: music_latency_uibench [path/to/tr40-audiorecord] [seconds per effect]
// Without a session bus it runs itself under dbus-run-session.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "bench_bus.h"
#include "bench_wav.h"
#include "core/app/folders.h"
#include "core/devices/keyboard/keyboard_device.h"
#include "core/link/command_frame.h"
#include "sim/simulator.h"
#include "ui/dbus/main_service.h"
#include "ui/dbus/single_instance.h"
#include "ui/devices/device_page.h"
#include "ui/shell/audio_lighting.h"
#include "ui/shell/audio_recorder_link.h"
#include "ui/shell/device_bus.h"
#include "ui/shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
// One click every 490 ms: not a whole number of the recorder's frames, so
// the clicks fall at every place within a frame.
constexpr double kPeriod = 0.49;
constexpr double kFirstClick = 0.25;            // the first one this far into the file
constexpr double kFileSeconds = 4 * kPeriod;  // whole periods: the loop keeps the pace
constexpr double kClickSeconds = 0.010;

bool Spin(
    int ms, const std::function<bool()>& done = [] { return false; }) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (done()) return true;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return done();
}

bool WriteClicks(const QString& path) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-0.8, 0.8);
  std::vector<double> samples(static_cast<size_t>(kRate * kFileSeconds));
  for (size_t n = 0; n < samples.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double since = std::fmod(t - kFirstClick + kPeriod, kPeriod);
    samples[n] = since < kClickSeconds ? noise(random) : 0.0;
  }
  return bench::WriteWav(path, samples, 1, kRate);
}

bool WriteLauncher(const QString& path, const QString& recorder, const QString& wav) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(QStringLiteral("#!/bin/sh\nexec '%1' --input '%2' --loop\n").arg(recorder, wav).toLocal8Bit());
  out.close();
  return out.setPermissions(out.permissions() | QFileDevice::ExeOwner);
}

// One streamed light frame: when its last chunk arrived and how lit it is.
struct LightFrame {
  Clock::time_point end;
  long lit = 0;  // the sum of its colour bytes
};

std::vector<LightFrame> LightFrames(const std::vector<tr40::sim::TraceEntry>& trace, size_t device) {
  std::vector<LightFrame> frames;
  for (const tr40::sim::TraceEntry& entry : trace) {
    if (entry.device != device || entry.direction != tr40::sim::FrameDirection::Request) continue;
    tr40::CommandFrame request;
    request.bytes = entry.bytes;
    if (request.Code() != tr40::command::kStreamLightFrame) continue;
    if (request.Address() == 0 || frames.empty()) frames.push_back({});
    LightFrame& frame = frames.back();
    frame.end = entry.when;
    const size_t length = std::min<size_t>(request.Length(), tr40::kFrameSize - tr40::kFrameDataOffset);
    for (size_t i = 0; i < length; ++i) frame.lit += request.Data()[i];
  }
  return frames;
}

// The window's face on the bus, timing what the recorder sends before the
// window takes it.
class TimedTarget : public tr40::ui::ServiceTarget {
 public:
  explicit TimedTarget(tr40::ui::ServiceTarget& window) : window_(window) {}
  std::vector<LightFrame> params;  // when each came and its loudness

  void Activate(bool show) override { window_.Activate(show); }
  void RequestLightControl(int wparam, int lparam) override { window_.RequestLightControl(wparam, lparam); }
  void UpdateStatus(int wparam, int lparam) override { window_.UpdateStatus(wparam, lparam); }
  void GameMessage(tr40::ui::GameEvent event, int wparam, int lparam) override {
    window_.GameMessage(event, wparam, lparam);
  }
  void SpectrumFrame(const std::vector<int32_t>& values) override { window_.SpectrumFrame(values); }
  void AudioLightParams(const std::vector<int32_t>& values) override {
    if (values.size() > 3) params.push_back({Clock::now(), values[3]});
    window_.AudioLightParams(values);
  }
  void PrepareForSleep(bool sleeping) override { window_.PrepareForSleep(sleeping); }

 private:
  tr40::ui::ServiceTarget& window_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? NAN : values[values.size() / 2];
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values.empty() ? NAN : values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void Report(const char* what, const std::vector<LightFrame>& frames, Clock::time_point start, Clock::time_point from,
            Clock::time_point to) {
  long loudest = 0;
  for (const LightFrame& frame : frames) {
    if (frame.end >= from && frame.end < to) loudest = std::max(loudest, frame.lit);
  }
  std::vector<double> latencies;
  int missed = 0, early = 0, clicks = 0;
  for (int k = 0;; ++k) {
    const auto click = start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(kFirstClick + kPeriod * k));
    if (click < from) continue;
    if (click + std::chrono::milliseconds(400) > to) break;
    ++clicks;
    // The frame that lights up past half the loudest one, near this click.
    std::optional<Clock::time_point> lit;
    bool wasDark = false;
    for (const LightFrame& frame : frames) {
      if (frame.end < click - std::chrono::milliseconds(200)) continue;
      if (frame.end > click + std::chrono::milliseconds(400)) break;
      if (frame.lit * 2 <= loudest) {
        wasDark = true;
      } else if (wasDark) {
        lit = frame.end;
        break;
      }
    }
    if (!lit) {
      ++missed;
      continue;
    }
    const double ms = std::chrono::duration<double, std::milli>(*lit - click).count();
    if (ms < 0) ++early;
    latencies.push_back(ms);
  }
  std::printf(
      "%s: %zu of %d clicks seen; median %.1f ms, 90th percentile %.1f ms, max %.1f "
      "ms, min %.1f ms%s\n",
      what, latencies.size(), clicks, Median(latencies), Percentile(latencies, 0.9),
      latencies.empty() ? NAN : *std::max_element(latencies.begin(), latencies.end()),
      latencies.empty() ? NAN : *std::min_element(latencies.begin(), latencies.end()),
      early > 0 ? " (some frames came before their click: the reference is off)" : "");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::EnsureSessionBus(argc, argv)) return 1;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const QString recorder =
      argc > 1 ? QString::fromLocal8Bit(argv[1])
               : QCoreApplication::applicationDirPath() + QStringLiteral("/../src/audiorecord/tr40-audiorecord");
  const int seconds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 15;

  QTemporaryDir dir;
  const QString wav = dir.filePath(QStringLiteral("clicks.wav"));
  const QString launcher = dir.filePath(QStringLiteral("recorder.sh"));
  if (!WriteClicks(wav) || !WriteLauncher(launcher, recorder, wav)) return 1;
  qputenv(tr40::ui::AudioRecorderLink::kProgramVariable, launcher.toLocal8Bit());
  tr40::SetDataHomeOverride(dir.filePath(QStringLiteral("home")).toStdString());

  tr40::ui::SingleInstance instance;
  if (instance.Claim() != tr40::ui::SingleInstance::Outcome::First) {
    std::fprintf(stderr, "music_latency_uibench: cannot own the window's bus name\n");
    return 1;
  }
  std::string error;
  auto bus = tr40::ui::DeviceBus::Simulated("keyboard", std::nullopt, error);
  if (bus == nullptr) {
    std::fprintf(stderr, "music_latency_uibench: %s\n", error.c_str());
    return 1;
  }
  tr40::ui::MainWindow window(bus->Backend(), bus->Monitor());
  TimedTarget timed(window);
  tr40::ui::MainService service(timed);
  if (!service.Register(QDBusConnection::sessionBus())) return 1;
  int reads = 0;
  QObject::connect(&window, &tr40::ui::MainWindow::devicesRead, [&] { ++reads; });
  window.Start();
  if (!Spin(15'000, [&] { return reads > 0 && window.Audio().Link() != nullptr; })) {
    std::fprintf(stderr, "music_latency_uibench: the keyboard was never read\n");
    return 1;
  }
  std::optional<Clock::time_point> start;
  QObject::connect(window.Audio().Link(), &tr40::ui::AudioRecorderLink::recorderChanged, [&](bool running) {
    if (running && !start) start = Clock::now();
  });

  auto* modes = window.SelectedPage()->View().Controls().Find<QComboBox>(QStringLiteral("light_combo_modeSelect"));
  const auto choose = [&](int effect) {
    modes->setCurrentIndex(effect);
    emit modes->activated(effect);
  };
  choose(30);
  if (!Spin(10'000, [&] { return start.has_value(); })) {
    std::fprintf(stderr, "music_latency_uibench: the recorder did not start (%s)\n", qPrintable(recorder));
    return 1;
  }
  std::printf("tr40-audiorecord %s, a click every %.0f ms, simulated keyboard\n", qPrintable(recorder),
              kPeriod * 1000);
  tr40::sim::Simulator& simulator = *bus->Simulator();
  for (const int effect : {30, 29}) {
    if (effect != 30) choose(effect);
    Spin(1000);  // the effect settles
    simulator.ClearTrace();
    timed.params.clear();
    const Clock::time_point from = Clock::now();
    Spin(seconds * 1000);
    const Clock::time_point to = Clock::now();
    const std::vector<LightFrame> frames = LightFrames(simulator.Trace(), 0);
    auto* keyboard = dynamic_cast<tr40::CBrenvikKeyboardDevice*>(window.SelectedDevice());
    std::printf("effect %d: %.1f light frames a second (%llu failed in all)\n", effect,
                static_cast<double>(frames.size()) / std::chrono::duration<double>(to - from).count(),
                keyboard != nullptr ? static_cast<unsigned long long>(keyboard->FramesFailed()) : 0ull);
    if (effect == 30) Report("  sound to the light parameters at the window", timed.params, *start, from, to);
    Report("  sound to the keyboard's light frame", frames, *start, from, to);
  }
  window.Shutdown();
  return 0;
}
