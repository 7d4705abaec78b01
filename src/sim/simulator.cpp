/*
 * Simulator owns a shared Bus and serves it as a HidBackend that lists, describes and opens nodes.
 * It is also the control surface: it adds, loads and saves devices, plugs paths, sends
 * notifications, sets faults, and reads memory regions and the frame trace. Device and node calls
 * take the bus mutex. Calls that change which nodes are present announce the change after
 * releasing that mutex, and the listener state has its own lock. Connections hold the bus by
 * shared_ptr, so the bus outlives the Simulator for as long as any connection does.
 */
#include "sim/simulator.h"

#include <fstream>
#include <sstream>

#include "core/link/hid_path.h"
#include "sim/models.h"
#include "sim/sim_bus.h"
#include "sim/sim_connection.h"
#include "sim/state_file.h"

namespace tr40::sim {

using detail::Bus;
using detail::NodeRef;

Simulator::Simulator() : bus_(std::make_shared<Bus>()) {}

Simulator::~Simulator() {
  // Devices opened later without a backend must not reach a simulator that is gone.
  if (&DefaultHidBackend() == this) SetDefaultHidBackend(nullptr);
  std::lock_guard lock(bus_->mutex);
  // Marks every open connection gone and wakes its waiting readers, so a blocked read returns once
  // its queue is drained.
  bus_->DetachAll();
}

// New devices take indexes after the existing ones; a receiver asked for on a model without one is
// dropped, not refused.
void Simulator::AddDevices(const std::vector<DeviceSpec>& specs) {
  {
    std::lock_guard lock(bus_->mutex);
    for (const DeviceSpec& spec : specs) {
      DeviceState device(spec.model);
      device.cable = spec.cable;
      device.receiver = spec.receiver && SupportsReceiver(spec.model);
      bus_->devices.push_back(std::move(device));
    }
  }
  AnnounceBusChange();
}

// The file is read and parsed before the lock is taken, so a failure leaves devices and
// connections untouched.
bool Simulator::LoadStateFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + file.string();
    return false;
  }
  std::vector<DeviceState> devices;
  std::string why;
  if (!ParseStateJson(text.str(), devices, why)) {
    error = file.string() + ": " + why;
    return false;
  }
  {
    std::lock_guard lock(bus_->mutex);
    // Endpoints address devices by index, so they are ended first; otherwise an old connection
    // would reach the new device at the same index.
    bus_->DetachAll();
    bus_->devices = std::move(devices);
  }
  AnnounceBusChange();
  return true;
}

bool Simulator::SaveStateFile(const std::filesystem::path& file, std::string& error) const {
  std::string text;
  {
    std::lock_guard lock(bus_->mutex);
    // Only the formatting holds the lock; the file is written after it is released, so a slow
    // write does not block device I/O.
    text = FormatStateJson(bus_->devices);
  }
  return WriteFileAtomically(file, text, error);
}

size_t Simulator::DeviceCount() const {
  std::lock_guard lock(bus_->mutex);
  return bus_->devices.size();
}

std::optional<Model> Simulator::DeviceModel(size_t device) const {
  std::lock_guard lock(bus_->mutex);
  if (const DeviceState* state = bus_->Device(device)) return state->firmware.model();
  return std::nullopt;
}

// Plugging a path that is already present still counts a change. Connections ended by an earlier
// unplug stay gone; the host must open the node again.
bool Simulator::Plug(size_t device, PathKind path) {
  {
    std::lock_guard lock(bus_->mutex);
    DeviceState* state = bus_->Device(device);
    if (state == nullptr || (path == PathKind::Receiver && !SupportsReceiver(state->firmware.model()))) return false;
    state->present(path) = true;
  }
  AnnounceBusChange();
  return true;
}

// Unplugging a path that is already absent still succeeds and is announced.
bool Simulator::Unplug(size_t device, PathKind path) {
  {
    std::lock_guard lock(bus_->mutex);
    if (bus_->Device(device) == nullptr) return false;
    bus_->Unplug(device, path);
  }
  AnnounceBusChange();
  return true;
}

