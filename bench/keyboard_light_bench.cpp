// The keyboard's host-driven lighting.
//
// Frames: the light frames the paint timer streams to a keyboard on the
// cable, against the simulated keyboard, with no answer delay (the host's
// own cost) and with 1 ms before each answer (a device polled every
// millisecond, as a full-speed USB keyboard is). A frame of 126 LEDs is
// 378 bytes in chunks of 24: 16 exchanges.
//
// Music preview: the keyboard's preview thread running the music
// visualiser while 30 spectra a second come in, for 10 s, as the process's
// CPU share of one core and its wake-ups.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "core/app/folders.h"
#include "core/devices/device_factory.h"
#include "core/devices/keyboard/keyboard_device.h"
#include "core/devices/preview/keyboard_preview_runner.h"
#include "sim/simulator.h"

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// A data home of its own for the run.
struct BenchHome {
  BenchHome() : path(std::filesystem::temp_directory_path() / "tr40-keyboard-bench") {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    tr40::SetDataHomeOverride(path);
  }
  ~BenchHome() {
    tr40::SetDataHomeOverride({});
    std::filesystem::remove_all(path);
  }
  std::filesystem::path path;
};

void BM_LightFramesOnTheCable(benchmark::State& state) {
  BenchHome home;
  tr40::sim::Simulator simulator;
  simulator.AddDevices({tr40::sim::DeviceSpec{tr40::sim::Model::Keyboard, true, false}});
  tr40::NullDeviceHost host;
  tr40::HeadlessPage page;
  std::unique_ptr<tr40::CBrenvikUSBDevice> created = tr40::CreateDeviceForStripRow(1, &simulator, &host, &page);
  auto& keyboard = dynamic_cast<tr40::CBrenvikKeyboardDevice&>(*created);
  keyboard.ConfigLink.Cable.Open(simulator.ConfigurationPath(0, tr40::sim::PathKind::Cable), true, true, true, false);
  keyboard.ConfigLink.IsOpen = 1;
  keyboard.ConfigLink.SetLinkMode(1);
  keyboard.ConfigLink.ReadPauseMs = 0;
  keyboard.ReadAll();
  tr40::LightInfo light = keyboard.LightState();
  light.mode = tr40::kAudioColourEffect;
  keyboard.OnLightChanged(light);
  tr40::sim::Faults faults;
  faults.latencyMs = static_cast<uint32_t>(state.range(0));
  simulator.SetFaults(0, faults);

  const uint32_t before = simulator.LightFrames(0);
  const double cpuBefore = ProcessCpuSeconds();
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) keyboard.PaintPreview();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  const double frames = simulator.LightFrames(0) - before;
  state.counters["frames_per_s"] = frames / wall;
  state.counters["cpu_us_per_frame"] = 1e6 * (ProcessCpuSeconds() - cpuBefore) / frames;
  state.counters["failed"] = static_cast<double>(keyboard.FramesFailed());
}
BENCHMARK(BM_LightFramesOnTheCable)->Arg(0)->Arg(1)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MusicPreviewFor10s(benchmark::State& state) {
  const bool music = state.range(0) != 0;
  state.SetLabel(music ? "music visualiser, 30 spectra/s" : "column wave, no input");
  for (auto _ : state) {
    tr40::KeyboardClassCounters counters;
    tr40::KeyboardPreviewRunner runner(counters, tr40::PreviewDeviceHooks{});
    runner.SetLedCount(170);
    tr40::LightInfo light;
    light.mode = music ? tr40::kAudioVisualiserEffect : 1;
    light.brightness = 4;
    light.speed = 4;
    light.multicolor = 1;
    runner.ApplyProfileLight(light, {}, {});
    tr40::AudioLightInfo audio;
    audio.bytes = {0, 0, 0, 40, 0, 255, 255, 1, 1};
    runner.SetAudioLight(audio);

    const double cpuBefore = ProcessCpuSeconds();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto begin = std::chrono::steady_clock::now();
    runner.Start();
    std::vector<int32_t> bands(25);
    for (int frame = 0; frame < 300; ++frame) {
      if (music) {
        for (size_t band = 0; band < bands.size(); ++band) bands[band] = static_cast<int32_t>((frame * 37 + band * 91) % 2000);
        runner.FeedAudioSpectrum(bands.data(), static_cast<int>(bands.size()));
      }
      std::this_thread::sleep_until(begin + std::chrono::microseconds(33'333 * (frame + 1)));
    }
    runner.Stop();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["cpu_percent_of_core"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
    state.counters["preview_wakes_per_s"] = static_cast<double>(runner.WakeCount()) / wall;
    state.counters["voluntary_switches_per_s"] = static_cast<double>(after.ru_nvcsw - before.ru_nvcsw) / wall;
  }
}
BENCHMARK(BM_MusicPreviewFor10s)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
