// The full read of a cable mouse against the simulator with the protocol's
// 10 ms pause before each answer: wall time and frames on the wire.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "core/app/folders.h"
#include "core/devices/device_factory.h"
#include "core/devices/mouse/mouse_device.h"
#include "sim/simulator.h"

namespace {

// Times one full ReadAll of a simulated cable mouse and counts the request frames it sends. The
// setup runs once, outside the timed loop: a temporary data home, a simulator with one mouse, the
// device built for strip row 0, and its cable link opened by hand. Each iteration clears the
// simulator's trace before reading, so the trace holds only that read's frames.
void BM_ReadAllCableMouse(benchmark::State& state) {
  const auto home = std::filesystem::temp_directory_path() / "tr40-read-all-bench";
  std::filesystem::create_directories(home / "QP310A-ZEN");
  tr40::SetDataHomeOverride(home);
  tr40::sim::Simulator simulator;
  simulator.AddDevices({tr40::sim::DeviceSpec{tr40::sim::Model::Mouse, true, false}});
  tr40::NullDeviceHost host;
  tr40::NullPage page;
  auto device = tr40::CreateDeviceForStripRow(0, &simulator, &host, &page);
  auto& mouse = dynamic_cast<tr40::CBrenvikMouseDevice&>(*device);
  // The cable path is the simulator's configuration path for device 0. IsOpen and link mode 1 are
  // then set by hand, the same steps OpenLink in the transact benchmark takes after opening the
  // cable.
  mouse.ConfigLink.Cable.Open(simulator.ConfigurationPath(0, tr40::sim::PathKind::Cable), true, true, true, false);
  mouse.ConfigLink.IsOpen = 1;
  mouse.ConfigLink.SetLinkMode(1);

  size_t frames = 0;
  std::map<uint8_t, size_t> byCommand;
  for (auto _ : state) {
    simulator.ClearTrace();
    mouse.ReadAll();
    for (const auto& entry : simulator.Trace()) {
      if (entry.direction != tr40::sim::FrameDirection::Request) continue;
      ++frames;
      // Requests are grouped by the byte at index 3 and reported as cmd_xx counters, so a byte of
      // 0x12 becomes cmd_12.
      ++byCommand[entry.bytes[3]];
    }
  }
  // kAvgIterations divides each total by the iteration count, so the value is per ReadAll: 3
  // iterations with 30 counted frames show 10.
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  for (const auto& [code, count] : byCommand) {
    char name[16];
    std::snprintf(name, sizeof name, "cmd_%02x", code);
    state.counters[name] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  }
  tr40::SetDataHomeOverride({});
}
BENCHMARK(BM_ReadAllCableMouse)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace
