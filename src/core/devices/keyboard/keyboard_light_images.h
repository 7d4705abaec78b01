#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/devices/keyboard/keyboard_keys.h"
#include "core/devices/preview/preview_state.h"
#include "core/profiles/keyboard_profiledata.h"

namespace tr40 {

// The keyboard's per-LED images: a custom colour group in its memory and a
// host-driven light frame. Both hold red, green, blue per LED number, one
// LED per key slot (slotCount × 3 bytes, at most one 512-byte block).
inline constexpr size_t kMaxLedImageBytes = 512;
inline constexpr uint32_t kCustomGroupStride = 512;

// Whether an image of `bytes` fits the keyboard's slot count: exactly three
// bytes per slot and within one block. Anything else is refused unsent.
bool LedImageFits(size_t bytes, uint8_t slotCount);

// A custom colour group image: each key with an LED puts its colour at
// 3 × LED; LEDs beyond the slots and keys without an LED are skipped.
std::vector<uint8_t> BuildGroupImage(std::span<const LedColor> keyColors, const KeyLedMap& leds, uint8_t slotCount);

// A light frame: as the group image, but each component premultiplied by
// its alpha (component × alpha / 256).
std::vector<uint8_t> BuildLightFrame(std::span<const LedColor> keyColors, const KeyLedMap& leds, uint8_t slotCount);

// The 170 key colours a group image read from the keyboard gives: each key
// with an LED takes its LED's three bytes and `alpha`; other keys are black.
std::vector<KeyColor> ParseGroupImage(std::span<const uint8_t> image, const KeyLedMap& leds, uint8_t alpha);

}  // namespace tr40
