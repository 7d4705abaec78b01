// Host cost of the command exchange against the in-process simulator, with
// the pause before each read set to 0 so that only our side is measured.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "core/link/device_link.h"
#include "core/link/interface_scan.h"
#include "sim/simulator.h"

namespace {

// Measures the host-side cost of single exchanges and of 512-byte config block reads against a
// simulated mouse. OpenLink builds the simulator and a DeviceLink on it, opens the scanned
// interface in slot 4 as the Cable, and sets the read pause to 0. Each benchmark builds its own
// OpenLink outside the timed loop and skips with an error when no interface opened. Items
// processed count frames, so the reported rate is frames per second.
struct OpenLink {
  tr40::sim::Simulator simulator;
  std::unique_ptr<tr40::DeviceLink> link;

  OpenLink() {
    simulator.AddDevices({tr40::sim::DeviceSpec{tr40::sim::Model::Mouse, true, false}});
    link = std::make_unique<tr40::DeviceLink>(&simulator);
    for (const tr40::FoundInterface& found : tr40::ScanSupportedInterfaces(simulator)) {
      if (found.slot == 4 && link->Cable.Open(found.path, true, true, true, false)) {
        link->IsOpen = 1;
        link->SetLinkMode(1);
      }
    }
    // This is set after the scan whether or not an interface opened. IsOpen stays 0 when none did,
    // and the benchmarks check that.
    link->ReadPauseMs = 0;
  }
};

void BM_TransactOneFrame(benchmark::State& state) {
  OpenLink open;
  if (open.link->IsOpen == 0) {
    state.SkipWithError("no simulated mouse");
    return;
  }
  for (auto _ : state) {
    const tr40::ResultCode outcome = open.link->BeginTransfer();
    if (outcome != tr40::result::kSuccess) state.SkipWithError("exchange failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransactOneFrame)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadConfigBlock512(benchmark::State& state) {
  OpenLink open;
  if (open.link->IsOpen == 0) {
    state.SkipWithError("no simulated mouse");
    return;
  }
  std::array<uint8_t, 512> block{};
  for (auto _ : state) {
    const tr40::ResultCode outcome = open.link->ReadConfigBlock(block);  // 10 frames over the cable
    if (outcome != tr40::result::kSuccess) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(block);
  }
  // Each block read is counted as 10 frames, the count noted on the read, so items per second
  // means frames per second.
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ReadConfigBlock512)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
