// CPU and wake-ups of tr40-audiorecord while it plays a WAV file to a
// stand-in window on the session bus: one-second samples, medians printed
// for three phases (registered but not started; started; stopped again).
// The target while started is at most 2 % of one core.
//
// Usage: audiorecord_cpu_uibench [path/to/tr40-audiorecord] [seconds]
// Without a session bus it runs itself under dbus-run-session.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench_bus.h"
#include "bench_wav.h"
#include "ui/dbus/bus_names.h"

namespace {

// The window: counts the frames that reach it (no moc here, so a virtual
// object that takes every call).
class Window : public QDBusVirtualObject {
 public:
  // SpectrumFrame calls seen so far; Measure takes the difference across each one-second sample to
  // give frames per second.
  long frames = 0;
  QString introspect(const QString&) const override { return {}; }
  // Returning true for every message marks it handled whatever its member, but only SpectrumFrame
  // calls are counted.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    if (message.member() == QLatin1String("SpectrumFrame")) ++frames;
    return true;
  }
};

// Pumps events in slices of up to 10 ms with 2 ms sleeps between them until ms pass or done holds.
// The default done never holds, so the call lasts the full time. Pumping here is what lets bus
// calls reach Window and replies reach this process.
void Spin(
    int ms, const std::function<bool()>& done = [] { return false; }) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired() && !done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
}

// Something like music: a bass line, a few tones and noise, 48 kHz stereo.
bool WriteMusic(const QString& path) {
  // 8 s at 48 kHz is 384000 frames, or 768000 interleaved samples. The fixed seed gives the same
  // noise on each run.
  constexpr int kRate = 48000, kSeconds = 8;
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0.0, 0.05);
  std::vector<double> samples;
  samples.reserve(2 * kRate * kSeconds);
  for (int n = 0; n < kRate * kSeconds; ++n) {
    const double t = static_cast<double>(n) / kRate;
    // The envelope restarts at 1 every half second and decays; at t = 0.25 it is exp(-3), about
    // 0.05.
    const double beat = std::exp(-std::fmod(t, 0.5) * 12);
    // The peaks add to 0.55 plus noise with a 0.05 deviation, so WriteWav's clipping at ±1 is
    // rarely reached.
    const double v = 0.4 * beat * std::sin(2 * std::numbers::pi * 55 * t) +
                     0.1 * std::sin(2 * std::numbers::pi * 440 * t) +
                     0.05 * std::sin(2 * std::numbers::pi * (1200 + 300 * std::sin(t)) * t) + noise(random);
    // The same value goes to both channels, left then right.
    samples.push_back(v);
    samples.push_back(v);
  }
  return bench::WriteWav(path, samples, 2, kRate);
}

struct Counters {
  double cpuSeconds = 0;
  long wakeups = 0;  // voluntary context switches: a thread slept and was woken
  // Involuntary context switches: a thread was taken off the CPU while still runnable.
  long preemptions = 0;
};

// Summed over the threads alive now.
Counters Read(qint64 pid) {
  Counters counters;
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    std::ifstream schedstat(tasks.filePath(task + QStringLiteral("/schedstat")).toStdString());
    double ns = 0;
    // The first field of schedstat is the thread's time on the CPU in nanoseconds.
    if (schedstat >> ns) counters.cpuSeconds += ns / 1e9;
    std::ifstream status(tasks.filePath(task + QStringLiteral("/status")).toStdString());
    std::string line;
    while (std::getline(status, line)) {
      // rfind at position 0 is a prefix test, so "nonvoluntary" lines do not match here. The
      // prefix is 24 characters long, and stol skips the whitespace after it.
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) counters.wakeups += std::stol(line.substr(24));
      if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) counters.preemptions += std::stol(line.substr(27));
    }
  }
  return counters;
}

