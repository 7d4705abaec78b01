// Time from Close on one thread to the return of an unlimited Read on another.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/link/hid_device.h"
#include "core/link/interface_scan.h"
#include "sim/simulator.h"

namespace {

// Each iteration opens the simulated mouse's slot-5 interface, blocks a reader thread in an
// unlimited Read and then closes the device from this thread. The time from Close to Read's return
// is reported as the manual iteration time.
void BM_CloseEndsUnlimitedRead(benchmark::State& state) {
  tr40::sim::Simulator simulator;
  simulator.AddDevices({tr40::sim::DeviceSpec{tr40::sim::Model::Mouse, true, false}});
  std::string notifyPath;
  for (const tr40::FoundInterface& found : tr40::ScanSupportedInterfaces(simulator)) {
    // If several interfaces have slot 5, the last one found is used.
    if (found.slot == 5) notifyPath = found.path;
  }
  if (notifyPath.empty()) {
    state.SkipWithError("no simulated mouse");
    return;
  }
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    tr40::HidDevice device(&simulator);
    if (!device.Open(notifyPath, true, false, true, false)) {
      state.SkipWithError("open failed");
      break;
    }
    std::atomic<Clock::rep> returnedAt{0};
    std::thread reader([&] {
      uint8_t report[3];
      (void)device.Read(report, sizeof report, nullptr, tr40::kInfinite);
      returnedAt = Clock::now().time_since_epoch().count();
    });
    while (device.Reading.load() == 0) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the reader block
    const auto closedAt = Clock::now();
    device.Close();
    reader.join();
    // returnedAt holds steady_clock ticks, which are turned back into a time point. The reader's
    // startup therefore falls outside the measured latency.
    const auto latency = Clock::time_point(Clock::duration(returnedAt.load())) - closedAt;
    state.SetIterationTime(std::chrono::duration<double>(latency).count());
  }
}
// 200 iterations in each of 5 repetitions; only the aggregate figures are reported.
BENCHMARK(BM_CloseEndsUnlimitedRead)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
