#pragma once

#include <QDBusConnection>

namespace tr40::ui {

// One running copy per user session. The running copy is the one that owns
// the service name org.kelvaron.TR40Maxi on the session bus; a second copy
// hands over to the first (asks it to show its window) and leaves.
//
// Use it after the application object exists and before any window:
//   SingleInstance instance;
//   if (instance.Claim() == SingleInstance::Outcome::HandedOver) return 0;
// The name is released by Release or when the object goes, and by the bus
// itself when the process ends, so a crashed copy never blocks the next one.
class SingleInstance {
 public:
  enum class Outcome {
    First,       // this copy owns the name and runs
    HandedOver,  // another copy runs and was asked to show itself; leave with 0
    NoBus,       // no usable session bus: run without the check
  };

  // How long a second copy waits for the first to answer before it leaves anyway.
  static constexpr int kHandOverTimeoutMs = 3000;

  explicit SingleInstance(QDBusConnection connection = QDBusConnection::sessionBus());
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Tries to own the name, without waiting in the bus's queue for it. When
  // another copy owns it, calls Activate(true) on that copy; the event loop
  // runs while the answer is awaited, so an owner in this same process
  // (another connection) can answer. Without a bus it writes a debug line.
  [[nodiscard]] Outcome Claim();

  // Gives the name back when this copy owns it.
  void Release();

  bool Owns() const { return owned_; }

 private:
  void HandOver();

  QDBusConnection connection_;
  bool owned_ = false;
};

}  // namespace tr40::ui
