// Loads arbitrary bytes as the simulator's state file. A refused file
// changes nothing; an accepted one is written back and read again to the
// same devices.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "sim/simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Clear();
  tr40::sim::Simulator simulator;
  std::string error;
  if (!simulator.LoadStateFile(fuzz::WriteFile("state.json", data, size), error)) {
    fuzz::Check(!error.empty());
    fuzz::Check(simulator.DeviceCount() == 0);
    return 0;
  }
  const std::filesystem::path back = fuzz::Folder() / "back.json";
  fuzz::Check(simulator.SaveStateFile(back, error));
  tr40::sim::Simulator again;
  fuzz::Check(again.LoadStateFile(back, error));
  fuzz::Check(again.DeviceCount() == simulator.DeviceCount());
  return 0;
}
