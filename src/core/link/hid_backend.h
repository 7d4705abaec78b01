#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tr40 {

// Wait without a deadline.
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

enum class IoStatus {
  Ok,
  TimedOut,
  Cancelled,  // Cancel() was called, now or earlier
  Failed,     // an error, or the node went away
};

// One open HID node (a whole USB interface, every collection of it). A node
// has at most one reader and one writer at a time; Cancel may come from any
// thread. As with hidraw, a written report always starts with its report id
// (0 when the interface does not number its reports), and a read report starts
// with its id only when the interface numbers its reports.
class HidConnection {
 public:
  virtual ~HidConnection() = default;

  // Writes one report, waiting at most timeoutMs for the node to take it.
  virtual IoStatus Write(std::span<const uint8_t> report, uint32_t timeoutMs) = 0;
  // Reads one input report, as the node delivers it, waiting at most timeoutMs.
  virtual IoStatus Read(std::span<uint8_t> buffer, size_t& got, uint32_t timeoutMs) = 0;
  // Drops the input reports queued so far.
  virtual void FlushInput() = 0;
  // Ends a waiting Read or Write at once with Cancelled. The connection is
  // about to be closed: every later Read or Write returns Cancelled too.
  virtual void Cancel() = 0;
};

// What the system tells about one HID node without opening it.
struct HidNodeInfo {
  std::string devnode;  // "/dev/hidraw3"; never contains '#'
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;  // bcdDevice of the USB device
  uint8_t interfaceNumber = 0;  // bInterfaceNumber of the USB interface
  std::vector<uint8_t> reportDescriptor;
};

struct HidAccess {
  bool read = false;
  bool write = false;
};

enum class OpenError { None, NotFound, PermissionDenied, Busy, Other };

// The door to the system's HID nodes. The Linux implementation speaks hidraw
// and libudev; the simulator offers its own.
class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // Every HID node present now. False when the system cannot be asked.
  virtual bool ListNodes(std::vector<HidNodeInfo>& nodes) = 0;
  // One node by its devnode; false when it is not (or no longer) present.
  virtual bool DescribeNode(const std::string& devnode, HidNodeInfo& info) = 0;
  // Opens a node. Access without read and write only checks that it can be
  // opened. Null on failure, with the reason in error.
  virtual std::unique_ptr<HidConnection> OpenNode(const std::string& devnode, HidAccess access,
                                                  OpenError* error) = 0;
};

// The backend used when none is given: hidraw unless SetDefaultHidBackend
// installed another (the simulator). The backend must outlive its users.
HidBackend& DefaultHidBackend();
void SetDefaultHidBackend(HidBackend* backend);  // null restores hidraw

}  // namespace tr40
