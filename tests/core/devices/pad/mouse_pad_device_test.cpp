// The mouse pad against the simulated pad: its lighting bank byte for byte,
// the profile it shows and its notification.
#include "core/devices/pad/mouse_pad_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/link/device_kind.h"
#include "support/sim_device_fixture.h"

namespace tr40 {
namespace {

constexpr int kPadRow = 2;

class MousePadDeviceTest : public test::SimDeviceFixture {
 protected:
  void SetUp() override {
    SimDeviceFixture::SetUp();
    simulator_.AddDevices({sim::DeviceSpec{sim::Model::Pad, true, false}});
  }
  std::unique_ptr<CBrenvikMousePadDevice> Pad() {
    return Attach<CBrenvikMousePadDevice>(sim::Model::Pad, kPadRow);
  }
};

TEST_F(MousePadDeviceTest, FullReadShowsTheProfileAndALightChangeWritesTheBank) {
  // Bytes the program does not know are carried back as the pad gave them.
  Poke(sim::Region::Memory, 9, {0x11, 0x22, 0x33, 0, 0, 0, 0, 0, 0, 0, 0, 0x44});
  auto pad = Pad();
  pad->ReadAll();
  EXPECT_EQ(pad->Header().bytes[0], 0xAA);
  EXPECT_EQ(pad->LightState().mode, 0);  // the default profile's wave
  // The full read leaves the bank alone; the first write reads it first.

  LightInfo light = pad->LightState();
  light.mode = 6;  // running pulse
  light.brightness = 4;
  light.speed = 1;
  light.multicolor = 0;
  light.red = 0x10;
  light.green = 0x20;
  light.blue = 0x30;
  pad->OnLightChanged(light);

  const std::vector<uint8_t> memory = Region(sim::Region::Memory);
  const std::vector<uint8_t> expected = {0, 6, 4, 3, 0, 0, 0x10, 0x20, 0x30, 0x11, 0x22,
                                         0x33, 0, 0, 0, 0, 0, 0, 0, 0, 0x44};
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 21), expected);
  EXPECT_EQ(pad->Record().GetLightInfo().mode, 6);
}

TEST_F(MousePadDeviceTest, ResyncReadsTheBankWithoutTouchingTheProfile) {
  auto pad = Pad();
  pad->ReadAll();
  const LightInfo before = pad->Record().GetLightInfo();
  // Effect code 8 is the list's "off"; code 0x33 is in no list and stays the index.
  Poke(sim::Region::Memory, 1, {8, 2, 0});
  pad->Resync();
  EXPECT_EQ(pad->Mirror()[PadLightMirror::kEffect], 8);
  EXPECT_EQ(pad->Mirror()[PadLightMirror::kSpeed], 4);
  EXPECT_EQ(pad->Record().GetLightInfo(), before);
  ASSERT_FALSE(host_.messages.empty());
  EXPECT_EQ(host_.messages.back(), (std::array<intptr_t, 3>{0xD00, 0, 0}));

  Poke(sim::Region::Memory, 1, {0x33});
  pad->Resync();
  EXPECT_EQ(pad->Mirror()[PadLightMirror::kEffect], 0x33);
}

TEST_F(MousePadDeviceTest, ThePreviewShowsTheEffectThePadChoseItself) {
  auto pad = Pad();
  pad->ReadAll();
  const LightInfo profile = pad->Record().GetLightInfo();
  // The pad's own button chose code 6 (running pulse) in red, then 0x0401 asked for a re-read.
  Poke(sim::Region::Memory, 1, {6, 3, 2, 0, 0, 0xFF, 0, 0});
  pad->Resync();
  const LightInfo shown = pad->PreviewLight();
  EXPECT_EQ(shown.mode, 6);
  EXPECT_EQ(shown.brightness, 3);
  EXPECT_EQ((std::array{shown.red, shown.green, shown.blue}), (std::array<uint8_t, 3>{0xFF, 0, 0}));
  EXPECT_EQ(pad->Record().GetLightInfo(), profile) << "the profile keeps its own light";
}

TEST_F(MousePadDeviceTest, ReloadNoticeStartsTheResyncTimer) {
  auto pad = Pad();
  ASSERT_TRUE(pad->StartSync(static_cast<int>(DeviceKind::MousePad),
                             simulator_.NotificationPath(0, sim::PathKind::Cable)));
  ASSERT_TRUE(simulator_.SendNotification(0, sim::PathKind::Cable, 0x0402));  // ignored by the pad
  ASSERT_TRUE(simulator_.SendNotification(0, sim::PathKind::Cable, 0x0401));
  for (int tries = 0; tries < 200 && host_.timers.empty(); ++tries) {
    pad->WorkForUi.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(host_.timers, (std::vector<std::pair<int, int>>{{1002, 500}}));
}

}  // namespace
}  // namespace tr40
