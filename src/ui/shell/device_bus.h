#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/link/hid_backend.h"
#include "core/link/hid_monitor.h"
#include "sim/simulator.h"

namespace tr40::ui {

// Where the window finds its devices: the USB bus (hidraw, watched through
// udev) or the simulator, whose bus changes wake the discovery.
class DeviceBus {
 public:
  static std::unique_ptr<DeviceBus> Real();
  // spec as --simulate takes it; a state file that exists wins over it and
  // is written back by SaveState. Null, with a message, on a bad spec or file.
  static std::unique_ptr<DeviceBus> Simulated(const std::optional<std::string>& spec,
                                              const std::optional<std::filesystem::path>& stateFile,
                                              std::string& error);
  ~DeviceBus();

  HidBackend& Backend() { return simulator_ ? static_cast<HidBackend&>(*simulator_) : DefaultHidBackend(); }
  HidMonitor& Monitor() { return *monitor_; }
  // Null on the real bus.
  sim::Simulator* Simulator() const { return simulator_.get(); }
  // Writes the simulated devices back to the state file (nothing to do without one).
  bool SaveState(std::string& error) const;

 private:
  DeviceBus() = default;

  std::unique_ptr<sim::Simulator> simulator_;
  std::unique_ptr<HidMonitor> monitor_;
  std::filesystem::path stateFile_;
  size_t listener_ = 0;
};

}  // namespace tr40::ui
