#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tr40 {

// An audio endpoint as the configuration library fills it: 16 bytes, four
// 32-bit fields. The library passes it by value, so the layout is fixed.
struct AudioEndpoint {
  int32_t id = 0;        // the library's handle or id of the endpoint
  int32_t kind = 0;      // endpoint kind (form factor)
  int32_t reserved = 0;  // passed back unchanged
  int32_t active = 0;    // 1 = usable
  bool operator==(const AudioEndpoint&) const = default;
};
static_assert(sizeof(AudioEndpoint) == 16);

// The library's data-flow numbers.
enum class AudioFlow : int { kPlayback = 0, kRecording = 1 };

// The endpoint of the host's own mixer when no library lists one: the ALSA
// backend serves recording properties on it.
inline constexpr AudioEndpoint kHostRecordingEndpoint{0, 2, 0, 1};

// The two endpoints the headset uses for the whole run.
struct SelectedEndpoints {
  std::optional<AudioEndpoint> playback;
  std::optional<AudioEndpoint> recording;
  bool operator==(const SelectedEndpoints&) const = default;
};

// Playback: the first active endpoint of kind 1, else of kind 12, 7, 4 in
// that order. Recording: the first of kind 2, whatever its active flag says.
SelectedEndpoints SelectAudioEndpoints(const std::vector<AudioEndpoint>& playback,
                                       const std::vector<AudioEndpoint>& recording);

// The three numbers kept from an endpoint's "GetSupportFeature" answer.
struct AudioFeatures {
  std::array<int32_t, 3> values{};  // items 0, 4 and 6
  // Item 0 is the feature word; this bit of the recording endpoint's says
  // the voice changer is there.
  static constexpr int32_t kMagicVoice = 0x20000;
  bool Has(int32_t bit) const { return (values[0] & bit) != 0; }
  bool operator==(const AudioFeatures&) const = default;
};

// A comma-separated feature list: items 0, 4 and 6. None when it has fewer
// than seven items or one of the kept items is no integer; the caller
// reports that.
std::optional<AudioFeatures> ParseFeatureList(std::string_view text);

}  // namespace tr40
