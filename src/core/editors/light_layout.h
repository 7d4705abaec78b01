#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tr40 {

// The lighting editor's controls, by skin name.
namespace light_controls {
inline constexpr std::string_view kModeCombo = "light_combo_modeSelect";
inline constexpr std::string_view kBrightnessSlider = "deng_light_slider";
inline constexpr std::string_view kSpeedSlider = "deng_speed_slider";
inline constexpr std::string_view kRedField = "deng_edit_R";
inline constexpr std::string_view kGreenField = "deng_edit_G";
inline constexpr std::string_view kBlueField = "deng_edit_B";
inline constexpr std::string_view kPalette = "deng_Color_Pallet";
inline constexpr std::string_view kPreview = "deng_colordp_btn";
inline constexpr std::string_view kSwatchPrefix = "color_option_";  // followed by the swatch number
inline constexpr std::string_view kCyclingCheck = "deng_7color_check";
inline constexpr std::string_view kLeftCheck = "deng_FXL_check";   // direction 1
inline constexpr std::string_view kRightCheck = "deng_FXR_check";  // direction 0
inline constexpr std::string_view kSecondaryCombo = "light_combo_ZZCCmodeSelect";
inline constexpr std::string_view kCustomCombo = "light_combo_custommodeSelect";
inline constexpr std::string_view kSameMode = "deng_same_mode";

// Groups enabled or disabled per mode.
inline constexpr std::string_view kEffectGroup = "lighteffect_layout";
inline constexpr std::string_view kColourGroup = "deng_color_layout";
inline constexpr std::string_view kPaletteGroup = "colorpallet_layout";
inline constexpr std::string_view kBrightnessGroup = "deng_light_layout";
inline constexpr std::string_view kSpeedGroup = "deng_speed_layout";
inline constexpr std::string_view kDirectionGroup = "deng_fx_layout";
inline constexpr std::string_view kRgbGroup = "deng_rgb_layout";

// Keyboard-only groups.
inline constexpr std::string_view kCustomListGroup = "lightcustom_layout";
inline constexpr std::string_view kSecondaryListGroup = "light_combo_ZZCCmodeSelectLayout";
inline constexpr std::string_view kColourLayout = "light_color_layout";
inline constexpr std::string_view kAudioListGroup = "light_combo_AudiomodeSelectLayout";
inline constexpr std::string_view kColourTabs = "light_color_tablayout";

// The keyboard's music colours (the colour tabs' second page).
inline constexpr std::string_view kAudioModeCombo = "light_combo_audiomodeSelect";
inline constexpr std::string_view kAudioCyclingCheck = "deng_7audiocolor_check";
inline constexpr std::string_view kAudioRedField = "deng_audioedit_R";
inline constexpr std::string_view kAudioGreenField = "deng_audioedit_G";
inline constexpr std::string_view kAudioBlueField = "deng_audioedit_B";
inline constexpr std::string_view kAudioBackground = "audio_BkColor_check";
inline constexpr std::string_view kAudioForeground = "audio_FgColor_check";
inline constexpr std::string_view kAudioPalette = "deng_audioColor_Pallet";
inline constexpr std::string_view kAudioPreview = "deng_audiocolordp_btn";
inline constexpr std::string_view kAudioSwatchPrefix = "audiocolor_option_";  // followed by the swatch number
inline constexpr std::string_view kAudioSwatchGroup = "light_audiocolor_layout";
inline constexpr std::string_view kAudioPaletteGroup = "audiocolorpallet_layout";
}  // namespace light_controls

// Device kinds the lighting editor tells apart.
namespace light_kind {
inline constexpr int kKeyboard = 1;
inline constexpr int kMouse = 2;
}  // namespace light_kind

// A group's cell in a mode's row: left as it was, disabled or enabled.
enum class LightCell : uint8_t { Keep, Off, On };

// What a keyboard row does besides enabling groups. The editor first resets
// these: the list groups hidden, speed shown, the colour layout enabled, the
// colour tabs on their first page, the default direction texts.
struct KeyboardLightExtras {
  enum Flag : uint8_t {
    kSpeedHidden = 1 << 0,
    kColourLayoutOff = 1 << 1,
    kSecondaryList = 1 << 2,  // the secondary mode list is shown
    kCustomList = 1 << 3,     // the custom group list is shown
    kAudioList = 1 << 4,      // the audio mode list is shown, the colour tabs on their second page
  };
  uint8_t flags = 0;
  // Language keys of the direction options' texts; null keeps the defaults.
  const char* leftText = nullptr;
  const char* rightText = nullptr;
};

// The groups of one mode. "same" shows the same-mode button while the
// same-mode flag is set; the button is hidden otherwise.
struct LightLayoutRow {
  LightCell cycling = LightCell::Keep;  // the colour cycling check
  LightCell colour = LightCell::Keep;
  LightCell palette = LightCell::Keep;
  LightCell brightness = LightCell::Keep;
  LightCell speed = LightCell::Keep;
  LightCell direction = LightCell::Keep;
  LightCell rgb = LightCell::Keep;  // the colour fields
  bool same = false;
  KeyboardLightExtras keyboard;
};

// The row a device kind uses for a mode index; nullopt for a kind whose
// layout does not change with the mode (kind 6, and kinds the editor does
// not know). A mode outside the kind's table (negative ones too) uses the
// table's fallback row: mode 19 on keyboards, the last, all-off row elsewhere.
std::optional<LightLayoutRow> LightLayoutFor(int kind, int mode);

}  // namespace tr40
