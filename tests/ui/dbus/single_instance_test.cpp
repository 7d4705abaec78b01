/*
 * Tests SingleInstance's claim on kBusService using three session-bus connections: two play copies
 * of the program, and a third only asks the bus who owns the name. Claim gives First when the name
 * is free, and HandedOver when another copy holds it, after asking that copy to show its window.
 * It gives NoBus when the connection never came up. The name is let go by Release or when the
 * object is destroyed.
 */
#include "ui/dbus/single_instance.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QElapsedTimer>

#include "bus_test_support.h"
#include "ui/dbus/bus_names.h"
#include "ui/dbus/main_service.h"

namespace tr40::ui {
namespace {

using Outcome = SingleInstance::Outcome;
using test::BusPeer;
using test::RecordingTarget;

// Each BusPeer plays one copy of the program; a third one looks on.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!first_.connected() || !second_.connected() || !observer_.connected()) {
      GTEST_SKIP() << "no session bus (run under dbus-run-session)";
    }
  }

  // The unique name of whoever owns the service name now, or "" when free.
  QString Owner() {
    // Asked through the observer, which never claims the name; an invalid reply, as when nobody
    // owns it, becomes an empty string.
    const QDBusReply<QString> owner =
        observer_.connection().interface()->serviceOwner(QString::fromLatin1(kBusService));
    return owner.isValid() ? owner.value() : QString();
  }

  BusPeer first_{QStringLiteral("first")};
  BusPeer second_{QStringLiteral("second")};
  BusPeer observer_{QStringLiteral("observer")};
};

TEST_F(SingleInstanceTest, TheFirstCopyOwnsTheName) {
  SingleInstance instance(first_.connection());
  EXPECT_EQ(instance.Claim(), Outcome::First);
  EXPECT_TRUE(instance.Owns());
  EXPECT_EQ(Owner(), first_.unique());
}

TEST_F(SingleInstanceTest, ASecondCopyWakesTheFirstAndLeaves) {
  RecordingTarget window;
  MainService service(window);
  SingleInstance running(first_.connection());
  ASSERT_EQ(running.Claim(), Outcome::First);
  // The service is registered on the first copy's connection, so the hand-over call has an object
  // to reach there.
  ASSERT_TRUE(service.Register(first_.connection()));

  SingleInstance starting(second_.connection());
  EXPECT_EQ(starting.Claim(), Outcome::HandedOver);
  EXPECT_FALSE(starting.Owns());
  // The hand-over waited for the answer, so the window has been asked already.
  EXPECT_EQ(window.calls, std::vector<std::string>{"Activate(true)"});
  EXPECT_EQ(Owner(), first_.unique());  // and nobody queued behind it
  starting.Release();
  // Release on a copy that never owned the name leaves the first copy's ownership untouched.
  EXPECT_EQ(Owner(), first_.unique());
}

TEST_F(SingleInstanceTest, ASecondCopyLeavesEvenWhenTheFirstDoesNotAnswerYet) {
  // The first copy owns the name but has not exported its window yet.
  SingleInstance running(first_.connection());
  ASSERT_EQ(running.Claim(), Outcome::First);

  test::DebugCapture debug;
  SingleInstance starting(second_.connection());
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(starting.Claim(), Outcome::HandedOver);
  // With nothing exported to answer, Claim must still return within kHandOverTimeoutMs and say in
  // the debug text that the hand-over was not taken.
  EXPECT_LT(clock.elapsed(), SingleInstance::kHandOverTimeoutMs);
  EXPECT_NE(debug.Text().find("did not take the hand-over"), std::string::npos) << debug.Text();
}

TEST_F(SingleInstanceTest, AfterTheFirstCopyLeftTheNextOneRuns) {
  SingleInstance running(first_.connection());
  ASSERT_EQ(running.Claim(), Outcome::First);
  running.Release();
  EXPECT_FALSE(running.Owns());
  EXPECT_TRUE(Owner().isEmpty());

  SingleInstance next(second_.connection());
  EXPECT_EQ(next.Claim(), Outcome::First);
  EXPECT_EQ(Owner(), second_.unique());
}

TEST_F(SingleInstanceTest, TheNameGoesWithTheObject) {
  {
    SingleInstance running(first_.connection());
    ASSERT_EQ(running.Claim(), Outcome::First);
  }
  // Leaving the scope destroys running, and its destructor gives the name back.
  EXPECT_TRUE(Owner().isEmpty());
}

TEST(SingleInstanceNoBusTest, WithoutABusTheProgramRunsOnAndSaysWhy) {
  test::DebugCapture debug;
  SingleInstance instance(QDBusConnection(QStringLiteral("tr40-never-connected")));
  EXPECT_EQ(instance.Claim(), Outcome::NoBus);
  EXPECT_FALSE(instance.Owns());
  EXPECT_NE(debug.Text().find("running without the single-instance check"), std::string::npos) << debug.Text();
}

}  // namespace
}  // namespace tr40::ui
