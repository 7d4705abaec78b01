#pragma once

// Small painting helpers shared by the keyboard's preview steps.

#include <cstdint>

#include "core/devices/preview/keyboard_tables.h"
#include "core/devices/preview/light_tables.h"
#include "core/devices/preview/preview_state.h"

namespace tr40::keyboard_paint {

// A length of the wave and pulse curves that the single-colour steps wrap at.
inline constexpr uint8_t kCurveSteps = 96;

inline uint8_t Brightness(const PreviewState& state) { return BrightnessAlpha(state.light.brightness); }
// alpha × level / 256, the preview's way to dim a colour.
inline uint8_t Dim(uint8_t alpha, int level) { return static_cast<uint8_t>(alpha * level >> 8); }
inline Rgb LightColor(const PreviewState& state) { return {state.light.red, state.light.green, state.light.blue}; }
// Any byte reads the wheel; 192..255 repeat its start.
inline Rgb Wheel(int index) { return kColorWheel[static_cast<size_t>(index) & 0xFF]; }
inline bool GoesUp(const PreviewState& state) { return state.light.direction != 0; }
inline bool Multicolor(const PreviewState& state) { return state.light.multicolor != 0; }

// Writes a key's LED; keys beyond the LED list (or holes) draw nothing.
inline void PaintKey(PreviewState& state, int key, Rgb color, uint8_t alpha) {
  if (!IsKey(key) || key >= state.LedCount()) return;
  state.ledColors[static_cast<size_t>(key)] = {color.red, color.green, color.blue, alpha};
}

// A hole, or a key whose level is below the bound.
inline bool IsDark(const PreviewState& state, uint8_t key, int below) {
  return !IsKey(key) || state.keyLevels[key] < below;
}

}  // namespace tr40::keyboard_paint
