// tr40-audiorecord as the window meets it: on a private session bus, playing
// a WAV file, started and stopped with Control.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <functional>
#include <numbers>

#include "ui/dbus/bus_names.h"

namespace {

using tr40::ui::kBusObjectPath;
using tr40::ui::kBusService;
using tr40::ui::kRecorderBusInterface;
using tr40::ui::kRecorderBusObjectPath;
using tr40::ui::kRecorderBusService;

// Where a 1 kHz tone lands in a frame (the positions of the sub-band that
// holds 1 kHz and the band around it).
constexpr int kTonePosition = 72;

// The window as the recorder sees it: it counts what arrives.
class FakeWindow : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kelvaron.TR40Maxi")

 public:
  // Counts and last values are read by the tests while WaitUntil lets the bus deliver calls.
  int frames = 0;
  int params = 0;
  QList<int> lastFrame;
  QList<int> lastParams;

 public Q_SLOTS:
  // Scriptable so that registerObject with ExportScriptableSlots exposes it to the recorder.
  Q_SCRIPTABLE void SpectrumFrame(const QList<int>& values) {
    ++frames;
    lastFrame = values;
  }
  Q_SCRIPTABLE void AudioLightParams(const QList<int>& values) {
    ++params;
    lastParams = values;
  }
};

// Polls with event processing, so bus calls reach FakeWindow while it waits; false once the
// deadline passes.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

// Spins the event loop for the given time, since the condition never holds.
void Settle(int ms) {
  WaitUntil([] { return false; }, ms);
}

// Asks through the default session connection, which is separate from the "window" connection of
// WindowPeer.
bool Registered(const char* name) {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromLatin1(name));
}

// Times the threads of a process went to sleep and were woken.
long Wakeups(qint64 pid) {
  long count = 0;
  // Linux-only: each thread of the process has its own status file under /proc/<pid>/task.
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile status(tasks.filePath(task + QStringLiteral("/status")));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n')) {
      // The label "voluntary_ctxt_switches:" is 24 characters long, so mid(24) leaves the number.
      if (line.startsWith("voluntary_ctxt_switches:")) count += line.mid(24).trimmed().toLong();
    }
  }
  return count;
}

// A 16-bit stereo WAV of a 1 kHz tone (a whole number of cycles, so that a
// loop has no seam).
QString WriteTone(const QTemporaryDir& dir, int seconds) {
  constexpr int kRate = 48000;
  const int frames = kRate * seconds;
  QByteArray data;
  for (int n = 0; n < frames; ++n) {
    // At 48000 Hz one 1 kHz cycle is 48 samples, so each whole second holds 1000 whole cycles; the
    // amplitude 12000 stays inside 16 bits.
    const auto v = static_cast<int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * 1000 * n / kRate)));
    for (int channel = 0; channel < 2; ++channel) {
      // Little-endian, with the same sample for both channels.
      data.append(static_cast<char>(v & 0xFF));
      data.append(static_cast<char>((v >> 8) & 0xFF));
    }
  }
  QByteArray file;
  const auto put32 = [&file](uint32_t x) {
    for (int i = 0; i < 4; ++i) file.append(static_cast<char>((x >> (8 * i)) & 0xFF));
  };
  const auto put16 = [&file](uint16_t x) {
    for (int i = 0; i < 2; ++i) file.append(static_cast<char>((x >> (8 * i)) & 0xFF));
  };
  file.append("RIFF");
  // The size of the RIFF chunk counts "WAVE", the fmt chunk with its header and the data chunk
  // header: 4 + 8 + 16 + 8 = 36, plus the samples.
  put32(static_cast<uint32_t>(36 + data.size()));
  file.append("WAVEfmt ");
  put32(16);
  // PCM, 2 channels, 48000 Hz, 48000 × 4 = 192000 bytes per second, 4-byte frames, 16 bits.
  put16(1);
  put16(2);
  put32(kRate);
  put32(kRate * 4);
  put16(4);
  put16(16);
  file.append("data");
  put32(static_cast<uint32_t>(data.size()));
  file.append(data);
  const QString path = dir.filePath(QStringLiteral("tone.wav"));
  QFile out(path);
  // An empty path signals failure, which the tests assert on.
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) return {};
  return path;
}

