/*
 * Builds either the real bus, with a udev monitor, or a simulated one whose devices come from a
 * parsed spec or a saved state file. On the simulated bus, each bus change in the simulator
 * signals the monitor. The destructor unregisters that listener.
 */
#include "ui/shell/device_bus.h"

#include "sim/simulate_spec.h"

namespace tr40::ui {

std::unique_ptr<DeviceBus> DeviceBus::Real() {
  std::unique_ptr<DeviceBus> bus(new DeviceBus);
  bus->monitor_ = std::make_unique<UdevHidMonitor>();
  return bus;
}

std::unique_ptr<DeviceBus> DeviceBus::Simulated(const std::optional<std::string>& spec,
                                                const std::optional<std::filesystem::path>& stateFile,
                                                std::string& error) {
  std::unique_ptr<DeviceBus> bus(new DeviceBus);
  bus->simulator_ = std::make_unique<sim::Simulator>();
  std::vector<sim::DeviceSpec> specs;
  // The spec is parsed even when a state file is loaded instead, so a bad spec fails either way.
  if (spec && !sim::ParseSimulateSpec(*spec, specs, error)) return nullptr;
  std::error_code missing;
  // The non-throwing exists treats an unreadable path as absent, so the spec's devices are used.
  if (stateFile && std::filesystem::exists(*stateFile, missing)) {
    if (!bus->simulator_->LoadStateFile(*stateFile, error)) return nullptr;
  } else {
    bus->simulator_->AddDevices(specs);
  }
  bus->stateFile_ = stateFile.value_or(std::filesystem::path());
  auto monitor = std::make_unique<SignalHidMonitor>();
  SignalHidMonitor* signal = monitor.get();
  bus->listener_ = bus->simulator_->AddBusChangeListener([signal] { signal->Signal(); });
  bus->monitor_ = std::move(monitor);
  return bus;
}

DeviceBus::~DeviceBus() {
  // The listener holds the monitor as a raw pointer, and monitor_ is destroyed before simulator_,
  // so the listener is removed first.
  if (simulator_ != nullptr) simulator_->RemoveBusChangeListener(listener_);
}

bool DeviceBus::SaveState(std::string& error) const {
  if (simulator_ == nullptr || stateFile_.empty()) return true;
  return simulator_->SaveStateFile(stateFile_, error);
}

}  // namespace tr40::ui
