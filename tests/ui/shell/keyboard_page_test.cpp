// The keyboard's page against the simulated keyboard: its options and its
// custom colour groups, operated as a user does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include "core/devices/keyboard/keyboard_device.h"
#include "ui/support/window_fixture.h"

namespace tr40::test {
namespace {

class KeyboardPageTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    StartOn("keyboard");
  }
  CBrenvikKeyboardDevice& Keyboard() { return *dynamic_cast<CBrenvikKeyboardDevice*>(Window().SelectedDevice()); }
  void Click(const char* name) {
    auto* button = ControlAs<QAbstractButton>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  std::vector<uint8_t> Region(sim::Region region, size_t from, size_t count) {
    const std::vector<uint8_t> all = Sim().ReadRegion(0, region);
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(from + count)};
  }
};

TEST_F(KeyboardPageTest, OptionsReachTheKeyboard) {
  ASSERT_NE(dynamic_cast<CBrenvikKeyboardDevice*>(Window().SelectedDevice()), nullptr);
  Click("6flag_option");
  Click("winlockflag_option");
  Click("polling_rate_option_1");
  EXPECT_EQ(Region(sim::Region::Memory, 20, 3), (std::vector<uint8_t>{1, 1, 1}));
  Click("repeat_delay_check_3");
  EXPECT_EQ(Keyboard().Settings()[KeyboardSettings::kRepeatDelay], 3);
}

TEST_F(KeyboardPageTest, KeysArePaintedInTheCustomColours) {
  auto* modes = ControlAs<QComboBox>(QStringLiteral("light_combo_modeSelect"));
  ASSERT_NE(modes, nullptr);
  modes->setCurrentIndex(CBrenvikKeyboardDevice::kCustomColourEffect);
  emit modes->activated(CBrenvikKeyboardDevice::kCustomColourEffect);
  ASSERT_EQ(Keyboard().LightState().mode, CBrenvikKeyboardDevice::kCustomColourEffect);
  const LightInfo light = Keyboard().LightState();
  Click("key_5");  // a click paints the key in the light colour instead of selecting it
  EXPECT_EQ(Region(sim::Region::Indexed, 15, 3), (std::vector<uint8_t>{light.red, light.green, light.blue}));
  Click("custom_off_color_btn");
  EXPECT_EQ(Region(sim::Region::Indexed, 15, 3), (std::vector<uint8_t>{0, 0, 0}));
}

}  // namespace
}  // namespace tr40::test
