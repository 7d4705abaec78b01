// The window's side of the sound recorder program against a stand-in
// recorder on the test's own session bus: the start and stop sequences, the
// colour and the light levels, and when the recorder program is started.
#include "ui/shell/audio_recorder_link.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QThread>
#include <fstream>
#include <mutex>
#include <sstream>

#include "bus_test_support.h"
#include "ui/dbus/bus_names.h"
#include "ui/shell/audio_lighting.h"
#include "ui/support/window_fixture.h"

namespace tr40::ui {
namespace {

using test::BusPeer;
using test::WaitUntil;

// The recorder's object as the recorder program offers it. Its calls arrive
// on its own thread, so the window's thread may wait for an answer.
class FakeRecorder : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kelvaron.TR40Maxi.AudioRecord")
 public:
  std::vector<std::string> Calls() {
    std::lock_guard guard(lock_);
    return calls_;
  }
  void Clear() {
    std::lock_guard guard(lock_);
    calls_.clear();
  }

 public Q_SLOTS:
  Q_SCRIPTABLE void Control(int command, int value) { Record("Control(" + Pair(command, value) + ")"); }
  Q_SCRIPTABLE void SetColour(int r, int g, int b) {
    Record("SetColour(" + Pair(r, g) + "," + std::to_string(b) + ")");
  }

 private:
  static std::string Pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
  void Record(std::string call) {
    std::lock_guard guard(lock_);
    calls_.push_back(std::move(call));
  }

  std::mutex lock_;
  std::vector<std::string> calls_;
};

// A recorder program on the bus: its own connection, its object, its name.
class RecorderPeer {
 public:
  explicit RecorderPeer(const QString& connectionName) : peer_(connectionName) {
    thread_.start();
    recorder_.moveToThread(&thread_);
  }
  ~RecorderPeer() {
    Leave();
    thread_.quit();
    thread_.wait();
  }
  bool Join() {
    return peer_.connection().registerObject(QString::fromLatin1(kRecorderBusObjectPath), &recorder_,
                                             QDBusConnection::ExportScriptableSlots) &&
           peer_.connection().registerService(QString::fromLatin1(kRecorderBusService));
  }
  // The program ends: its name goes.
  void Leave() {
    if (peer_.connected()) peer_.connection().unregisterService(QString::fromLatin1(kRecorderBusService));
    peer_.Disconnect();
  }
  FakeRecorder& Recorder() { return recorder_; }
  bool Connected() const { return peer_.connected(); }

 private:
  BusPeer peer_;
  QThread thread_;
  FakeRecorder recorder_;
};

using Calls = std::vector<std::string>;
const Calls kStart = {"Control(0,0)", "Control(3,0)", "Control(1,0)"};
const Calls kStop = {"Control(2,0)", "Control(4,0)", "Control(5,0)"};

// Lets the event loop run for a while.
void Wait(int ms) {
  (void)WaitUntil([] { return false; }, ms);
}

Calls Join(const Calls& a, const Calls& b) {
  Calls all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

class AudioRecorderLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window_.connected()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    // The recorder program, as the link finds it: a script that notes each start.
    script_ = dir_.path() / "recorder.sh";
    std::ofstream(script_) << "#!/bin/sh\necho started >> '" << (dir_.path() / "starts").string() << "'\n";
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    qputenv(AudioRecorderLink::kProgramVariable, QByteArray::fromStdString(script_.string()));
  }
  void TearDown() override { qunsetenv(AudioRecorderLink::kProgramVariable); }

  // How often the recorder program was started, once its starts have run.
  int Starts(int expected) {
    const auto count = [this] {
      std::ifstream in(dir_.path() / "starts");
      int lines = 0;
      for (std::string line; std::getline(in, line);) ++lines;
      return lines;
    };
    (void)WaitUntil([&] { return count() >= expected; }, 3000);
    Wait(100);  // time for a start too many
    return count();
  }

  BusPeer window_{QStringLiteral("window")};
  tr40::test::TempDir dir_;
  std::filesystem::path script_;
};

