/*
 * Chooses the playback and recording endpoints the headset uses from the library's lists, and
 * reduces a comma-separated feature answer to the three integers it keeps.
 */
#include "core/editors/headset_audio/audio_endpoint.h"

#include "core/editors/headset_audio/property_text.h"

namespace tr40 {

SelectedEndpoints SelectAudioEndpoints(const std::vector<AudioEndpoint>& playback,
                                       const std::vector<AudioEndpoint>& recording) {
  SelectedEndpoints selected;
  // One pass per kind: a headphone output (1) beats any other kind wherever
  // it stands in the list.
  for (int32_t kind : {1, 12, 7, 4}) {
    for (const AudioEndpoint& endpoint : playback) {
      if (endpoint.kind == kind && endpoint.active == 1) {
        selected.playback = endpoint;
        break;
      }
    }
    if (selected.playback) break;
  }
  for (const AudioEndpoint& endpoint : recording) {
    // Recording takes the first kind 2 in list order and ignores `active`.
    if (endpoint.kind == 2) {
      selected.recording = endpoint;
      break;
    }
  }
  return selected;
}

std::optional<AudioFeatures> ParseFeatureList(std::string_view text) {
  std::vector<std::string_view> items;
  for (;;) {
    const size_t comma = text.find(',');
    // Empty items are kept, so "1,,3" counts as three items.
    items.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // Items beyond the seventh are allowed and ignored.
  if (items.size() < 7) return std::nullopt;
  AudioFeatures features;
  const size_t kept[] = {0, 4, 6};
  for (size_t i = 0; i < 3; ++i) {
    const std::optional<int32_t> value = ParseInteger(items[kept[i]]);
    if (!value) return std::nullopt;
    features.values[i] = *value;
  }
  return features;
}

}  // namespace tr40
