#include "ui/dbus/sleep_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

namespace tr40::ui {
namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

SleepWatch::SleepWatch(ServiceTarget& target, QObject* parent)
    : SleepWatch(target, QDBusConnection::systemBus(), parent) {}

SleepWatch::SleepWatch(ServiceTarget& target, QDBusConnection bus, QObject* parent)
    : QObject(parent), target_(target), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  // Only logind may tell us: a signal of the same name from anyone else is
  // not delivered.
  watching_ = bus_.connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"), this,
                           SLOT(OnPrepareForSleep(bool)));
  if (watching_) TakeDelayLock();
}

void SleepWatch::OnPrepareForSleep(bool sleeping) {
  sleeping_ = sleeping;
  if (sleeping) ++sleepCount_;
  target_.PrepareForSleep(sleeping);
  if (sleeping) {
    // The window is done with the devices: let the machine sleep.
    delayLock_ = QDBusUnixFileDescriptor();
  } else if (!delayLock_.isValid()) {
    TakeDelayLock();
  }
}

void SleepWatch::TakeDelayLock() {
  // The lock is a file descriptor; a bus that cannot pass one cannot lend it.
  if (!(bus_.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager, QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep") << QStringLiteral("TR40-MAXI")
       << QStringLiteral("Hand the lighting back to the devices before sleeping") << QStringLiteral("delay");
  // Asked without blocking: logind may be slow to answer, and nothing waits for it.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  const quint64 askedBefore = sleepCount_;
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, askedBefore](QDBusPendingCallWatcher* finished) {
    finished->deleteLater();
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
    // Refused or logind absent: sleep just is not delayed. Granted after a
    // sleep began: dropped here, which closes it.
    if (reply.isError() || sleeping_ || askedBefore != sleepCount_) return;
    delayLock_ = reply.value();
  });
}

}  // namespace tr40::ui
