#include "core/link/hidraw_backend.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace tr40 {
namespace {

constexpr unsigned kBusUsb = 0x03;
// hidraw refuses descriptors above this size, and so do we.
constexpr size_t kMaxDescriptorFile = 4096;
// A device that floods its queue must not keep FlushInput busy for ever.
constexpr int kMaxFlushedReports = 4096;

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;  // none: wait for ever

Deadline DeadlineAfter(uint32_t timeoutMs) {
  if (timeoutMs == kInfinite) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

struct UdevDeleter {
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};
using UdevPtr = std::unique_ptr<udev, UdevDeleter>;
using UdevDevicePtr = std::unique_ptr<udev_device, UdevDeleter>;
using UdevEnumeratePtr = std::unique_ptr<udev_enumerate, UdevDeleter>;

uint16_t HexAttribute(udev_device* device, const char* name) {
  const char* text = udev_device_get_sysattr_value(device, name);
  if (text == nullptr) return 0;
  return static_cast<uint16_t>(std::strtoul(text, nullptr, 16) & 0xFFFFu);
}

// The report descriptor is binary and may hold NUL bytes, which the sysattr
// cache would cut off: read the file itself.
bool ReadDescriptorFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t chunk[1024];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > kMaxDescriptorFile) break;  // the parser refuses it with its own words
  }
  ::close(fd);
  return ok;
}

// Fills info from a hidraw device and its parents; false when the node is not
// one we can describe (no devnode, no hid parent).
bool DescribeHidraw(udev_device* hidraw, HidNodeInfo& info) {
  info = HidNodeInfo{};
  const char* devnode = udev_device_get_devnode(hidraw);
  if (devnode == nullptr) return false;
  info.devnode = devnode;
  if (info.devnode.find('#') != std::string::npos) return false;  // '#' separates the path tags

  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
  if (hid == nullptr) return false;
  unsigned bus = 0, vendor = 0, product = 0;
  const char* hidId = udev_device_get_property_value(hid, "HID_ID");
  if (hidId == nullptr || std::sscanf(hidId, "%x:%x:%x", &bus, &vendor, &product) != 3) return false;
  info.vendorId = static_cast<uint16_t>(vendor);
  info.productId = static_cast<uint16_t>(product);

  // Only a USB device has USB parents of its own: a Bluetooth device behind a
  // USB adapter would otherwise take the adapter's.
  if (bus == kBusUsb) {
    if (udev_device* intf = udev_device_get_parent_with_subsystem_devtype(hid, "usb", "usb_interface")) {
      info.interfaceNumber = static_cast<uint8_t>(HexAttribute(intf, "bInterfaceNumber"));
    }
    if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(hid, "usb", "usb_device")) {
      if (udev_device_get_sysattr_value(usb, "idVendor") != nullptr) info.vendorId = HexAttribute(usb, "idVendor");
      if (udev_device_get_sysattr_value(usb, "idProduct") != nullptr) info.productId = HexAttribute(usb, "idProduct");
      info.versionNumber = HexAttribute(usb, "bcdDevice");
    }
  }
  const char* hidSyspath = udev_device_get_syspath(hid);
  if (hidSyspath == nullptr) return false;
  return ReadDescriptorFile(std::string(hidSyspath) + "/report_descriptor", info.reportDescriptor);
}

// One open hidraw node. The descriptor stays open until the connection is
// destroyed, which HidDevice does only once no reader holds it; Cancel wakes
// the waiters through the eventfd instead of closing under them.
class HidrawConnection final : public HidConnection {
 public:
  HidrawConnection(int fd, int cancelFd) : fd_(fd), cancelFd_(cancelFd) {}
  ~HidrawConnection() override {
    if (fd_ >= 0) ::close(fd_);
    ::close(cancelFd_);
  }
  HidrawConnection(const HidrawConnection&) = delete;
  HidrawConnection& operator=(const HidrawConnection&) = delete;

  IoStatus Write(std::span<const uint8_t> report, uint32_t timeoutMs) override {
    if (fd_ < 0) return IoStatus::Failed;
    const Deadline deadline = DeadlineAfter(timeoutMs);
    for (;;) {
      const IoStatus ready = Wait(POLLOUT, deadline);
      if (ready != IoStatus::Ok) return ready;
      // A limit of hidraw: poll always reports the node writable, and write()
      // hands the report to the USB HID driver and blocks in the kernel until
      // the device takes it or the driver's own time-out (seconds, with usbhid)
      // passes, O_NONBLOCK or not. timeoutMs therefore bounds only the wait
      // before the write, and Cancel cannot end a write already in the kernel.
      const ssize_t n = ::write(fd_, report.data(), report.size());
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // hidraw takes a report whole or not at all.
      return n == static_cast<ssize_t>(report.size()) ? IoStatus::Ok : IoStatus::Failed;
    }
  }

