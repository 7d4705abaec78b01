#pragma once

#include <memory>

namespace tr40 {

// Says when the set of HID interfaces may have changed, so that discovery
// scans only then. A monitor offers a descriptor that becomes readable on a
// change; the discovery thread polls it beside its stop event and calls
// Acknowledge before it scans, so a change during the scan wakes it again.
class HidMonitor {
 public:
  virtual ~HidMonitor() = default;

  // Readable while a change is pending; -1 when the monitor could not be set
  // up (discovery then relies on its safety scan).
  virtual int WaitFd() const = 0;
  // Takes the pending changes off the descriptor.
  virtual void Acknowledge() = 0;
};

// The system's hidraw nodes: a libudev monitor on the "hidraw" subsystem,
// fed by udev once its rules have run (so a new node already has its
// permissions when the scan opens it).
class UdevHidMonitor final : public HidMonitor {
 public:
  UdevHidMonitor();
  ~UdevHidMonitor() override;
  UdevHidMonitor(const UdevHidMonitor&) = delete;
  UdevHidMonitor& operator=(const UdevHidMonitor&) = delete;

  int WaitFd() const override;
  void Acknowledge() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A monitor told by hand: the simulator's bus-change listener calls Signal.
class SignalHidMonitor final : public HidMonitor {
 public:
  SignalHidMonitor();
  ~SignalHidMonitor() override;
  SignalHidMonitor(const SignalHidMonitor&) = delete;
  SignalHidMonitor& operator=(const SignalHidMonitor&) = delete;

  // From any thread.
  void Signal();
  int WaitFd() const override { return fd_; }
  void Acknowledge() override;

 private:
  int fd_ = -1;
};

}  // namespace tr40