// The recorder program, its leaks checked where the build has the checker.
class Recorder {
 public:
  explicit Recorder(const QStringList& args) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1"));
    process_.setProcessEnvironment(environment);
    // TR40_AUDIORECORD is supplied by the build as the program's path.
    process_.start(QStringLiteral(TR40_AUDIORECORD), args);
  }
  ~Recorder() {
    // Kills a recorder still running, so that a failed assertion leaves no process behind.
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  QProcess& process() { return process_; }
  bool Finished(int ms) {
    return WaitUntil([this] { return process_.state() == QProcess::NotRunning; }, ms);
  }
  // Ends it as a session's end would.
  int Terminate() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    // -1 when the program does not end within 5 s or ends abnormally.
    return Finished(5000) && process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

 private:
  QProcess process_;
};

// A connection of its own: the window's process.
class WindowPeer {
 public:
  // A named connection of its own, so the recorder sees the window as a separate peer; Leave drops
  // it and so releases the window's service name.
  WindowPeer() : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("window"))) {
    connection_.registerObject(QString::fromLatin1(kBusObjectPath), &window, QDBusConnection::ExportScriptableSlots);
    registered_ = connection_.registerService(QString::fromLatin1(kBusService));
  }
  ~WindowPeer() { Leave(); }
  bool registered() const { return registered_; }
  void Leave() { QDBusConnection::disconnectFromBus(QStringLiteral("window")); }

  bool Control(int command, int value) { return Call("Control", {command, value}); }
  bool SetColour(int r, int g, int b) { return Call("SetColour", {r, g, b}); }

  FakeWindow window;

 private:
  bool Call(const char* method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(kRecorderBusService), QString::fromLatin1(kRecorderBusObjectPath),
        QString::fromLatin1(kRecorderBusInterface), QString::fromLatin1(method));
    message.setArguments(args);
    // Blocks up to 5 s; an error reply or a timeout counts as failure.
    return connection_.call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
  }

  QDBusConnection connection_;
  bool registered_ = false;
};

TEST(RecorderBusTest, SendsFramesFromStartToStop) {
  QTemporaryDir dir;
  const QString wav = WriteTone(dir, 2);
  ASSERT_FALSE(wav.isEmpty());
  WindowPeer window;
  ASSERT_TRUE(window.registered());
  Recorder recorder({QStringLiteral("--input"), wav, QStringLiteral("--loop")});
  // On failure the recorder's error output is printed with the assertion.
  ASSERT_TRUE(WaitUntil([] { return Registered(kRecorderBusService); }))
      << recorder.process().readAllStandardError().toStdString();

  Settle(300);
  // Frames must wait for the start commands.
  EXPECT_EQ(window.window.frames, 0) << "frames before the start";

  // Out-of-range components, which the check on lastParams expects clamped to 255 and 0.
  ASSERT_TRUE(window.SetColour(300, -5, 128));
  // The Control commands that start sending, in the order every test here uses.
  for (const int command : {0, 3, 1}) ASSERT_TRUE(window.Control(command, 0));
  // Each frame comes with its parameters: wait for a moment between two frames.
  ASSERT_TRUE(WaitUntil([&] { return window.window.frames >= 15 && window.window.params == window.window.frames; },
                        3000))
      << window.window.frames << " frames, " << window.window.params << " parameter sets";
  const QList<int> frame = window.window.lastFrame;
  // A frame has 500 values, each within 0..1500.
  ASSERT_EQ(frame.size(), 500);
  for (const int v : frame) ASSERT_TRUE(v >= 0 && v <= 1500) << v;
  EXPECT_GE(frame[kTonePosition], 1350);
  // The colour, clamped, at the full glow of a steady tone; its level.
  EXPECT_EQ(window.window.lastParams.mid(0, 4), (QList<int>{255, 0, 128, 255}));

  // Stop (2) ends the frames and the capture: the program then sleeps.
  ASSERT_TRUE(window.Control(2, 0));
  Settle(50);  // frames sent before the stop arrive before its reply
  const int stoppedAt = window.window.frames;
  // The baseline is taken after the stop, so only the 500 ms that follow are counted.
  const long wakeupsAt = Wakeups(recorder.process().processId());
  Settle(500);
  EXPECT_EQ(window.window.frames, stoppedAt) << "frames after the stop";
  EXPECT_LE(Wakeups(recorder.process().processId()) - wakeupsAt, 5) << "the stopped program does not sleep";
  // Commands 4 and 5 must still be answered after a stop.
  for (const int command : {4, 5}) ASSERT_TRUE(window.Control(command, 0));

  // SIGTERM must end the program normally with exit code 0.
  EXPECT_EQ(recorder.Terminate(), 0) << recorder.process().readAllStandardError().toStdString();
}