uint64_t Simulator::BusChanges() const {
  std::lock_guard guard(listenerLock_);
  return busChanges_;
}

size_t Simulator::AddBusChangeListener(BusChangeListener listener) {
  std::lock_guard guard(listenerLock_);
  const size_t id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void Simulator::RemoveBusChangeListener(size_t id) {
  std::lock_guard guard(listenerLock_);
  listeners_.erase(id);
}

// Listeners are copied under listenerLock_ and called after it is released, so a listener calling
// BusChanges does not block on that lock. A listener removed while others run may still be called
// once from the copy.
void Simulator::AnnounceBusChange() {
  std::vector<BusChangeListener> listeners;
  {
    std::lock_guard guard(listenerLock_);
    ++busChanges_;
    for (const auto& entry : listeners_) listeners.push_back(entry.second);
  }
  for (const BusChangeListener& listener : listeners) listener();
}

bool Simulator::IsPlugged(size_t device, PathKind path) const {
  std::lock_guard lock(bus_->mutex);
  const DeviceState* state = bus_->Device(device);
  return state != nullptr && state->present(path);
}

bool Simulator::SetLinked(size_t device, bool linked) {
  return WithFirmware(device, [linked](DeviceFirmware& firmware) { firmware.set_linked(linked); });
}

// The code is sent low byte first: 0x1234 becomes {0x03, 0x34, 0x12}. It is ready at once, is not
// traced, and is lost by readers whose queue is full.
bool Simulator::SendNotification(size_t device, PathKind path, uint16_t code) {
  std::lock_guard lock(bus_->mutex);
  const DeviceState* state = bus_->Device(device);
  if (state == nullptr || !state->present(path)) return false;
  const SimInterface* iface = NotificationInterface(state->firmware.model());
  if (iface == nullptr) return false;
  bus_->Deliver(NodeRef{device, path, iface->number},
                {kNotificationReportId, static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)},
                detail::Clock::now());
  return true;
}

std::vector<TraceEntry> Simulator::Trace() const {
  std::lock_guard lock(bus_->mutex);
  return {bus_->trace.begin(), bus_->trace.end()};
}

void Simulator::ClearTrace() {
  std::lock_guard lock(bus_->mutex);
  bus_->trace.clear();
}

// The whole Faults value is replaced, including any unplugAfter countdown still pending.
bool Simulator::SetFaults(size_t device, const Faults& faults) {
  return WithFirmware(device, [&faults](DeviceFirmware& firmware) { firmware.faults() = faults; });
}

std::optional<Faults> Simulator::GetFaults(size_t device) const {
  std::lock_guard lock(bus_->mutex);
  if (const DeviceState* state = bus_->Device(device)) return state->firmware.faults();
  return std::nullopt;
}

std::vector<uint8_t> Simulator::ReadRegion(size_t device, Region region) const {
  std::lock_guard lock(bus_->mutex);
  const DeviceState* state = bus_->Device(device);
  if (state == nullptr) return {};
  const std::span<const uint8_t> bytes = state->firmware.region(region);
  return {bytes.begin(), bytes.end()};
}

bool Simulator::WriteRegion(size_t device, Region region, size_t offset, std::span<const uint8_t> bytes) {
  std::lock_guard lock(bus_->mutex);
  DeviceState* state = bus_->Device(device);
  if (state == nullptr) return false;
  const std::span<uint8_t> target = state->firmware.region(region);
  // Comparing against the room left after offset avoids an overflowing sum. For a 16-byte region
  // at offset 10, six bytes fit and seven do not; offset 16 with no bytes succeeds.
  if (offset > target.size() || bytes.size() > target.size() - offset) return false;
  std::copy(bytes.begin(), bytes.end(), target.begin() + static_cast<std::ptrdiff_t>(offset));
  return true;
}

uint32_t Simulator::LightFrames(size_t device) const {
  std::lock_guard lock(bus_->mutex);
  const DeviceState* state = bus_->Device(device);
  return state != nullptr ? state->firmware.light_frames() : 0;
}

