// The lighting editor on the mouse page: each edit reaches the light state,
// the profile, the settings bank and the LED preview.
#include <QSlider>
#include <QTest>

#include "core/editors/light_layout.h"
#include "ui/controls/colour_palette.h"
#include "ui/controls/device_key_button.h"
#include "ui/editors/editor_fixture.h"

namespace tr40::test {
namespace {

// Runs on the lighting tab; every check reads back through the profile file rather than the state
// in memory.
class LightEditorTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Click("deng_Op_tab");
  }
  LightInfo Stored() {
    // LoadProfile replaces the light state with what the file holds, so a value kept only in
    // memory would fail the checks.
    Mouse().LoadProfile();  // what the profile file holds
    return Mouse().GetLightState();
  }
};

TEST_F(LightEditorTest, AModeReachesTheProfileTheBankAndThePreview) {
  Choose("light_combo_modeSelect", 0);  // static
  Type("deng_edit_R", QStringLiteral("0"));
  Type("deng_edit_G", QStringLiteral("0"));
  Type("deng_edit_B", QStringLiteral("255"));
  // Runs pending events so the bank and the preview are updated before the checks.
  Pump(100);
  const LightInfo light = Stored();
  EXPECT_EQ(light.mode, 0);
  EXPECT_EQ((std::array<int, 3>{light.red, light.green, light.blue}), (std::array<int, 3>{0, 0, 255}));
  // The bank byte at 86 must equal the effect code for the chosen mode index; the same holds for
  // mode 6 below.
  EXPECT_EQ(Bank()[86], Mouse().EffectCodes()[0]) << "the bank carries the effect's code";
  auto* led = ControlAs<ui::DeviceKeyButton>(QStringLiteral("light_3"));
  ASSERT_NE(led, nullptr);
  // 0x0000FF packs red 0, green 0 and blue 255 as 0xRRGGBB.
  EXPECT_EQ(led->LightColour(), 0x0000FFu) << "the preview shows the colour";

  Choose("light_combo_modeSelect", 6);  // off: nothing but the effect list is usable
  EXPECT_EQ(Stored().mode, 6);
  EXPECT_EQ(Bank()[86], Mouse().EffectCodes()[6]);
  EXPECT_FALSE(Control("deng_light_layout")->isEnabled());
  EXPECT_FALSE(Control("deng_color_layout")->isEnabled());
  EXPECT_TRUE(Control("lighteffect_layout")->isEnabled());
}

TEST_F(LightEditorTest, ImpossibleFieldsAreHeldAndShownAsStored) {
  Choose("light_combo_modeSelect", 0);
  // 300 does not fit a channel, so it is held at 255 in the file and in the field.
  Type("deng_edit_G", QStringLiteral("300"));
  EXPECT_EQ(Stored().green, 255);
  EXPECT_EQ(Text(QStringLiteral("deng_edit_G")), QStringLiteral("255"));
  // An empty field is stored as 0 and refilled with that number.
  Type("deng_edit_R", QString());
  EXPECT_EQ(Stored().red, 0);
  EXPECT_EQ(Text(QStringLiteral("deng_edit_R")), QStringLiteral("0"));
}

TEST_F(LightEditorTest, AColourChosenTurnsCyclingOff) {
  Choose("light_combo_modeSelect", 1);  // breathing
  // Turns colour cycling on so the palette step below can show that choosing a colour turns it
  // off.
  Click("deng_7color_check");
  ASSERT_EQ(Stored().multicolor, 1);
  auto* palette = ControlAs<ui::ColourPalette>(QStringLiteral("deng_Color_Pallet"));
  ASSERT_NE(palette, nullptr);
  palette->setFocus();
  QTest::keyClick(palette, Qt::Key_Right);  // one step along the hues, as a user chooses
  const LightInfo light = Stored();
  EXPECT_EQ(light.multicolor, 0);
  EXPECT_FALSE(ControlAs<QAbstractButton>(QStringLiteral("deng_7color_check"))->isChecked());
  // The palette reports a colour with full alpha, so the stored channels are packed as 0xFFRRGGBB
  // to compare.
  EXPECT_EQ(0xFF000000u | light.red << 16 | light.green << 8 | light.blue, palette->Colour());

  Click("color_option_5");  // blue
  // A preset button sets all three channels and rewrites the fields.
  EXPECT_EQ((std::array<int, 3>{Stored().red, Stored().green, Stored().blue}), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(Text(QStringLiteral("deng_edit_B")), QStringLiteral("255"));
}

TEST_F(LightEditorTest, SlidersReachTheLightState) {
  Choose("light_combo_modeSelect", 2);  // wave
  auto* brightness = ControlAs<QSlider>(QStringLiteral("deng_light_slider"));
  // Brightness has five steps, 0 to 4.
  ASSERT_EQ(brightness->maximum(), 4);
  brightness->setValue(1);
  ControlAs<QSlider>(QStringLiteral("deng_speed_slider"))->setValue(3);
  const LightInfo light = Stored();
  EXPECT_EQ(light.brightness, 1);
  EXPECT_EQ(light.speed, 3);
  EXPECT_FALSE(Control("deng_fx_layout")->isEnabled()) << "the mouse's effects have no direction";
}

}  // namespace
}  // namespace tr40::test
