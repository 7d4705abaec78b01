#pragma once

#include <string>
#include <string_view>

#include "core/editors/headset_audio/audio_endpoint.h"

// The property names of the audio configuration library, as the headset
// uses them. They are the library's contract and spelled as it spells them.
namespace tr40::audio_property {

// Comma-separated feature list of an endpoint (asked of both).
inline constexpr std::string_view kGetSupportFeature = "GetSupportFeature";

// Recording endpoint: microphone level, range and mute.
inline constexpr std::string_view kGetMaxVol = "GetMaxVol";
inline constexpr std::string_view kGetMinVol = "GetMinVol";
inline constexpr std::string_view kGetVolStep = "GetVolStep";
inline constexpr std::string_view kVolumeControl = "VolumeControl";
inline constexpr std::string_view kVolumeScalarControl = "VolumeScalarControl";
inline constexpr std::string_view kMuteControl = "MuteControl";
// Recording endpoint: microphone monitoring (side-tone).
inline constexpr std::string_view kGetAAMaxVol = "GetAAMaxVol";
inline constexpr std::string_view kGetAAMinVol = "GetAAMinVol";
inline constexpr std::string_view kGetAAVolStep = "GetAAVolStep";
inline constexpr std::string_view kAAVolumeControl = "AAVolumeControl";
inline constexpr std::string_view kAAVolumeScalarControl = "AAVolumeScalarControl";
inline constexpr std::string_view kAAMuteControl = "AAMuteControl";
// Recording endpoint: voice changer, echo, noise reduction.
inline constexpr std::string_view kEnableMagicVoice = "Enable_MAGICVOICE";
inline constexpr std::string_view kMagicVoiceSelection = "MagicVoice_Selection";
inline constexpr std::string_view kEnableMicEcho = "Enable_MICECHO";
inline constexpr std::string_view kEnableNoiseReduction = "Enable_ENC_LFX";
inline constexpr std::string_view kNoiseReductionCalibration = "ENC_SELFCALIB";

// Playback endpoint: equaliser, virtual surround, reverb.
inline constexpr std::string_view kEnableEq = "Enable_EQ_GFX";
inline constexpr std::string_view kEqSliderPrefix = "EQ_Slider";
inline constexpr std::string_view kSurroundEnable = "XearSurrHP_Enable";
inline constexpr std::string_view kSurroundRoom = "XearSurrHP_Room";
inline constexpr std::string_view kSurroundMode = "XearSurrHP_Mode";
inline constexpr std::string_view kVirtualSurround = "VirtualSurroundEffectControl";
inline constexpr std::string_view kEnableReverb = "Enable_RFX_GFX";
inline constexpr std::string_view kReverbEnvironment = "RFX_ENVIRONMENT";
inline constexpr std::string_view kReverbRoomSize = "RFX_ROOMSIZE";

// "EQ_Slider1" .. "EQ_Slider10".
inline std::string EqSlider(int band) { return std::string(kEqSliderPrefix) + std::to_string(band); }

// The endpoint a property goes to: the equaliser, surround and reverb ones
// to the playback endpoint, all others to the recording endpoint.
inline AudioFlow FlowOf(std::string_view property) {
  constexpr std::string_view kPlayback[] = {kEnableEq,        kSurroundEnable, kSurroundRoom,      kSurroundMode,
                                            kVirtualSurround, kEnableReverb,   kReverbEnvironment, kReverbRoomSize};
  if (property.starts_with(kEqSliderPrefix)) return AudioFlow::kPlayback;
  for (std::string_view name : kPlayback) {
    if (property == name) return AudioFlow::kPlayback;
  }
  return AudioFlow::kRecording;
}

}  // namespace tr40::audio_property
