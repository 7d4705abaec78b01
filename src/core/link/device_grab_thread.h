#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/app/ui_queue.h"
#include "core/app/worker_thread.h"
#include "core/link/hid_backend.h"
#include "core/link/hid_monitor.h"
#include "core/link/slot_table.h"

namespace tr40 {

// The run-time copy of the slot table: which supported interfaces are
// claimed, and on which path. The discovery thread claims and frees slots;
// the owner reads them while it handles an arrival or a removal and at any
// other time.
class RuntimeSlots {
 public:
  RuntimeSlots();

  InterfaceSlot Get(size_t index) const;
  std::array<InterfaceSlot, kSlotCount> Snapshot() const;
  // Free: not present and no path.
  bool IsFree(size_t index) const;
  bool AnyFree() const;
  void Claim(size_t index, const std::string& path);
  void Release(size_t index);

 private:
  mutable std::mutex lock_;
  std::array<InterfaceSlot, kSlotCount> slots_;
};

// What the discovery thread tells its owner. Arrived and Removed run on the
// owner's thread while the discovery thread waits for them; FirstScanDone is
// posted once, after the first scan, whether or not a device was found.
struct GrabEvents {
  std::function<void(int slot)> Arrived;
  std::function<void(int slot)> Removed;
  std::function<void()> FirstScanDone;
};

// The device-grab thread. Each pass claims the free slots that a scan of the
// bus can fill, reporting each arrival, then checks every claimed slot's
// interface and frees the slots whose interface is gone, reporting each
// removal. Between passes it sleeps until the monitor reports a change, the
// safety interval ran out, or it is stopped; so an idle bus costs one wake-up
// per safety interval. Messages reach the owner through its queue; the
// thread waits until each was handled, as a blocking send would.
class DeviceGrabThread {
 public:
  static constexpr std::chrono::milliseconds kSafetyScan{5000};
  static constexpr std::chrono::milliseconds kStopBound{1000};

  // Everything given must outlive the thread.
  DeviceGrabThread(RuntimeSlots& slots, HidBackend& backend, HidMonitor& monitor, UiQueue& owner, GrabEvents events);
  ~DeviceGrabThread();
  DeviceGrabThread(const DeviceGrabThread&) = delete;
  DeviceGrabThread& operator=(const DeviceGrabThread&) = delete;

  void SetSafetyScanInterval(std::chrono::milliseconds interval) { safetyScan_ = interval; }
  void Start();
  // Stops within kStopBound; a message not yet handled is then dropped.
  void Stop();
  bool Running() const { return worker_.Running(); }
  // Passes made so far (for tests and the idle benchmark).
  uint64_t Passes() const { return passes_.load(); }

 private:
  struct Send;
  void Run(StopEvent& stop);
  // One pass; false when the thread must end.
  bool Pass(StopEvent& stop, bool& firstScanDone);
  // Runs fn on the owner's thread and waits for it; false when stopped first.
  bool SendToOwner(std::function<void()> fn, StopEvent& stop);
  void Wake();

  RuntimeSlots& slots_;
  HidBackend& backend_;
  HidMonitor& monitor_;
  UiQueue& owner_;
  GrabEvents events_;
  std::chrono::milliseconds safetyScan_ = kSafetyScan;
  int stopFd_ = -1;
  std::atomic<uint64_t> passes_{0};
  std::mutex sendLock_;
  std::shared_ptr<Send> pending_;  // the send being waited for, guarded by sendLock_
  WorkerThread worker_;
};

}  // namespace tr40
