/*
 * Tests SleepWatch against a fake logind exported on the test's session bus under logind's name
 * and path, which the watch is given as its system bus. The fake's Inhibit hands out the write end
 * of a pipe and keeps the read end, so a poll on it reports a hang-up once every copy of the lock
 * is closed. Tests send PrepareForSleep from the logind connection or from an imposter, then check
 * what reached the RecordingTarget and whether a lock is still held.
 */
#include "ui/dbus/sleep_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include "bus_test_support.h"

namespace tr40::ui {
namespace {

using test::BusPeer;
using test::RecordingTarget;
using test::WaitUntil;

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// logind as far as the watch meets it: Inhibit hands out the write end of a
// pipe, so the test sees a lock go when the read end reports a hang-up.
class FakeLogind : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  // refuse makes Inhibit fail with AccessDenied; inhibits records each call's four arguments
  // joined by '|'.
  bool refuse = false;
  bool holdAnswer = false;  // answer Inhibit only when AnswerNow is called
  QStringList inhibits;     // the arguments of each Inhibit call
  std::vector<int> lockReadEnds;

  // The fake owns the read ends and closes them here; the write ends left with the replies.
  ~FakeLogind() override {
    for (int fd : lockReadEnds) ::close(fd);
  }

  // True while the last lock handed out is still held by someone.
  bool LastLockHeld() const {
    if (lockReadEnds.empty()) return false;
    pollfd p{lockReadEnds.back(), POLLIN, 0};
    // With a zero timeout, poll returns 0 only when the read end shows no data and no hang-up,
    // meaning some write end is still open.
    return ::poll(&p, 1, 0) == 0;
  }

  void AnswerNow() {
    const QVariant lock = QVariant::fromValue(NewLock());
    // Answers the call held back by Inhibit on its own connection; meaningful only after a held
    // call.
    held_.connection.send(held_.call.createReply(lock));
  }

 public Q_SLOTS:
  Q_SCRIPTABLE QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                               const QString& mode) {
    // e.g. "sleep|TR40-MAXI|…|delay", the form the first test checks by prefix and suffix.
    inhibits.append(QStringList{what, who, why, mode}.join(QLatin1Char('|')));
    if (refuse) {
      sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("not today"));
      return {};
    }
    if (holdAnswer) {
      // QtDBus will not send the slot's return value; the real reply comes later from AnswerNow.
      setDelayedReply(true);
      held_ = {message(), connection()};
      return {};
    }
    return NewLock();
  }

 private:
  QDBusUnixFileDescriptor NewLock() {
    int ends[2];
    // On failure, an invalid descriptor is returned and no read end is recorded.
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    lockReadEnds.push_back(ends[0]);
    QDBusUnixFileDescriptor lock(ends[1]);  // keeps a copy of its own
    ::close(ends[1]);
    return lock;
  }

  struct {
    QDBusMessage call;
    // QDBusConnection needs a name; an empty one stays unconnected until Inhibit stores a real
    // connection.
    QDBusConnection connection{QString()};
  } held_;
};

class SleepWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!logind_.connected() || !program_.connected() || !imposter_.connected()) {
      GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    }
    // The test's bus stands in for the system bus.
    ASSERT_TRUE(logind_.connection().registerObject(kLogindPath, &fake_, QDBusConnection::ExportScriptableSlots));
    // Only the Q_SCRIPTABLE Inhibit is exported, and owning login1 on this bus lets the watch find
    // the fake there.
    ASSERT_TRUE(logind_.connection().registerService(kLogind));
  }

  static void Send(BusPeer& from, bool sleeping) {
    // Same path, interface and member whichever peer sends it; only the sender differs, which the
    // imposter test relies on.
    QDBusMessage signal = QDBusMessage::createSignal(kLogindPath, kManager, QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    ASSERT_TRUE(from.connection().send(signal));
  }

  // Declared first, fake_ is destroyed last, after the connection it is registered on has closed.
  FakeLogind fake_;
  RecordingTarget window_;
  BusPeer logind_{QStringLiteral("logind")};
  BusPeer program_{QStringLiteral("program")};
  BusPeer imposter_{QStringLiteral("imposter")};
};

