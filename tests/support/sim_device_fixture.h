#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "core/app/folders.h"
#include "core/devices/device_factory.h"
#include "core/devices/device_host.h"
#include "core/devices/headless_page.h"
#include "sim/simulator.h"
#include "support/temp_dir.h"

namespace tr40::test {

// A host that keeps what the device tells the window.
struct RecordingHost final : DeviceHost {
  std::vector<std::array<intptr_t, 3>> messages;
  std::vector<std::pair<int, int>> timers;
  std::vector<std::array<uint8_t, 6>> batteries;
  void SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    messages.push_back({static_cast<intptr_t>(message), wParam, lParam});
  }
  void StartStripTimer(int timer, int ms) override { timers.emplace_back(timer, ms); }
  void ShowBattery(const std::array<uint8_t, 6>& report) override { batteries.push_back(report); }
  void SleepTimesChanged() override {}
};

// A device model as the window creates it for its strip row, on a headless
// page and a user folder of its own, with its configuration link opened on
// the simulated device's cable.
class SimDeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataHomeOverride(home_.path());
    std::filesystem::create_directories(LogFolder());
  }
  void TearDown() override { SetDataHomeOverride({}); }

  template <class Device>
  std::unique_ptr<Device> Attach(sim::Model model, int stripRow) {
    if (simulator_.DeviceCount() == 0) simulator_.AddDevices({sim::DeviceSpec{model, true, false}});
    auto created = CreateDeviceForStripRow(stripRow, &simulator_, &host_, &page_);
    std::unique_ptr<Device> device(dynamic_cast<Device*>(created.get()));
    EXPECT_NE(device, nullptr);
    if (device == nullptr) return nullptr;
    created.release();
    EXPECT_TRUE(device->ConfigLink.Cable.Open(simulator_.ConfigurationPath(0, sim::PathKind::Cable), true, true,
                                              true, false));
    device->ConfigLink.IsOpen = 1;
    device->ConfigLink.SetLinkMode(1);
    device->ConfigLink.ReadPauseMs = 0;
    return device;
  }

  std::vector<uint8_t> Region(sim::Region region) const { return simulator_.ReadRegion(0, region); }
  void Poke(sim::Region region, size_t offset, std::vector<uint8_t> bytes) {
    ASSERT_TRUE(simulator_.WriteRegion(0, region, offset, bytes));
  }
  // The command codes of the requests sent so far.
  std::vector<uint8_t> Commands() const {
    std::vector<uint8_t> codes;
    for (const sim::TraceEntry& entry : simulator_.Trace()) {
      if (entry.direction == sim::FrameDirection::Request) codes.push_back(entry.bytes[3]);
    }
    return codes;
  }

  TempDir home_;
  sim::Simulator simulator_;
  RecordingHost host_;
  HeadlessPage page_;
};

}  // namespace tr40::test
