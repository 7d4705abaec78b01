/*
 * Implements the shared bus. It lists the nodes of present devices, opens and closes endpoints,
 * passes written command frames to the device firmware and copies the answer to every reading
 * endpoint of the same node, and ends the endpoints of an unplugged path. Each request and answer
 * goes into the bounded trace. An answer carries a ready time taken from the latency fault, so
 * readers cannot take it earlier. Every method expects the caller to hold Bus::mutex.
 */
#include "sim/sim_bus.h"

#include <algorithm>

#include "core/link/command_frame.h"
#include "sim/models.h"

namespace tr40::sim::detail {

// The number is the device's index in devices, so names follow any replacement of the device list.
std::string NodeName(const NodeRef& node) {
  return "sim:" + std::to_string(node.device) + ":" + std::string(PathName(node.path)) + ":if" +
         std::to_string(node.interfaceNumber);
}

// Nodes come device by device, cable before receiver, then interface by interface; a path that is
// not present adds nothing.
std::vector<NodeRef> Bus::PresentNodes() const {
  std::vector<NodeRef> nodes;
  for (size_t index = 0; index < devices.size(); ++index) {
    const DeviceState& device = devices[index];
    for (PathKind path : {PathKind::Cable, PathKind::Receiver}) {
      if (!device.present(path)) continue;
      for (const SimInterface& iface : InterfacesOf(device.firmware.model())) {
        nodes.push_back(NodeRef{index, path, iface.number});
      }
    }
  }
  return nodes;
}

// Rebuilds the whole node list on each call, so a node on an unplugged path is not found.
std::optional<NodeRef> Bus::FindNode(const std::string& devnode) const {
  for (const NodeRef& node : PresentNodes()) {
    if (NodeName(node) == devnode) return node;
  }
  return std::nullopt;
}

// Registering the endpoint lets Deliver and Unplug reach it; the access flags are checked later by
// Write and by the connection's Read.
std::shared_ptr<Endpoint> Bus::Attach(const NodeRef& node, HidAccess access) {
  auto endpoint = std::make_shared<Endpoint>();
  endpoint->node = node;
  endpoint->canRead = access.read;
  endpoint->canWrite = access.write;
  endpoints.push_back(endpoint);
  return endpoint;
}

// Matching is by pointer, so an endpoint already removed by Unplug or DetachAll erases nothing.
void Bus::Detach(const Endpoint* endpoint) {
  std::erase_if(endpoints, [endpoint](const std::shared_ptr<Endpoint>& open) { return open.get() == endpoint; });
}

IoStatus Bus::Write(Endpoint& from, std::span<const uint8_t> report) {
  // Cancel is checked first, so a cancelled endpoint reports Cancelled even after its node is
  // gone.
  if (from.cancelled) return IoStatus::Cancelled;
  if (from.gone || !from.canWrite) return IoStatus::Failed;

  const NodeRef node = from.node;
  DeviceFirmware& firmware = devices[node.device].firmware;
  const SimInterface* iface = FindInterface(firmware.model(), node.interfaceNumber);
  // Other reports (keyboard LEDs, ...) are taken and ignored, as a device does.
  if (iface == nullptr || iface->configurationCollection == 0 || report.size() != kFrameSize ||
      report[0] != kCommandReportId) {
    return IoStatus::Ok;
  }

  Faults& faults = firmware.faults();
  bool unplugAfterAnswer = false;
  // A count of 0 unplugs before the firmware sees the frame, and the write fails. Otherwise the
  // count drops by one, and the write that brings it to 0 is answered before the unplug. With a
  // count of 2, the first write is answered, and the second is answered and then unplugs the path.
  if (faults.unplugAfter) {
    if (*faults.unplugAfter == 0) {
      faults.unplugAfter.reset();
      Unplug(node.device, node.path);
      return IoStatus::Failed;
    }
    if (--*faults.unplugAfter == 0) {
      faults.unplugAfter.reset();
      unplugAfterAnswer = true;
    }
  }

  Record(node, FrameDirection::Request, report);
  // Frames the firmware does not answer are traced as requests only.
  if (const auto answer = firmware.HandleRequest(node.path, report)) {
    Record(node, FrameDirection::Answer, *answer);
    Deliver(node, std::vector<uint8_t>(answer->begin(), answer->end()),
            Clock::now() + std::chrono::milliseconds(faults.latencyMs));
  }
  // This runs after Deliver, so the answer is already queued when the endpoints are marked gone,
  // and readers still get it before failing.
  if (unplugAfterAnswer) Unplug(node.device, node.path);
  return IoStatus::Ok;
}

void Bus::Deliver(const NodeRef& node, std::vector<uint8_t> bytes, Clock::time_point readyAt) {
  for (const std::shared_ptr<Endpoint>& endpoint : endpoints) {
    // Each reader gets its own copy, and the writer is one of them if it can read; a reader whose
    // queue is full loses this report.
    if (endpoint->node != node || !endpoint->canRead || endpoint->queue.size() >= kQueueLimit) continue;
    endpoint->queue.push_back(InputReport{bytes, readyAt});
    endpoint->wake.notify_all();
  }
}

// The removed endpoints stay alive through their connections' shared_ptr, so reports already
// queued can still be read.
void Bus::Unplug(size_t device, PathKind path) {
  devices[device].present(path) = false;
  std::erase_if(endpoints, [&](const std::shared_ptr<Endpoint>& endpoint) {
    if (endpoint->node.device != device || endpoint->node.path != path) return false;
    endpoint->gone = true;
    endpoint->wake.notify_all();
    return true;
  });
}

void Bus::DetachAll() {
  for (const std::shared_ptr<Endpoint>& endpoint : endpoints) {
    endpoint->gone = true;
    endpoint->wake.notify_all();
  }
  endpoints.clear();
}

void Bus::Record(const NodeRef& node, FrameDirection direction, std::span<const uint8_t> frame) {
  TraceEntry entry;
  entry.device = node.device;
  entry.path = node.path;
  entry.direction = direction;
  entry.when = std::chrono::steady_clock::now();
  std::copy_n(frame.begin(), std::min(frame.size(), entry.bytes.size()), entry.bytes.begin());
  // Once the trace reaches kTraceLimit, the oldest entry is dropped for each new one; a frame
  // longer than entry.bytes is cut.
  if (trace.size() >= kTraceLimit) trace.pop_front();
  trace.push_back(entry);
}

}  // namespace tr40::sim::detail
