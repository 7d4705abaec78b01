// The light preview's cost on a running system: four mouse previews on their
// own threads with the steady clock for 10 s, measured as the whole process's
// CPU time (share of one core) and voluntary context switches per second
// (each is a thread going to sleep, so about the wake-ups). And the work of
// one second of preview passes per effect, without any thread.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/devices/preview/light_preview_thread.h"

namespace {

using tr40::LightEffectStep;
using tr40::LightInfo;

LightInfo Light(uint8_t effect, uint8_t speed) {
  LightInfo light;
  light.mode = effect;
  light.brightness = 4;
  light.speed = speed;
  light.multicolor = 1;
  light.red = 255;
  return light;
}

std::vector<LightEffectStep> TwoCustomSteps() {
  LightEffectStep breathing;
  breathing.mode = 0;
  breathing.brightness = 4;
  breathing.speed = 4;
  breathing.multicolor = 1;
  breathing.time = 500;
  LightEffectStep wave = breathing;
  wave.mode = 4;
  return {breathing, wave};
}

struct Preview {
  const char* name;
  LightInfo light;
  std::vector<LightEffectStep> steps;
};

const std::vector<Preview>& FourPreviews() {
  static const std::vector<Preview> previews = {
      {"running pulse, speed 4", Light(4, 4), {}},
      {"custom effect", Light(12, 4), TwoCustomSteps()},
      {"flash", Light(8, 4), {}},
      {"breathing, speed 4", Light(1, 4), {}},
  };
  return previews;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

void BM_FourPreviewThreadsFor10s(benchmark::State& state) {
  for (auto _ : state) {
    tr40::PreviewClassCounters counters;
    std::vector<std::unique_ptr<tr40::MousePreviewRunner>> runners;
    for (const Preview& preview : FourPreviews()) {
      auto runner = std::make_unique<tr40::MousePreviewRunner>(counters, tr40::PreviewDeviceHooks{});
      runner->SetLedCount(15);
      runner->ApplyProfileLight(preview.light, {}, preview.steps);
      runners.push_back(std::move(runner));
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto begin = std::chrono::steady_clock::now();
    for (auto& runner : runners) runner->Start();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    for (auto& runner : runners) runner->Stop();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);

    const double cpu =
        Seconds(after.ru_utime) - Seconds(before.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_stime);
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    state.counters["voluntary_switches_per_s"] = static_cast<double>(after.ru_nvcsw - before.ru_nvcsw) / wall;
    state.counters["involuntary_switches_per_s"] = static_cast<double>(after.ru_nivcsw - before.ru_nivcsw) / wall;
    const char* keys[] = {"wakes_per_s_pulse", "wakes_per_s_custom", "wakes_per_s_flash", "wakes_per_s_breathing"};
    for (size_t i = 0; i < runners.size(); ++i) {
      state.counters[keys[i]] = static_cast<double>(runners[i]->WakeCount()) / wall;
    }
  }
}
BENCHMARK(BM_FourPreviewThreadsFor10s)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The CPU time of one second of preview (1000 passes) of one effect.
void BM_OneSecondOfPasses(benchmark::State& state) {
  const Preview& preview = FourPreviews()[static_cast<size_t>(state.range(0))];
  state.SetLabel(preview.name);
  tr40::PreviewClassCounters counters;
  tr40::MousePreviewEngine engine(counters);
  engine.SetLedCount(15);
  engine.ApplyProfileLight(preview.light, {}, preview.steps, 0);
  int64_t now = 1'000'000;
  for (auto _ : state) {
    engine.RunPasses(now + 1, now + 1000);
    now += 1000;
    benchmark::DoNotOptimize(engine.State().ledColors.data());
  }
}
BENCHMARK(BM_OneSecondOfPasses)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
