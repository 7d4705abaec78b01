// Loads arbitrary bytes as the user's "AudioFile.json" (and, on every other
// input, as the shipped copy too), then saves and resets as the colour
// dialog does. The record must stay in its ranges whatever the file holds,
// and the colour the recorder is told stays within 0..255 with a green of
// at least 1.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/editors/audio_light_styles.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Clear();
  const auto user = fuzz::WriteFile("AudioFile.json", data, size);
  static const std::string kShipped = R"({"Device": {"AudioLightInfo": {"nAudioStyle": 1}}})";
  const bool brokenDefault = size > 0 && (data[0] & 1) != 0;
  const auto shipped =
      brokenDefault ? fuzz::WriteFile("Default.json", data, size)
                    : fuzz::WriteFile("Default.json", reinterpret_cast<const uint8_t*>(kShipped.data()), kShipped.size());
  tr40::AudioLightFile file(user, shipped);
  const tr40::AudioLightStyles& styles = file.Load();
  fuzz::Check(styles.chosen >= 0 && styles.chosen < tr40::kAudioGroupCount);
  for (const auto& group : styles.levels) {
    for (const int level : group) fuzz::Check(level >= 0 && level <= tr40::kAudioLevelMax);
  }
  const tr40::AudioColour colour = tr40::AudioColourMessage(styles);
  fuzz::Check(colour.red >= 0 && colour.red <= 255 && colour.green >= 1 && colour.green <= 255 &&
              colour.blue >= 0 && colour.blue <= 255);
  tr40::AudioLightStyles changed = styles;
  changed.names[0] = "Party";
  (void)file.Save(changed);
  (void)file.Reset();
  return 0;
}
