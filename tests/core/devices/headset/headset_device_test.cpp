// The headset against the simulated headset, on a machine without its
// configuration library or sound card: the lighting works as the pad's, the
// sound page stays usable with its unserved controls switched off.
#include "core/devices/headset/headset_device.h"

#include <gtest/gtest.h>

#include "core/editors/headset_audio/headset_controls.h"
#include "support/sim_device_fixture.h"

namespace tr40 {
namespace {

constexpr int kHeadsetRow = 3;

class HeadsetDeviceTest : public test::SimDeviceFixture {
 protected:
  void SetUp() override {
    SimDeviceFixture::SetUp();
    simulator_.AddDevices({sim::DeviceSpec{sim::Model::Headset, true, false}});
  }
};

TEST_F(HeadsetDeviceTest, WithoutLibraryTheProfileShowsAndTheSoundControlsAreOff) {
  auto headset = Attach<CBrenvikRA6533Device>(sim::Model::Headset, kHeadsetRow);
  headset->ReadAll();
  EXPECT_FALSE(headset->Audio().AudioStarted());
  // The profile's sound settings are shown all the same.
  EXPECT_EQ(headset->Audio().Settings().eqType, 5);
  EXPECT_EQ(page_.ControlState(headset_controls::kMicInSlider).value, 80);
  EXPECT_FALSE(page_.ControlState(headset_controls::kMicInSlider).enabled);
  EXPECT_FALSE(page_.ControlState(headset_controls::kMicInSlider).toolTipText.empty());

  // A change that needs the headset's answer changes nothing.
  page_.SetValue(headset_controls::kMicInSlider, 37);
  headset->Audio().SetMicLevel();
  EXPECT_EQ(headset->Record().GetHeadsetSettings().micInValue, 80);

  // The lighting is the pad's.
  LightInfo light = headset->LightState();
  light.mode = 3;
  headset->OnLightChanged(light);
  EXPECT_EQ(Region(sim::Region::Memory)[1], 3);
}

TEST_F(HeadsetDeviceTest, BatteryReadsSixStatusBytes) {
  Poke(sim::Region::Status, 0, {55, 1, 0, 0, 0, 0});
  auto headset = Attach<CBrenvikRA6533Device>(sim::Model::Headset, kHeadsetRow);
  headset->ReadBattery();
  EXPECT_EQ(headset->LastBatteryReport()[0], 55);
  ASSERT_EQ(host_.batteries.size(), 1u);
}

}  // namespace
}  // namespace tr40