// For an even count this takes the upper middle value: {1,2,3,4} gives 3. An empty list gives 0.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void Measure(const char* phase, qint64 pid, Window& window, int seconds) {
  std::vector<double> cpu, wakeups, preemptions, frames;
  Counters before = Read(pid);
  long framesBefore = window.frames;
  for (int s = 0; s < seconds; ++s) {
    QDeadlineTimer second(1000);
    Spin(1000);
    const Counters after = Read(pid);
    const double elapsed = 1.0 + static_cast<double>(-second.remainingTime()) / 1000.0;
    // CPU seconds over wall seconds as a percentage: 0.02 s of CPU in one second gives 2 %, the
    // target while started.
    cpu.push_back(100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed);
    wakeups.push_back(static_cast<double>(after.wakeups - before.wakeups) / elapsed);
    preemptions.push_back(static_cast<double>(after.preemptions - before.preemptions) / elapsed);
    frames.push_back(static_cast<double>(window.frames - framesBefore) / elapsed);
    // Moving the baseline forward makes each sample cover only its own second.
    before = after;
    framesBefore = window.frames;
  }
  std::printf(
      "%-28s CPU %5.2f %% of one core, %6.1f wake-ups/s (+%.1f preemptions/s), %5.1f frames/s  (medians of %d s)\n",
      phase, Median(cpu), Median(wakeups), Median(preemptions), Median(frames), seconds);
  std::fflush(stdout);
}

// Sends the command and a 0 to the recorder's Control method and blocks for up to 5 s. Returns
// true only on a normal reply; main ignores the result.
bool Control(int command) {
  QDBusMessage message = QDBusMessage::createMethodCall(
      QString::fromLatin1(tr40::ui::kRecorderBusService), QString::fromLatin1(tr40::ui::kRecorderBusObjectPath),
      QString::fromLatin1(tr40::ui::kRecorderBusInterface), QStringLiteral("Control"));
  message << command << 0;
  return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

int main(int argc, char** argv) {
  // When there is no bus, this call replaces the process through exec, so it returns here only
  // with a bus or after the exec failed.
  if (!bench::EnsureSessionBus(argc, argv)) return 1;
  QCoreApplication app(argc, argv);
  const QString recorder =
      argc > 1 ? QString::fromLocal8Bit(argv[1])
               : QCoreApplication::applicationDirPath() + QStringLiteral("/../src/audiorecord/tr40-audiorecord");
  // At least 3 samples are taken; a non-numeric argument gives atoi 0 and so 3.
  const int seconds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 15;

  QTemporaryDir dir;
  const QString wav = dir.filePath(QStringLiteral("music.wav"));
  if (!WriteMusic(wav)) return 1;
  Window window;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Claims the window's object path and service name, so the recorder finds a window to send its
  // frames to.
  if (!bus.registerVirtualObject(QString::fromLatin1(tr40::ui::kBusObjectPath), &window) ||
      !bus.registerService(QString::fromLatin1(tr40::ui::kBusService))) {
    std::fprintf(stderr, "audiorecord_cpu_uibench: cannot play the window on the bus\n");
    return 1;
  }

  QProcess process;
  // The recorder's stderr is shown on ours, while its stdout stays in the QProcess.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // With --loop the 8 s file repeats through all three phases.
  process.start(recorder, {QStringLiteral("--input"), wav, QStringLiteral("--loop")});
  if (!process.waitForStarted(5000)) {
    std::fprintf(stderr, "audiorecord_cpu_uibench: cannot start %s\n", qPrintable(recorder));
    return 1;
  }
  const auto registered = [&bus] {
    return bus.interface()->isServiceRegistered(QString::fromLatin1(tr40::ui::kRecorderBusService)).value();
  };
  // Waits for the recorder to claim its bus name, for up to 5 s.
  Spin(5000, registered);
  if (!registered()) return 1;
  std::printf("tr40-audiorecord, WAV 48 kHz stereo 16-bit, %s\n", qPrintable(recorder));

  Spin(1000);
  // The idle and stopped phases take at most 5 samples each; the started phase takes the full
  // count.
  Measure("waiting (not started)", process.processId(), window, std::min(seconds, 5));
  for (const int command : {0, 3, 1}) Control(command);
  Spin(1000);
  Measure("started (0, 3, 1)", process.processId(), window, seconds);
  for (const int command : {2, 4, 5}) Control(command);
  Spin(500);
  Measure("stopped (2, 4, 5)", process.processId(), window, std::min(seconds, 5));

  // Sends SIGTERM and waits for up to 5 s for the recorder to exit.
  process.terminate();
  process.waitForFinished(5000);
  return 0;
}
