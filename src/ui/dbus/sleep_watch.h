#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include "ui/dbus/service_target.h"

namespace tr40::ui {

// Tells the main window when the machine goes to sleep and when it wakes,
// from logind's PrepareForSleep signal on the system bus.
//
// While awake the watch holds a "delay" sleep inhibitor, so logind waits
// (up to its InhibitDelayMaxSec) until the window has handed the lighting
// back to the devices; the lock is released right after
// ServiceTarget::PrepareForSleep(true) returns and taken again on waking.
// Without a system bus, or without logind, it does nothing and says nothing:
// the program runs as it would on a machine that never sleeps.
class SleepWatch : public QObject {
  Q_OBJECT

 public:
  // Watches the system bus.
  explicit SleepWatch(ServiceTarget& target, QObject* parent = nullptr);
  // Watches `bus` instead (tests play logind on a bus of their own).
  SleepWatch(ServiceTarget& target, QDBusConnection bus, QObject* parent = nullptr);

  // True when the signal is subscribed to.
  bool Watching() const { return watching_; }
  // True while the sleep inhibitor is held.
  bool HoldsDelayLock() const { return delayLock_.isValid(); }

 private Q_SLOTS:
  void OnPrepareForSleep(bool sleeping);

 private:
  void TakeDelayLock();

  ServiceTarget& target_;
  QDBusConnection bus_;
  QDBusUnixFileDescriptor delayLock_;
  // Counts sleeps, so that a lock granted after the machine began to sleep
  // again is let go at once instead of holding the sleep up.
  quint64 sleepCount_ = 0;
  bool sleeping_ = false;
  bool watching_ = false;
};

}  // namespace tr40::ui