bool Simulator::LightControl(size_t device) const {
  std::lock_guard lock(bus_->mutex);
  const DeviceState* state = bus_->Device(device);
  return state != nullptr && state->firmware.light_control();
}

// Firmware changes made through here, SetLinked among them, are not announced as bus changes.
bool Simulator::WithFirmware(size_t device, const std::function<void(DeviceFirmware&)>& fn) {
  std::lock_guard lock(bus_->mutex);
  DeviceState* state = bus_->Device(device);
  if (state == nullptr) return false;
  fn(state->firmware);
  return true;
}

namespace {

// Only the model and the interface are consulted, so the path need not be present. PathCollection
// turns position 2 into "2" on a multi-collection interface and into 0 on a single-collection one.
std::string InterfacePath(const DeviceState& state, size_t device, PathKind path, const SimInterface& iface,
                          unsigned position) {
  const UsbIdentity id = IdentityOf(state.firmware.model(), path);
  return MakeInterfacePath(detail::NodeName(NodeRef{device, path, iface.number}), id.vendorId, id.productId,
                           iface.number, iface.PathCollection(position));
}

}  // namespace

std::string Simulator::ConfigurationPath(size_t device, PathKind path) const {
  std::lock_guard lock(bus_->mutex);
  const DeviceState* state = bus_->Device(device);
  if (state == nullptr) return {};
  const SimInterface& iface = ConfigurationInterface(state->firmware.model());
  return InterfacePath(*state, device, path, iface, iface.configurationCollection);
}

std::string Simulator::NotificationPath(size_t device, PathKind path) const {
  std::lock_guard lock(bus_->mutex);
  const DeviceState* state = bus_->Device(device);
  if (state == nullptr) return {};
  const SimInterface* iface = NotificationInterface(state->firmware.model());
  if (iface == nullptr) return {};
  return InterfacePath(*state, device, path, *iface, iface->notificationCollection);
}

namespace {

// The node must come from PresentNodes or FindNode, so that FindInterface finds its interface.
HidNodeInfo Describe(const DeviceState& state, const NodeRef& node) {
  const Model model = state.firmware.model();
  const UsbIdentity id = IdentityOf(model, node.path);
  const SimInterface* iface = FindInterface(model, node.interfaceNumber);
  HidNodeInfo info;
  info.devnode = detail::NodeName(node);
  info.vendorId = id.vendorId;
  info.productId = id.productId;
  info.versionNumber = state.firmware.version();
  info.interfaceNumber = node.interfaceNumber;
  info.reportDescriptor.assign(iface->descriptor.begin(), iface->descriptor.end());
  return info;
}

}  // namespace

// The list is cleared first, so an empty bus yields an empty list; the result is always true.
bool Simulator::ListNodes(std::vector<HidNodeInfo>& nodes) {
  std::lock_guard lock(bus_->mutex);
  nodes.clear();
  for (const NodeRef& node : bus_->PresentNodes()) nodes.push_back(Describe(bus_->devices[node.device], node));
  return true;
}

bool Simulator::DescribeNode(const std::string& devnode, HidNodeInfo& info) {
  std::lock_guard lock(bus_->mutex);
  const std::optional<NodeRef> node = bus_->FindNode(devnode);
  if (!node) return false;
  info = Describe(bus_->devices[node->device], *node);
  return true;
}

// Each open attaches a new endpoint with its own queue, so one node can be open many times. Access
// is not checked here; a missing right makes later reads or writes fail.
std::unique_ptr<HidConnection> Simulator::OpenNode(const std::string& devnode, HidAccess access, OpenError* error) {
  std::lock_guard lock(bus_->mutex);
  const std::optional<NodeRef> node = bus_->FindNode(devnode);
  if (!node) {
    if (error != nullptr) *error = OpenError::NotFound;
    return nullptr;
  }
  if (error != nullptr) *error = OpenError::None;
  return std::make_unique<detail::SimConnection>(bus_, bus_->Attach(*node, access));
}

}  // namespace tr40::sim
