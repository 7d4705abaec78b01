// Discovery against the simulator: how long a plug or an unplug takes to
// reach the owner's thread, and what an idle bus costs the discovery thread.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/app/ui_queue.h"
#include "core/link/device_grab_thread.h"
#include "core/link/hid_monitor.h"
#include "sim/simulate_spec.h"
#include "sim/simulator.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using tr40::sim::Model;
using tr40::sim::PathKind;

// The simulator as the discovery thread sees it, noting which thread lists the bus.
class ListingThreadBackend final : public tr40::HidBackend {
 public:
  explicit ListingThreadBackend(tr40::HidBackend& inner) : inner_(inner) {}
  bool ListNodes(std::vector<tr40::HidNodeInfo>& nodes) override {
    tid_ = ::gettid();
    return inner_.ListNodes(nodes);
  }
  bool DescribeNode(const std::string& devnode, tr40::HidNodeInfo& info) override {
    return inner_.DescribeNode(devnode, info);
  }
  std::unique_ptr<tr40::HidConnection> OpenNode(const std::string& devnode, tr40::HidAccess access,
                                                tr40::OpenError* error) override {
    return inner_.OpenNode(devnode, access, error);
  }
  pid_t tid() const { return tid_.load(); }

 private:
  tr40::HidBackend& inner_;
  std::atomic<pid_t> tid_{0};
};

// A grab thread over the simulator, its bus-change hook waking the thread;
// the benchmark's thread is the owner and notes when each message was handled.
struct Discovery {
  explicit Discovery(const std::vector<tr40::sim::DeviceSpec>& devices) {
    simulator.AddDevices(devices);
    listener = simulator.AddBusChangeListener([this] { monitor.Signal(); });
    queue.SetOnPost([this] {
      std::lock_guard guard(postLock);
      ++posts;
      posted.notify_all();
    });
    tr40::GrabEvents events;
    events.Arrived = [this](int) { arrivals.push_back(Clock::now()); };
    events.Removed = [this](int) { removals.push_back(Clock::now()); };
    events.FirstScanDone = [this] { firstScan = true; };
    grab = std::make_unique<tr40::DeviceGrabThread>(slots, backend, monitor, queue, std::move(events));
    grab->Start();
  }
  ~Discovery() {
    grab.reset();
    simulator.RemoveBusChangeListener(listener);
  }

  // Handles messages as they are posted until pred holds or ten seconds passed.
  bool DrainUntil(const std::function<bool()>& pred) {
    const auto deadline = Clock::now() + 10s;
    std::unique_lock lock(postLock);
    for (;;) {
      const uint64_t seen = posts;
      lock.unlock();
      queue.Drain();
      if (pred()) return true;
      lock.lock();
      if (!posted.wait_until(lock, deadline, [&] { return posts != seen; })) return false;
    }
  }

  tr40::sim::Simulator simulator;
  ListingThreadBackend backend{simulator};
  tr40::SignalHidMonitor monitor;
  size_t listener = 0;
  tr40::RuntimeSlots slots;
  tr40::UiQueue queue;
  std::mutex postLock;
  std::condition_variable posted;
  uint64_t posts = 0;
  std::vector<Clock::time_point> arrivals, removals;
  bool firstScan = false;
  std::unique_ptr<tr40::DeviceGrabThread> grab;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 != 0 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// From Plug to the cable mouse's two arrivals handled on the owner's thread
// (first: its configuration interface; the iteration time is the second),
// and from Unplug to its two removals handled.
void BM_PlugAndUnplugLatency(benchmark::State& state) {
  Discovery discovery({tr40::sim::DeviceSpec{Model::Mouse, false, false}});
  if (!discovery.DrainUntil([&] { return discovery.firstScan; })) {
    state.SkipWithError("no first scan");
    return;
  }
  std::vector<double> firstArrival, arrival, removal;
  for (auto _ : state) {
    const size_t arrived = discovery.arrivals.size(), removed = discovery.removals.size();
    const auto plugged = Clock::now();
    discovery.simulator.Plug(0, PathKind::Cable);
    if (!discovery.DrainUntil([&] { return discovery.arrivals.size() >= arrived + 2; })) {
      state.SkipWithError("no arrival");
      break;
    }
    firstArrival.push_back(Ms(discovery.arrivals[arrived] - plugged));
    arrival.push_back(Ms(discovery.arrivals[arrived + 1] - plugged));
    const auto unplugged = Clock::now();
    discovery.simulator.Unplug(0, PathKind::Cable);
    if (!discovery.DrainUntil([&] { return discovery.removals.size() >= removed + 2; })) {
      state.SkipWithError("no removal");
      break;
    }
    removal.push_back(Ms(discovery.removals[removed + 1] - unplugged));
    state.SetIterationTime(arrival.back() / 1000);
  }
  state.counters["first_arrival_median_ms"] = Median(firstArrival);
  state.counters["arrival_median_ms"] = Median(arrival);
  state.counters["arrival_max_ms"] = Max(arrival);
  state.counters["removal_median_ms"] = Median(removal);
  state.counters["removal_max_ms"] = Max(removal);
}
BENCHMARK(BM_PlugAndUnplugLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

long VoluntarySwitches(pid_t tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return -1;
}

double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// An idle bus over a ten-second window, with every supported device attached
// (range 1: the default list, the mouse on cable and receiver) or none
// (range 0). The benchmark's thread sleeps through the window, so the
// process's CPU time is the discovery thread's.
void BM_IdleCost(benchmark::State& state) {
  std::vector<tr40::sim::DeviceSpec> devices;
  if (state.range(0) != 0) {
    std::string error;
    tr40::sim::ParseSimulateSpec("default", devices, error);
    for (auto& device : devices) device.receiver = device.model == Model::Mouse;
  }
  Discovery discovery(devices);
  if (!discovery.DrainUntil([&] { return discovery.firstScan; })) {
    state.SkipWithError("no first scan");
    return;
  }
  const pid_t tid = discovery.backend.tid();
  constexpr auto kWindow = 10s;
  double passes = 0, cpu = 0, threadSwitches = 0, processSwitches = 0;
  for (auto _ : state) {
    const uint64_t passesBefore = discovery.grab->Passes();
    const long switchesBefore = VoluntarySwitches(tid);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    std::this_thread::sleep_for(kWindow);  // the window measured, not a synchronisation
    getrusage(RUSAGE_SELF, &after);
    passes += static_cast<double>(discovery.grab->Passes() - passesBefore);
    threadSwitches += static_cast<double>(VoluntarySwitches(tid) - switchesBefore);
    processSwitches += static_cast<double>(after.ru_nvcsw - before.ru_nvcsw);
    cpu += CpuSeconds(after) - CpuSeconds(before);
  }
  const double seconds = std::chrono::duration<double>(kWindow).count() * static_cast<double>(state.iterations());
  state.counters["interfaces"] = static_cast<double>(discovery.arrivals.size());
  state.counters["passes_per_s"] = passes / seconds;
  state.counters["thread_wakeups_per_s"] = threadSwitches / seconds;
  state.counters["process_wakeups_per_s"] = processSwitches / seconds;
  state.counters["cpu_ms_per_s"] = cpu * 1000 / seconds;
}
BENCHMARK(BM_IdleCost)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
