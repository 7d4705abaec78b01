#include "core/link/hid_monitor.h"

#include <libudev.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "core/app/log.h"

namespace tr40 {

struct UdevHidMonitor::State {
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;
};

UdevHidMonitor::UdevHidMonitor() : state_(std::make_unique<State>()) {
  state_->context = udev_new();
  if (state_->context == nullptr) return;
  // Events from udev come after its rules ran, so the node already has its
  // permissions. Without a running udev (a container) only the kernel tells;
  // a node it announces may not be ready yet, which the next pass retries.
  const bool udevRunning = access("/run/udev/control", F_OK) == 0;
  state_->monitor = udev_monitor_new_from_netlink(state_->context, udevRunning ? "udev" : "kernel");
  if (state_->monitor == nullptr) return;
  if (udev_monitor_filter_add_match_subsystem_devtype(state_->monitor, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(state_->monitor) < 0) {
    udev_monitor_unref(state_->monitor);
    state_->monitor = nullptr;
    DebugLine("hidraw monitor unavailable: devices are found by the periodic scan only");
  }
}

UdevHidMonitor::~UdevHidMonitor() {
  if (state_->monitor != nullptr) udev_monitor_unref(state_->monitor);
  if (state_->context != nullptr) udev_unref(state_->context);
}

int UdevHidMonitor::WaitFd() const { return state_->monitor != nullptr ? udev_monitor_get_fd(state_->monitor) : -1; }

void UdevHidMonitor::Acknowledge() {
  if (state_->monitor == nullptr) return;
  // The monitor's socket is non-blocking: take every queued event. What the
  // event says does not matter, the scan looks at the whole bus.
  while (udev_device* device = udev_monitor_receive_device(state_->monitor)) udev_device_unref(device);
}

SignalHidMonitor::SignalHidMonitor() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SignalHidMonitor::~SignalHidMonitor() {
  if (fd_ >= 0) close(fd_);
}

void SignalHidMonitor::Signal() {
  if (fd_ < 0) return;
  const uint64_t one = 1;
  const ssize_t written = write(fd_, &one, sizeof one);
  (void)written;  // full only after 2^64 changes, and then a change is pending anyway
}

void SignalHidMonitor::Acknowledge() {
  if (fd_ < 0) return;
  uint64_t count = 0;
  const ssize_t got = read(fd_, &count, sizeof count);
  (void)got;  // nothing pending is as good as taken
}

}  // namespace tr40
