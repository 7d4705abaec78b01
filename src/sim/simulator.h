#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/link/hid_backend.h"
#include "sim/faults.h"
#include "sim/firmware.h"
#include "sim/frame_trace.h"
#include "sim/simulate_spec.h"

namespace tr40::sim {

namespace detail {
class Bus;
}

// The in-process HID bus of simulated devices. Each device is present on
// its paths as one USB device per path; each HID interface of it is a node
// named "sim:<device index>:<cable|receiver>:if<interface number>".
//
// Every member is thread-safe. Connections hold the bus, so one that outlives
// the simulator fails its reads and writes instead of crashing. Installed as
// the default backend, it puts hidraw back when it is destroyed.
class Simulator final : public HidBackend {
 public:
  Simulator();
  ~Simulator() override;
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Appends devices with factory memory, plugged in on the paths each entry names.
  void AddDevices(const std::vector<DeviceSpec>& specs);
  // Loads the devices of a state file, replacing those present. False with a message on error,
  // and then nothing changes.
  bool LoadStateFile(const std::filesystem::path& file, std::string& error);
  // Writes every device, every region whole, replacing the file atomically.
  bool SaveStateFile(const std::filesystem::path& file, std::string& error) const;

  size_t DeviceCount() const;
  std::optional<Model> DeviceModel(size_t device) const;

  // Plugging a path the model does not have (a pad's receiver), or an unknown
  // device, gives false. Unplugging ends every connection of the path: reads
  // fail once the reports already queued are read.
  bool Plug(size_t device, PathKind path);
  bool Unplug(size_t device, PathKind path);
  bool IsPlugged(size_t device, PathKind path) const;
  // Whether the wireless device answers through the receiver.
  bool SetLinked(size_t device, bool linked);
  // Sends a notification code (report id 3, code low byte, high byte) to the
  // readers of the path's notification interface. False when the path is not
  // plugged in or the model has no notification interface.
  bool SendNotification(size_t device, PathKind path, uint16_t code);

  // Command frames exchanged so far, oldest first (the most recent 65536 are kept).
  std::vector<TraceEntry> Trace() const;
  void ClearTrace();

  bool SetFaults(size_t device, const Faults& faults);
  std::optional<Faults> GetFaults(size_t device) const;

  // A copy of a region; empty for an unknown device.
  std::vector<uint8_t> ReadRegion(size_t device, Region region) const;
  // Overwrites bytes of a region from offset; false when they do not fit.
  bool WriteRegion(size_t device, Region region, size_t offset, std::span<const uint8_t> bytes);
  uint32_t LightFrames(size_t device) const;
  bool LightControl(size_t device) const;
  // Runs fn on the device's firmware under the simulator's lock (no other
  // simulator call from inside fn). False for an unknown device.
  bool WithFirmware(size_t device, const std::function<void(DeviceFirmware&)>& fn);

  // Interface paths of the two interfaces the program talks to, in the form
  // discovery builds them ("sim:0:cable:if1#vid_320f&pid_22a4&mi_01&col02").
  // Empty for an unknown device or a missing interface; the path need not be plugged in.
  std::string ConfigurationPath(size_t device, PathKind path) const;
  std::string NotificationPath(size_t device, PathKind path) const;

  // Bus changes: every plug, unplug and replacement of the device list counts
  // one change, and the listeners are called after it, outside the
  // simulator's lock, on the thread that made the change. A listener may call
  // the simulator but must not add or remove listeners. An unplug caused by
  // the unplugAfter fault happens inside a write and is not announced: a
  // discovery pass that checks presence sees it all the same.
  uint64_t BusChanges() const;
  using BusChangeListener = std::function<void()>;
  // Returns an id for RemoveBusChangeListener.
  size_t AddBusChangeListener(BusChangeListener listener);
  void RemoveBusChangeListener(size_t id);

  bool ListNodes(std::vector<HidNodeInfo>& nodes) override;
  bool DescribeNode(const std::string& devnode, HidNodeInfo& info) override;
  std::unique_ptr<HidConnection> OpenNode(const std::string& devnode, HidAccess access, OpenError* error) override;

 private:
  void AnnounceBusChange();

  std::shared_ptr<detail::Bus> bus_;
  mutable std::mutex listenerLock_;
  uint64_t busChanges_ = 0;
  size_t nextListener_ = 1;
  std::map<size_t, BusChangeListener> listeners_;
};

}  // namespace tr40::sim
