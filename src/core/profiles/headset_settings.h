#pragma once

#include <array>
#include <cstdint>

namespace tr40 {

inline constexpr int kEqBandCount = 10;
// "EqType" of the custom equaliser; 1..12 are the built-in presets.
inline constexpr int kCustomEqType = 13;
inline constexpr int kBuiltInEqPresetCount = 12;

// The ten equaliser band values, band 1 first.
using EqBands = std::array<int32_t, kEqBandCount>;

// The headset's sound settings ("SystemSetStages").
struct HeadsetSettings {
  int32_t magicEnable = 0;          // "MagicEnable": voice changer on
  int32_t magicType = 0;            // "MagicType": voice 1..4
  int32_t eqType = 0;               // "EqType": preset 1..12, 13 custom
  int32_t customEqSelectIndex = 0;  // "CustomEqSeletIndex": selected custom preset, -1 none
  int32_t micInSelect = 0;          // "MicInSelect": microphone on (not muted)
  int32_t micInValue = 0;           // "MicInValue": microphone level 0..100
  int32_t micMonitorSelect = 0;     // "MicMoniterSelect": monitoring on
  int32_t micMonitorValue = 0;      // "MicMoniterValue": monitoring level 0..100
  bool operator==(const HeadsetSettings&) const = default;
};

}  // namespace tr40
