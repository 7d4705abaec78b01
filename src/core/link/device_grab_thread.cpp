#include "core/link/device_grab_thread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/app/log.h"
#include "core/link/hid_device.h"
#include "core/link/interface_scan.h"

namespace tr40 {

// ---------------------------------------------------------------- slots

RuntimeSlots::RuntimeSlots() : slots_(SlotTable()) {
  for (InterfaceSlot& slot : slots_) {
    slot.Present = 0;
    slot.InterfacePath.clear();
  }
}

InterfaceSlot RuntimeSlots::Get(size_t index) const {
  std::lock_guard guard(lock_);
  return index < kSlotCount ? slots_[index] : InterfaceSlot{};
}

std::array<InterfaceSlot, kSlotCount> RuntimeSlots::Snapshot() const {
  std::lock_guard guard(lock_);
  return slots_;
}

bool RuntimeSlots::IsFree(size_t index) const {
  std::lock_guard guard(lock_);
  return index < kSlotCount && slots_[index].Present == 0 && slots_[index].InterfacePath.empty();
}

bool RuntimeSlots::AnyFree() const {
  std::lock_guard guard(lock_);
  return std::any_of(slots_.begin(), slots_.end(),
                     [](const InterfaceSlot& slot) { return slot.Present == 0 && slot.InterfacePath.empty(); });
}

void RuntimeSlots::Claim(size_t index, const std::string& path) {
  std::lock_guard guard(lock_);
  if (index >= kSlotCount) return;
  slots_[index].Present = 1;
  slots_[index].InterfacePath = path;
}

void RuntimeSlots::Release(size_t index) {
  std::lock_guard guard(lock_);
  if (index >= kSlotCount) return;
  slots_[index].Present = 0;
  slots_[index].InterfacePath.clear();
}

// ---------------------------------------------------------------- thread

// One message on its way to the owner. Shared with the queued work, which
// may outlive the thread when a stop gave up waiting for it.
struct DeviceGrabThread::Send {
  std::mutex lock;
  std::condition_variable done;
  bool handled = false;
  bool abandoned = false;  // the thread stopped waiting: the work must not run
};

DeviceGrabThread::DeviceGrabThread(RuntimeSlots& slots, HidBackend& backend, HidMonitor& monitor, UiQueue& owner,
                                   GrabEvents events)
    : slots_(slots),
      backend_(backend),
      monitor_(monitor),
      owner_(owner),
      events_(std::move(events)),
      stopFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

DeviceGrabThread::~DeviceGrabThread() {
  Stop();
  if (stopFd_ >= 0) close(stopFd_);
}

void DeviceGrabThread::Start() {
  if (worker_.Running()) return;
  // The stop event is reset at start; a stop signal left from an earlier run must not end this one.
  uint64_t count = 0;
  if (stopFd_ >= 0) {
    const ssize_t got = read(stopFd_, &count, sizeof count);
    (void)got;
  }
  worker_.Start([this](StopEvent& stop) { Run(stop); }, [this] { Wake(); });
}

void DeviceGrabThread::Stop() { worker_.Stop(kStopBound); }

void DeviceGrabThread::Wake() {
  if (stopFd_ >= 0) {
    const uint64_t one = 1;
    const ssize_t written = write(stopFd_, &one, sizeof one);
    (void)written;
  }
  std::shared_ptr<Send> pending;
  {
    std::lock_guard guard(sendLock_);
    pending = pending_;
  }
  if (!pending) return;
  std::lock_guard guard(pending->lock);
  // Work already running finishes on the owner's thread; the thread does not wait for it.
  pending->abandoned = true;
  pending->done.notify_all();
}

bool DeviceGrabThread::SendToOwner(std::function<void()> fn, StopEvent& stop) {
  auto send = std::make_shared<Send>();
  {
    std::lock_guard guard(sendLock_);
    pending_ = send;
  }
  if (stop.IsSet()) {
    // Wake may have run before pending_ was set.
    std::lock_guard guard(send->lock);
    send->abandoned = true;
  }
  owner_.Post([send, fn = std::move(fn)] {
    {
      std::lock_guard guard(send->lock);
      if (send->abandoned) return;
    }
    fn();
    std::lock_guard guard(send->lock);
    send->handled = true;
    send->done.notify_all();
  });
  bool handled;
  {
    std::unique_lock lock(send->lock);
    send->done.wait(lock, [&] { return send->handled || send->abandoned; });
    handled = send->handled;
  }
  std::lock_guard guard(sendLock_);
  pending_.reset();
  return handled;
}

void DeviceGrabThread::Run(StopEvent& stop) {
  bool firstScanDone = false;
  while (Pass(stop, firstScanDone)) {
    pollfd waits[2] = {{stopFd_, POLLIN, 0}, {monitor_.WaitFd(), POLLIN, 0}};
    const int count = waits[1].fd >= 0 ? 2 : 1;
    const int ready = poll(waits, static_cast<nfds_t>(count), static_cast<int>(safetyScan_.count()));
    if (ready > 0 && (waits[1].revents & POLLIN) != 0) monitor_.Acknowledge();
  }
}

bool DeviceGrabThread::Pass(StopEvent& stop, bool& firstScanDone) {
  if (stop.IsSet()) {
    DebugLine("抓取设备线程设定退出");
    return false;
  }
  ++passes_;

  if (slots_.AnyFree()) {
    std::array<bool, kSlotCount> taken{};
    for (size_t i = 0; i < kSlotCount; ++i) taken[i] = !slots_.IsFree(i);
    bool listed = false;
    std::vector<FoundInterface> found = ScanSupportedInterfaces(backend_, taken, &listed);
    // Without a list of the system's interfaces nothing can be discovered
    // until the program starts again.
    if (!listed) {
      DebugLine("抓取设备线程设定退出");
      return false;
    }
    // A notification interface finds its device only once the device's
    // configuration interface is open, and the table lists each
    // configuration interface before its notification interface: report
    // the arrivals of one scan in table order.
    std::sort(found.begin(), found.end(),
              [](const FoundInterface& a, const FoundInterface& b) { return a.slot < b.slot; });
    for (const FoundInterface& hit : found) {
      // The scan opened each interface for reading; one it could only describe is tried again later.
      if (hit.openError != OpenError::None) continue;
      slots_.Claim(static_cast<size_t>(hit.slot), hit.path);
      if (!SendToOwner([arrived = events_.Arrived, slot = hit.slot] { arrived(slot); }, stop)) {
        DebugLine("抓取设备线程设定退出");
        return false;
      }
    }
    if (!firstScanDone) {
      firstScanDone = true;
      if (events_.FirstScanDone) owner_.Post(events_.FirstScanDone);
    }
  }

  for (size_t i = 0; i < kSlotCount; ++i) {
    const InterfaceSlot slot = slots_.Get(i);
    if (slot.Present == 0) continue;
    HidDevice probe(&backend_);
    if (probe.Open(slot.InterfacePath, false, false, false, false)) {
      probe.Close();
      continue;
    }
    slots_.Release(i);
    if (!SendToOwner([removed = events_.Removed, index = static_cast<int>(i)] { removed(index); }, stop)) {
      DebugLine("抓取设备线程设定退出");
      return false;
    }
  }
  return true;
}

}  // namespace tr40
