#pragma once

#include <string>
#include <string_view>

// The headset page's controls by their skin names: the sound page (the
// equaliser, microphone and monitoring) and the voice-changer page.
namespace tr40::headset_controls {

// Sound page.
inline constexpr std::string_view kEqOptionPrefix = "6533_eq_option_";     // + preset 1..13
inline constexpr std::string_view kEqSliderPrefix = "6533_eq_hz_slider_";  // + band 1..10
inline constexpr std::string_view kCustomEqLayout = "custom_eq_option_layout";
inline constexpr std::string_view kCustomEqCombo = "custom_eq_name_combo";
inline constexpr std::string_view kCustomEqEdit = "custom_eq_name_edit";
inline constexpr std::string_view kEqSaveButton = "hs_EQ_btn_save";
inline constexpr std::string_view kEqDeleteButton = "hs_EQ_btn_delete";
inline constexpr std::string_view kMicInOption = "6533_MicIn_option";
inline constexpr std::string_view kMicInSlider = "6533_MicIn_slider";
inline constexpr std::string_view kMicMonitorOption = "6533_MicMoniter_option";
inline constexpr std::string_view kMicMonitorSlider = "6533_MicMoniter_slider";
// The labels that show the level read back from the headset ("%.2f").
inline constexpr std::string_view kMicInLevelText = "6533_MicIn_level_text";
inline constexpr std::string_view kMicMonitorLevelText = "6533_MicMoniter_level_text";

// Voice-changer page.
inline constexpr std::string_view kMagicEnableOption = "magic_enable_option";
inline constexpr std::string_view kMagicOptionLayout = "magic_option_layout";
inline constexpr std::string_view kMagicOptionPrefix = "magic_option_";  // + voice 1..4

// Language keys of the tool tip on a control that nothing can serve.
inline constexpr std::string_view kUnservedTipTitle = "headset_audio_unserved_title";
inline constexpr std::string_view kUnservedTipText = "headset_audio_unserved_text";

inline std::string Numbered(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }
inline std::string EqOption(int preset) { return Numbered(kEqOptionPrefix, preset); }
inline std::string EqSlider(int band) { return Numbered(kEqSliderPrefix, band); }
inline std::string MagicOption(int voice) { return Numbered(kMagicOptionPrefix, voice); }

}  // namespace tr40::headset_controls
