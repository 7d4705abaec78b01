#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/profiles/basic_profiledata.h"

namespace tr40 {

// The keyboard's six options ("SystemStages"), in the order the record keeps them.
struct KeyboardSettings {
  enum Word : size_t {
    kRepeat = 0,       // "Repeat": key repeat rate
    kRepeatDelay = 1,  // "RepeatDelay": option 0..3
    kKey6Flag = 2,     // "Key6Flag"
    kPollingRate = 3,  // "PollingRate": option 0..3
    kWFlag = 4,        // "WFlag"
    kWinFlag = 5,      // "WinFlag": Windows key locked
  };
  std::array<uint16_t, 6> words{};

  uint16_t& operator[](Word w) { return words[w]; }
  uint16_t operator[](Word w) const { return words[w]; }
  bool operator==(const KeyboardSettings&) const = default;
};

// A key's colour in a custom colour group: red, green, blue, alpha.
struct KeyColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;
  bool operator==(const KeyColor&) const = default;
};

// The keyboard's profile record: the common record plus the options, the
// five custom colour groups (one colour per logical key) and the group chosen.
class CKeyboardProfiledata : public CBasicProfiledata {
 public:
  static constexpr int kCustomGroups = 5;

  // "SystemStages"; all 0 when missing.
  KeyboardSettings GetKeyboardSettings();
  void SetKeyboardSettings(const KeyboardSettings& settings);

  // "CustomLightMode"."LightColorInfo"[group]: `keys` colours. A missing
  // group or key is written into the section as black and read as black.
  // A group outside 0..4 reads as empty and is never written.
  std::vector<KeyColor> GetCustomKeyColors(int group, int keys);
  void SetCustomKeyColors(const std::vector<KeyColor>& colors, int group);

  // "CustomLightMode"."CustomLightModeGroupIndex"; 0 when missing.
  int GetCustomGroupIndex();
  void SetCustomGroupIndex(int group);

 private:
  KeyboardSettings settingsCache_{};
  std::vector<KeyColor> colorCache_;
  int groupIndex_ = 0;
};

}  // namespace tr40
