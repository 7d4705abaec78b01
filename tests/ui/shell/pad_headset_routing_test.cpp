// The window's routing of user actions on the mouse pad's and the headset's
// pages, against the simulated devices: what a user does to one control
// reaches the device's memory or its profile.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>

#include "core/devices/headset/headset_device.h"
#include "core/devices/pad/mouse_pad_device.h"
#include "core/editors/headset_audio/headset_audio.h"
#include "ui/support/window_fixture.h"

namespace tr40::test {
namespace {

class PadPageRouting : public WindowFixture {};
class HeadsetPageRouting : public WindowFixture {};

TEST_F(PadPageRouting, BrightnessReachesThePadsLightingBank) {
  StartOn("pad");
  ASSERT_NE(dynamic_cast<CBrenvikMousePadDevice*>(Window().SelectedDevice()), nullptr);
  auto* slider = ControlAs<QAbstractSlider>(QStringLiteral("deng_light_slider"));
  ASSERT_NE(slider, nullptr);
  const int brightness = slider->value() == 1 ? 2 : 1;
  slider->setValue(brightness);
  // Bank 0 of the pad: byte 2 is the brightness.
  EXPECT_EQ(Bank()[2], brightness);
}

TEST_F(HeadsetPageRouting, ChosenEqualiserPresetIsStoredInTheProfile) {
  StartOn("headset");
  auto* headset = dynamic_cast<CBrenvikRA6533Device*>(Window().SelectedDevice());
  ASSERT_NE(headset, nullptr);
  auto* option = ControlAs<QAbstractButton>(QStringLiteral("6533_eq_option_3"));
  ASSERT_NE(option, nullptr);
  // Without a sound card nothing serves the equaliser and the option is
  // disabled; the click is the one a user makes where something does.
  EXPECT_FALSE(option->isEnabled());
  option->setEnabled(true);
  option->click();
  EXPECT_EQ(headset->Record().GetHeadsetSettings().eqType, 3);
  const EqBands& expected = HeadsetAudio::BuiltInEqPresets()[2];
  for (int band = 1; band <= kEqBandCount; ++band) {
    auto* slider = ControlAs<QAbstractSlider>(QStringLiteral("6533_eq_hz_slider_%1").arg(band));
    ASSERT_NE(slider, nullptr) << band;
    EXPECT_EQ(slider->value(), expected[static_cast<size_t>(band - 1)]) << band;
  }
}

}  // namespace
}  // namespace tr40::test
