// The keyboard's page against the simulated keyboard: its options and its
// custom colour groups, operated as a user does.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>

#include "core/devices/keyboard/keyboard_device.h"
#include "ui/support/window_fixture.h"

namespace tr40::test {
namespace {

// Each test starts on the keyboard page of a window attached to the simulated keyboard.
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
  // Reads the whole region of device 0 and keeps bytes [from, from + count); for example,
  // Region(Memory, 20, 3) gives bytes 20, 21 and 22.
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
  // Each of the three options lands in its own memory byte, 20 to 22, as 1.
  EXPECT_EQ(Region(sim::Region::Memory, 20, 3), (std::vector<uint8_t>{1, 1, 1}));
  Click("repeat_delay_check_3");
  // The repeat delay goes to the keyboard's settings rather than its memory.
  EXPECT_EQ(Keyboard().Settings()[KeyboardSettings::kRepeatDelay], 3);
}

TEST_F(KeyboardPageTest, KeysArePaintedInTheCustomColours) {
  auto* modes = ControlAs<QComboBox>(QStringLiteral("light_combo_modeSelect"));
  ASSERT_NE(modes, nullptr);
  modes->setCurrentIndex(CBrenvikKeyboardDevice::kCustomColourEffect);
  // setCurrentIndex alone does not emit activated, and emitting it by hand makes the change count
  // as the user's.
  emit modes->activated(CBrenvikKeyboardDevice::kCustomColourEffect);
  ASSERT_EQ(Keyboard().LightState().mode, CBrenvikKeyboardDevice::kCustomColourEffect);
  const LightInfo light = Keyboard().LightState();
  Click("key_5");  // a click paints the key in the light colour instead of selecting it
  // Key 5 owns the three indexed bytes starting at 5 × 3 = 15.
  EXPECT_EQ(Region(sim::Region::Indexed, 15, 3), (std::vector<uint8_t>{light.red, light.green, light.blue}));
  Click("custom_off_color_btn");
  // After the off-colour button, the same key's three bytes read zero.
  EXPECT_EQ(Region(sim::Region::Indexed, 15, 3), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(KeyboardPageTest, ResetPutsTheRepeatSettingsBack) {
  auto* rate = ControlAs<QSlider>(QStringLiteral("repeat_rate_slider"));
  ASSERT_NE(rate, nullptr);
  rate->setValue(5);
  Click("repeat_delay_check_3");
  ASSERT_EQ(Keyboard().Settings()[KeyboardSettings::kRepeat], 5);
  Click("reset_repeat_btn");
  // Reset puts the repeat value back to 20 and the delay to 1, and the slider and delay check
  // follow.
  EXPECT_EQ(Keyboard().Settings()[KeyboardSettings::kRepeat], 20);
  EXPECT_EQ(Keyboard().Settings()[KeyboardSettings::kRepeatDelay], 1);
  EXPECT_EQ(rate->value(), 20);
  EXPECT_TRUE(ControlAs<QAbstractButton>(QStringLiteral("repeat_delay_check_1"))->isChecked());
  // Reloading the profile keeps 20, so the reset was saved as well as applied.
  Keyboard().LoadProfile();
  EXPECT_EQ(Keyboard().Settings()[KeyboardSettings::kRepeat], 20) << "kept in the profile";
}

TEST_F(KeyboardPageTest, AKeyCapturedOnTheKeyboardPageIsWrittenToItsKeyTable) {
  Click("key_Op_tab");
  Click("key_5");
  auto* functions = ControlAs<QComboBox>(QStringLiteral("keyset_function_combo"));
  // Function index 6 of the combo makes the key field capture a keyboard key through the window's
  // input hook.
  functions->setCurrentIndex(6);  // a key of the keyboard
  emit functions->activated(6);
  ASSERT_NE(FocusKeyField(), nullptr);
  ASSERT_TRUE(Window().Hook().Installed());
  Key(KEY_B, true);
  Key(KEY_B, false);
  // The B press and release become the function {0x20, 0x00, 0x05} in key 5's current entry.
  EXPECT_EQ(Keyboard().Keys()[5].current.function, (KeyFunction{0x20, 0x00, 0x05})) << "B";
  Click("key_butt_prosave");
  // The pump gives the save time to reach the simulated keyboard before the config region is read.
  Pump(400);
  // Each slot holds three bytes at SlotMap()[5] × 3.
  const size_t at = Keyboard().SlotMap()[5] * 3u;
  EXPECT_EQ(Region(sim::Region::Config, at, 3), (std::vector<uint8_t>{0x20, 0x00, 0x05}));
}

TEST_F(KeyboardPageTest, TheCustomGroupTheKeyboardReadIsTheOneThePageNames) {
  const std::vector<uint8_t> group = {3};
  ASSERT_TRUE(Sim().WriteRegion(0, sim::Region::Memory, 25, group));
  // Memory byte 25 holds the custom group, and a resync makes both the device state and the combo
  // report it.
  Keyboard().Resync();
  EXPECT_EQ(Keyboard().LightState().customGroup, 3);
  EXPECT_EQ(ControlAs<QComboBox>(QStringLiteral("light_combo_custommodeSelect"))->currentIndex(), 3);
}

TEST_F(KeyboardPageTest, MusicColoursAreEditedOnTheirPage) {
  auto* modes = ControlAs<QComboBox>(QStringLiteral("light_combo_modeSelect"));
  modes->setCurrentIndex(29);
  emit modes->activated(29);
  ASSERT_EQ(Keyboard().LightState().mode, 29);
  // Mode 29 switches the colour area to its second page.
  EXPECT_EQ(ControlAs<QStackedWidget>(QStringLiteral("light_color_tablayout"))->currentIndex(), 1);
  // The foreground is shown (a stored type always reads as foreground).
  EXPECT_TRUE(ControlAs<QAbstractButton>(QStringLiteral("audio_FgColor_check"))->isChecked());
  Click("audiocolor_option_5");  // blue
  AudioLightInfo audio = Keyboard().Record().GetAudioLight();
  EXPECT_EQ((std::array{audio.bytes[4], audio.bytes[5], audio.bytes[6]}), (std::array<uint8_t, 3>{0, 0, 0xFF}));
  Click("audio_BkColor_check");
  auto* red = ControlAs<QLineEdit>(QStringLiteral("deng_audioedit_R"));
  red->setText(QStringLiteral("300"));
  // setText emits neither signal, so both are emitted as a user's typing and leaving would emit
  // them; 300 is clamped to 255.
  emit red->textEdited(red->text());
  emit red->editingFinished();
  audio = Keyboard().Record().GetAudioLight();
  EXPECT_EQ(audio.bytes[1], 255);
  EXPECT_EQ(red->text(), QStringLiteral("255"));
  // Mode 3 has no colour of its own.
  auto* audioModes = ControlAs<QComboBox>(QStringLiteral("light_combo_audiomodeSelect"));
  audioModes->setCurrentIndex(3);
  emit audioModes->activated(3);
  EXPECT_EQ(Keyboard().Record().GetAudioLight().bytes[0], 3);
  // Audio mode 3 is stored in byte 0 and disables the colour area.
  EXPECT_FALSE(Control("light_audiocolor_layout")->isEnabled());
}

}  // namespace
}  // namespace tr40::test