TEST_F(AudioRecorderLinkTest, ARunningRecorderGetsTheStartSequenceAndTheColour) {
  RecorderPeer recorder(QStringLiteral("recorder"));
  ASSERT_TRUE(recorder.Join());
  AudioRecorderLink link(window_.connection());
  link.SendColour({141, 1, 255});  // before the start: kept for it
  link.Start();
  ASSERT_TRUE(WaitUntil([&] { return recorder.Recorder().Calls().size() >= 4; }));
  EXPECT_EQ(recorder.Recorder().Calls(), Join(kStart, {"SetColour(141,1,255)"}));
  EXPECT_TRUE(link.RecorderRunning());
}

TEST_F(AudioRecorderLinkTest, ARecorderThatAppearsLaterGetsTheStartSequence) {
  AudioRecorderLink link(window_.connection());
  link.Start();
  Wait(100);
  // Nothing runs: what the window says is dropped, and nothing fails.
  link.SendLevel(6, 10);
  link.SendColour({0, 1, 0});
  EXPECT_FALSE(link.RecorderRunning());

  RecorderPeer recorder(QStringLiteral("recorder"));
  ASSERT_TRUE(recorder.Join());
  ASSERT_TRUE(WaitUntil([&] { return recorder.Recorder().Calls().size() >= 4; }));
  EXPECT_EQ(recorder.Recorder().Calls(), Join(kStart, {"SetColour(0,1,0)"}));

  // It goes, and another comes: that one is started too.
  recorder.Leave();
  ASSERT_TRUE(WaitUntil([&] { return !link.RecorderRunning(); }));
  RecorderPeer second(QStringLiteral("second"));
  ASSERT_TRUE(second.Join());
  ASSERT_TRUE(WaitUntil([&] { return second.Recorder().Calls().size() >= 4; }));
  EXPECT_EQ(second.Recorder().Calls(), Join(kStart, {"SetColour(0,1,0)"}));
}

TEST_F(AudioRecorderLinkTest, LightLevelsAndColoursReachTheRecorderInOrder) {
  RecorderPeer recorder(QStringLiteral("recorder"));
  ASSERT_TRUE(recorder.Join());
  AudioRecorderLink link(window_.connection());
  link.Start();
  ASSERT_TRUE(WaitUntil([&] { return recorder.Recorder().Calls().size() >= 3; }));
  recorder.Recorder().Clear();
  const struct {
    int command;
    int value;
    const char* arrives;  // null: nothing is sent
  } cases[] = {
      {6, 0, "Control(6,0)"},
      {7, 128, "Control(7,128)"},
      {8, 255, "Control(8,255)"},
      {6, 300, "Control(6,255)"},
      {7, -4, "Control(7,0)"},
      {5, 1, nullptr},
      {9, 1, nullptr},
      {0, 0, nullptr},
  };
  Calls expected;
  for (const auto& c : cases) {
    link.SendLevel(c.command, c.value);
    if (c.arrives != nullptr) expected.push_back(c.arrives);
  }
  link.SendColour({28, 1, 226});
  expected.push_back("SetColour(28,1,226)");
  ASSERT_TRUE(WaitUntil([&] { return recorder.Recorder().Calls().size() >= expected.size(); }));
  Wait(50);
  EXPECT_EQ(recorder.Recorder().Calls(), expected);
}

TEST_F(AudioRecorderLinkTest, StopSendsTheStopSequenceBeforeItReturns) {
  RecorderPeer recorder(QStringLiteral("recorder"));
  ASSERT_TRUE(recorder.Join());
  AudioRecorderLink link(window_.connection());
  link.Start();
  ASSERT_TRUE(WaitUntil([&] { return recorder.Recorder().Calls().size() >= 3; }));
  QElapsedTimer clock;
  clock.start();
  link.Stop();
  // The recorder had all three before Stop returned, without the time-out.
  EXPECT_EQ(recorder.Recorder().Calls(), Join(kStart, kStop));
  EXPECT_LT(clock.elapsed(), AudioRecorderLink::kStopWaitMs);
  // Stopped for good: no second sequence, nothing more sent.
  link.Stop();
  link.SendLevel(6, 1);
  Wait(100);
  EXPECT_EQ(recorder.Recorder().Calls(), Join(kStart, kStop));
}

TEST_F(AudioRecorderLinkTest, StopWithoutARecorderReturnsAtOnce) {
  AudioRecorderLink link(window_.connection());
  link.Start();
  Wait(100);
  QElapsedTimer clock;
  clock.start();
  link.Stop();
  EXPECT_LT(clock.elapsed(), 100);
}

