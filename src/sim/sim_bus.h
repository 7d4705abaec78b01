#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/link/hid_backend.h"
#include "sim/frame_trace.h"
#include "sim/state_file.h"

// The simulator's shared state: devices, open connections and the frame
// trace, behind one mutex. Internal to src/sim; programs and tests use
// Simulator.
namespace tr40::sim::detail {

using Clock = std::chrono::steady_clock;

// One HID node: an interface of a device on one path.
struct NodeRef {
  size_t device = 0;
  PathKind path = PathKind::Cable;
  uint8_t interfaceNumber = 0;

  bool operator==(const NodeRef&) const = default;
};

// "sim:0:cable:if1"
std::string NodeName(const NodeRef& node);

struct InputReport {
  std::vector<uint8_t> bytes;
  Clock::time_point readyAt;  // an answer delayed by latencyMs is not readable before
};

// What one open connection sees. Guarded by Bus::mutex.
struct Endpoint {
  NodeRef node;
  bool canRead = false;
  bool canWrite = false;
  bool cancelled = false;  // sticky, set by Cancel
  bool gone = false;       // the node went away: reads fail once the queue is empty
  std::deque<InputReport> queue;
  std::condition_variable wake;
};

class Bus {
 public:
  // Like hidraw, a connection keeps at most this many unread reports; newer ones are lost.
  static constexpr size_t kQueueLimit = 64;
  // Oldest frames are forgotten beyond this, so a long light stream cannot eat the memory.
  static constexpr size_t kTraceLimit = 65536;

  std::mutex mutex;
  std::vector<DeviceState> devices;
  std::vector<std::shared_ptr<Endpoint>> endpoints;  // open connections of present nodes
  std::deque<TraceEntry> trace;

  // Everything below expects mutex to be held.
  DeviceState* Device(size_t index) { return index < devices.size() ? &devices[index] : nullptr; }
  std::vector<NodeRef> PresentNodes() const;
  std::optional<NodeRef> FindNode(const std::string& devnode) const;

  std::shared_ptr<Endpoint> Attach(const NodeRef& node, HidAccess access);
  void Detach(const Endpoint* endpoint);
  // A report written to a node: command frames on the configuration interface
  // go to the firmware and its answer to every reader of the node.
  IoStatus Write(Endpoint& from, std::span<const uint8_t> report);
  void Deliver(const NodeRef& node, std::vector<uint8_t> bytes, Clock::time_point readyAt);
  // The path leaves the bus: its connections fail once their queues are read.
  void Unplug(size_t device, PathKind path);
  // Every connection fails, before the devices are replaced.
  void DetachAll();

 private:
  void Record(const NodeRef& node, FrameDirection direction, std::span<const uint8_t> frame);
};

}  // namespace tr40::sim::detail
