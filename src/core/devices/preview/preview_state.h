#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/profiles/profile_types.h"

namespace tr40 {

// One LED of the preview: red, green, blue, alpha.
using LedColor = std::array<uint8_t, 4>;

inline constexpr size_t kKeyLevelCount = 170;
inline constexpr size_t kKeyRingSize = 23;

// The software light preview of one device: the light state that feeds it,
// the colours it produces and the counters of its steps. Not synchronised:
// its owner (the preview runner) guards it.
struct PreviewState {
  // The light state: effect index (mode), brightness, speed, direction,
  // multicolour, colour; its bytes 8..13 belong to the device class.
  LightInfo light;
  // One entry per LED; the size is the device's LED count.
  std::vector<LedColor> ledColors;
  uint8_t previewIndex = 0;
  uint8_t previewColorIndex = 0;
  uint8_t previewPhase = 0;  // flash: 1 while lit
  uint32_t previewTick = 0;  // flash: milliseconds of the last toggle
  // Per-key light levels (the running pulse's group levels, the ripple's LED levels).
  std::array<uint8_t, kKeyLevelCount> keyLevels{};
  // A ring of markers; a marked place in the first nine lights that key.
  std::array<uint8_t, kKeyRingSize> keyRing{};

  int LedCount() const { return static_cast<int>(ledColors.size()); }
  // Resizes the LED list and clears every entry; a negative count is 0.
  void SetLedCount(int count);
};

// Stores the colour when index is an LED of the list; other indexes are ignored.
void SetLedPreviewColor(PreviewState& state, int index, LedColor color);
// The stored colour, all zero for an index outside the list.
LedColor GetLedPreviewColor(const PreviewState& state, int index);

}  // namespace tr40