TEST_F(AudioRecorderLinkTest, EnteringAMusicEffectStartsTheRecorderOncePerEntering) {
  AudioRecorderLink link(window_.connection());
  // Not started: the link starts no program.
  EXPECT_FALSE(link.AudioEffectEntered());
  link.Start();
  // Before the bus has answered the start waits for the answer.
  (void)link.AudioEffectEntered();
  EXPECT_EQ(Starts(1), 1);
  // Started and not yet on the bus: not again.
  EXPECT_FALSE(link.AudioEffectEntered());
  EXPECT_EQ(Starts(1), 1);
  // The devices left the effect and one enters again: started again.
  link.AudioEffectsLeft();
  EXPECT_TRUE(link.AudioEffectEntered());
  EXPECT_EQ(Starts(2), 2);

  // While a recorder runs, no entering starts another.
  RecorderPeer recorder(QStringLiteral("recorder"));
  ASSERT_TRUE(recorder.Join());
  ASSERT_TRUE(WaitUntil([&] { return link.RecorderRunning(); }));
  link.AudioEffectsLeft();
  EXPECT_FALSE(link.AudioEffectEntered());
  EXPECT_EQ(Starts(2), 2);
}

TEST_F(AudioRecorderLinkTest, WithoutTheRecorderProgramNothingIsStarted) {
  qputenv(AudioRecorderLink::kProgramVariable, QByteArray::fromStdString((dir_.path() / "missing").string()));
  AudioRecorderLink link(window_.connection());
  link.Start();
  Wait(100);
  EXPECT_FALSE(link.AudioEffectEntered());
}

// The window watching its keyboard: entering effect 29 or 30 starts the
// recorder, once per entering.
class WindowRecorderTest : public tr40::test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (!window_.connected()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    std::ofstream(script_) << "#!/bin/sh\necho started >> '" << (home_.path() / "starts").string() << "'\n";
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    qputenv(AudioRecorderLink::kProgramVariable, QByteArray::fromStdString(script_.string()));
    StartOn("keyboard");
    Window().Audio().UseRecorderLink(std::make_unique<AudioRecorderLink>(window_.connection()));
    Pump(AudioLighting::kRecorderStartMs + 100);
  }
  void TearDown() override {
    qunsetenv(AudioRecorderLink::kProgramVariable);
    WindowFixture::TearDown();
  }
  void ChooseEffect(int effect) {
    auto* modes = ControlAs<QComboBox>(QStringLiteral("light_combo_modeSelect"));
    ASSERT_NE(modes, nullptr);
    modes->setCurrentIndex(effect);
    emit modes->activated(effect);
  }
  int Starts() {
    Pump(300);
    std::ifstream in(home_.path() / "starts");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }

  BusPeer window_{QStringLiteral("window")};
  std::filesystem::path script_ = home_.path() / "recorder.sh";
};

TEST_F(WindowRecorderTest, AKeyboardEnteringAMusicEffectStartsTheRecorder) {
  ChooseEffect(1);
  EXPECT_EQ(Starts(), 0);
  ChooseEffect(29);
  EXPECT_EQ(Starts(), 1);
  // From one music effect to the other is no new entering.
  ChooseEffect(30);
  EXPECT_EQ(Starts(), 1);
  ChooseEffect(2);
  ChooseEffect(30);
  EXPECT_EQ(Starts(), 2);
}

TEST_F(WindowRecorderTest, TheRecorderGetsTheChosenColourAndIsStoppedWhenTheWindowEnds) {
  RecorderPeer recorder(QStringLiteral("recorder"));
  ASSERT_TRUE(recorder.Join());
  ASSERT_TRUE(WaitUntil([&] { return recorder.Recorder().Calls().size() >= 4; }));
  // The shipped first group: levels 0, 6, 9.
  EXPECT_EQ(recorder.Recorder().Calls(), Join(kStart, {"SetColour(0,170,255)"}));
  recorder.Recorder().Clear();
  Window().Shutdown();
  EXPECT_EQ(recorder.Recorder().Calls(), kStop);
}

}  // namespace
}  // namespace tr40::ui

#include "audio_recorder_link_test.moc"