TEST_F(SleepWatchTest, SleepAndWakeReachTheWindowWhileTheLockHoldsSleepBack) {
  SleepWatch watch(window_, program_.connection());
  ASSERT_TRUE(watch.Watching());
  // The lock is requested asynchronously, so its arrival must be waited for.
  ASSERT_TRUE(WaitUntil([&] { return watch.HoldsDelayLock(); }));
  ASSERT_EQ(fake_.inhibits.size(), 1);
  EXPECT_TRUE(fake_.inhibits[0].startsWith(QLatin1String("sleep|TR40-MAXI|"))) << fake_.inhibits[0].toStdString();
  EXPECT_TRUE(fake_.inhibits[0].endsWith(QLatin1String("|delay"))) << fake_.inhibits[0].toStdString();
  EXPECT_TRUE(fake_.LastLockHeld());

  // The window must be done with the devices before the machine may sleep.
  std::vector<bool> heldDuringCall;
  window_.onPrepareForSleep = [&](bool) { heldDuringCall.push_back(fake_.LastLockHeld()); };

  Send(logind_, true);
  ASSERT_TRUE(WaitUntil([&] { return !window_.calls.empty(); }));
  EXPECT_EQ(window_.calls, std::vector<std::string>{"PrepareForSleep(true)"});
  // The callback ran while the lock was still held, so the watch lets go only after
  // PrepareForSleep(true) returned.
  EXPECT_EQ(heldDuringCall, std::vector<bool>{true});
  EXPECT_FALSE(fake_.LastLockHeld());
  EXPECT_FALSE(watch.HoldsDelayLock());

  Send(logind_, false);
  // Waking asks for a new lock, so the test waits for both the window call and the new lock.
  ASSERT_TRUE(WaitUntil([&] { return window_.calls.size() == 2 && watch.HoldsDelayLock(); }));
  EXPECT_EQ(window_.calls.back(), "PrepareForSleep(false)");
  EXPECT_EQ(fake_.inhibits.size(), 2);  // a new lock for the next sleep
  EXPECT_TRUE(fake_.LastLockHeld());
}

TEST_F(SleepWatchTest, OnlyLogindIsBelieved) {
  SleepWatch watch(window_, program_.connection());
  Send(imposter_, true);
  // Everything the imposter sent is through once its ping comes back.
  QDBusMessage ping = QDBusMessage::createMethodCall(
      program_.unique(), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
  // The bus delivers one sender's messages in order, so the ping's reply means the imposter's
  // signal has already reached program_; the wait lets it be dispatched.
  imposter_.connection().call(ping, QDBus::BlockWithGui, 5000);
  QTest::qWait(100);
  EXPECT_TRUE(window_.calls.empty());

  // The identical signal from logind's connection is acted on, so the filter goes by sender.
  Send(logind_, true);
  ASSERT_TRUE(WaitUntil([&] { return !window_.calls.empty(); }));
  EXPECT_EQ(window_.calls, std::vector<std::string>{"PrepareForSleep(true)"});
}

TEST_F(SleepWatchTest, ARefusedLockStillLetsTheWindowKnow) {
  fake_.refuse = true;
  SleepWatch watch(window_, program_.connection());
  ASSERT_TRUE(WaitUntil([&] { return fake_.inhibits.size() == 1; }));
  // Gives the error reply time to arrive before checking that no lock is held.
  QTest::qWait(50);
  EXPECT_FALSE(watch.HoldsDelayLock());

  Send(logind_, true);
  // Both signals must reach the window even though no lock was ever held.
  Send(logind_, false);
  ASSERT_TRUE(WaitUntil([&] { return window_.calls.size() == 2; }));
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"PrepareForSleep(true)", "PrepareForSleep(false)"}));
}

TEST_F(SleepWatchTest, ALockGrantedAfterSleepBeganIsLetGo) {
  fake_.holdAnswer = true;
  SleepWatch watch(window_, program_.connection());
  ASSERT_TRUE(WaitUntil([&] { return fake_.inhibits.size() == 1; }));
  // Sleep begins while Inhibit is still unanswered.
  Send(logind_, true);
  ASSERT_TRUE(WaitUntil([&] { return !window_.calls.empty(); }));

  // logind grants the lock asked for while awake only now, while sleep runs.
  fake_.AnswerNow();
  // The watch must close a lock that arrives after sleep began; otherwise the pipe never hangs up.
  EXPECT_TRUE(WaitUntil([&] { return !fake_.LastLockHeld(); })) << "the late lock holds the sleep up";
  EXPECT_FALSE(watch.HoldsDelayLock());
}

TEST(SleepWatchNoBusTest, WithoutASystemBusNothingHappens) {
  RecordingTarget window;
  SleepWatch watch(window, QDBusConnection(QStringLiteral("tr40-never-connected")));
  EXPECT_FALSE(watch.Watching());
  EXPECT_FALSE(watch.HoldsDelayLock());
  // Gives any queued event a chance to run before checking that nothing reached the window.
  QTest::qWait(20);
  EXPECT_TRUE(window.calls.empty());
}

}  // namespace
}  // namespace tr40::ui

#include "sleep_watch_test.moc"