TEST(RecorderBusTest, LeavesWithTheWindowUnlessStandalone) {
  QTemporaryDir dir;
  const QString wav = WriteTone(dir, 1);
  // The same start, once without and once with --standalone.
  for (const bool standalone : {false, true}) {
    SCOPED_TRACE(standalone ? "standalone" : "with the window");
    auto window = std::make_unique<WindowPeer>();
    QStringList args = {QStringLiteral("--input"), wav, QStringLiteral("--loop")};
    if (standalone) args << QStringLiteral("--standalone");
    Recorder recorder(args);
    ASSERT_TRUE(WaitUntil([] { return Registered(kRecorderBusService); }));
    for (const int command : {0, 3, 1}) ASSERT_TRUE(window->Control(command, 0));
    // Destroying the peer disconnects it, so the window's name leaves the bus.
    window.reset();
    if (standalone) {
      // Standalone, the recorder still runs a second after the window has gone.
      EXPECT_FALSE(recorder.Finished(1000));
      EXPECT_EQ(recorder.Terminate(), 0);
    } else {
      ASSERT_TRUE(recorder.Finished(5000));
      EXPECT_EQ(recorder.process().exitCode(), 0) << recorder.process().readAllStandardError().toStdString();
    }
    // The recorder's name must be gone before the next round, or that round's wait could be met by
    // this recorder.
    ASSERT_TRUE(WaitUntil([] { return !Registered(kRecorderBusService); }));
  }
}

TEST(RecorderBusTest, RefusesASecondCopyAndFilesItCannotPlay) {
  QTemporaryDir dir;
  const QString wav = WriteTone(dir, 1);
  const QString bad = dir.filePath(QStringLiteral("bad.wav"));
  {
    QFile out(bad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A RIFF header that ends right after "WAVE", with no fmt chunk.
    out.write("RIFF\x04\0\0\0WAVE", 12);
  }
  // Standalone, so the first copy stays while each second copy is tried.
  Recorder first({QStringLiteral("--input"), wav, QStringLiteral("--standalone")});
  ASSERT_TRUE(WaitUntil([] { return Registered(kRecorderBusService); }));

  const struct {
    QStringList args;
    int exitCode;
    const char* says;
  } cases[] = {
      {{QStringLiteral("--input"), wav}, 1, "another recorder owns org.kelvaron.TR40Maxi.AudioRecord"},
      {{QStringLiteral("--input"), bad}, 2, "truncated header"},
      {{QStringLiteral("--loop")}, 2, "--loop needs --input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    Recorder second(c.args);
    // Each refused copy must exit on its own within 5 s.
    ASSERT_TRUE(second.Finished(5000));
    EXPECT_EQ(second.process().exitCode(), c.exitCode);
    const QString text = QString::fromLocal8Bit(second.process().readAllStandardError());
    EXPECT_TRUE(text.startsWith(QStringLiteral("tr40-audiorecord: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(c.says))) << text.toStdString();
  }
  // The refused copies leave the first recorder's name in place.
  EXPECT_TRUE(Registered(kRecorderBusService));
  EXPECT_EQ(first.Terminate(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  // The QCoreApplication must exist before any bus connection and before the tests process events.
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "recorder_bus_test.moc"