  IoStatus Read(std::span<uint8_t> buffer, size_t& got, uint32_t timeoutMs) override {
    got = 0;
    if (fd_ < 0) return IoStatus::Failed;
    const Deadline deadline = DeadlineAfter(timeoutMs);
    for (;;) {
      const IoStatus ready = Wait(POLLIN, deadline);
      if (ready != IoStatus::Ok) return ready;
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;  // someone else took it
      if (n <= 0) return IoStatus::Failed;                          // ENODEV: unplugged
      got = static_cast<size_t>(n);
      return IoStatus::Ok;
    }
  }

  void FlushInput() override {
    if (fd_ < 0) return;
    uint8_t drop[4096];
    for (int i = 0; i < kMaxFlushedReports; ++i) {
      const ssize_t n = ::read(fd_, drop, sizeof drop);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // EAGAIN: the queue is empty
    }
  }

  void Cancel() override {
    cancelled_.store(true, std::memory_order_release);
    // Never read back: the eventfd stays readable, so every later wait ends too.
    const uint64_t one = 1;
    ssize_t n;
    do {
      n = ::write(cancelFd_, &one, sizeof one);
    } while (n < 0 && errno == EINTR);
  }

 private:
  // Waits until the node is ready for `events`, the deadline passes or Cancel
  // is called.
  IoStatus Wait(short events, const Deadline& deadline) {
    for (;;) {
      if (cancelled_.load(std::memory_order_acquire)) return IoStatus::Cancelled;
      int wait = -1;
      if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        wait = static_cast<int>(std::clamp<int64_t>(left, 0, INT_MAX));
      }
      pollfd fds[2] = {{fd_, events, 0}, {cancelFd_, POLLIN, 0}};
      const int ready = ::poll(fds, 2, wait);
      if (ready < 0) {
        if (errno == EINTR) continue;
        return IoStatus::Failed;
      }
      if (fds[1].revents != 0) return IoStatus::Cancelled;
      // Data that arrived before a hang-up is still delivered; the read after
      // it reports the hang-up.
      if ((fds[0].revents & events) != 0) return IoStatus::Ok;
      if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return IoStatus::Failed;
      if (ready == 0 && deadline && Clock::now() >= *deadline) return IoStatus::TimedOut;
    }
  }

  const int fd_;
  const int cancelFd_;
  std::atomic<bool> cancelled_{false};
};

OpenError OpenErrorOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return OpenError::PermissionDenied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return OpenError::NotFound;
    case EBUSY:
      return OpenError::Busy;
    default:
      return OpenError::Other;
  }
}

}  // namespace

bool HidrawBackend::ListNodes(std::vector<HidNodeInfo>& nodes) {
  nodes.clear();
  UdevPtr context(udev_new());
  if (!context) return false;
  UdevEnumeratePtr enumerate(udev_enumerate_new(context.get()));
  if (!enumerate) return false;
  if (udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw") < 0 ||
      udev_enumerate_scan_devices(enumerate.get()) < 0) {
    return false;
  }
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    UdevDevicePtr device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
    if (!device) continue;  // gone since the scan
    HidNodeInfo info;
    if (DescribeHidraw(device.get(), info)) nodes.push_back(std::move(info));
  }
  return true;
}

bool HidrawBackend::DescribeNode(const std::string& devnode, HidNodeInfo& info) {
  UdevPtr context(udev_new());
  if (!context) return false;
  const size_t slash = devnode.rfind('/');
  const std::string sysname = slash == std::string::npos ? devnode : devnode.substr(slash + 1);
  UdevDevicePtr device(udev_device_new_from_subsystem_sysname(context.get(), "hidraw", sysname.c_str()));
  if (device && DescribeHidraw(device.get(), info) && info.devnode == devnode) return true;
  // A devnode under another name (a link made by a udev rule): look it up.
  std::vector<HidNodeInfo> nodes;
  if (!ListNodes(nodes)) return false;
  for (HidNodeInfo& node : nodes) {
    if (node.devnode == devnode) {
      info = std::move(node);
      return true;
    }
  }
  return false;
}

std::unique_ptr<HidConnection> HidrawBackend::OpenNode(const std::string& devnode, HidAccess access,
                                                       OpenError* error) {
  auto fail = [error](int code) -> std::unique_ptr<HidConnection> {
    if (error != nullptr) *error = OpenErrorOf(code);
    return nullptr;
  };
  if (error != nullptr) *error = OpenError::None;
  int fd = -1;
  if (!access.read && !access.write) {
    // Like opening without access rights on Windows: it only has to exist,
    // so a user without permission on the node can still query it.
    struct stat st{};
    if (::stat(devnode.c_str(), &st) != 0) return fail(errno);
  } else {
    const int mode = access.read && access.write ? O_RDWR : access.read ? O_RDONLY : O_WRONLY;
    fd = ::open(devnode.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno);
  }
  const int cancelFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (cancelFd < 0) {
    const int saved = errno;
    if (fd >= 0) ::close(fd);
    return fail(saved);
  }
  return std::make_unique<HidrawConnection>(fd, cancelFd);
}

}  // namespace tr40
