/*
 * Turns per-key colours into per-LED byte images and back, using the key-to-LED map read from the
 * keyboard. BuildImage lays out slotCount × 3 bytes and writes each mapped key's red, green and
 * blue at 3 × its LED, with the colour rule chosen by the caller: components as they are for a
 * group image, scaled by alpha for a light frame. ParseGroupImage reads the same layout back into
 * 170 key colours.
 */
#include "core/devices/keyboard/keyboard_light_images.h"

namespace tr40 {
namespace {

template <class Colour>
std::vector<uint8_t> BuildImage(std::span<const LedColor> keyColors, const KeyLedMap& leds, uint8_t slotCount,
                                Colour colour) {
  // Zero-filled, so an LED that no key maps to goes out black.
  std::vector<uint8_t> image(size_t{slotCount} * 3, 0);
  for (size_t key = 0; key < keyColors.size() && key < leds.size(); ++key) {
    const size_t at = size_t{leds[key]} * 3;
    // Skips LEDs past the slots: with slotCount 100 the image has 300 bytes, so LED 100 (bytes
    // 300..302) is dropped.
    if (leds[key] == kNoLed || at + 3 > image.size()) continue;
    const LedColor& c = keyColors[key];
    // c[3] is the key's alpha, handed to the colour rule beside each component.
    for (size_t i = 0; i < 3; ++i) image[at + i] = colour(c[i], c[3]);
  }
  return image;
}

}  // namespace

bool LedImageFits(size_t bytes, uint8_t slotCount) {
  // With 3 bytes per slot the block limit caps the slot count: 170 slots give 510 bytes and fit,
  // 171 give 513 and are refused.
  return bytes == size_t{slotCount} * 3 && bytes <= kMaxLedImageBytes;
}

std::vector<uint8_t> BuildGroupImage(std::span<const LedColor> keyColors, const KeyLedMap& leds, uint8_t slotCount) {
  return BuildImage(keyColors, leds, slotCount, [](uint8_t component, uint8_t) { return component; });
}

std::vector<uint8_t> BuildLightFrame(std::span<const LedColor> keyColors, const KeyLedMap& leds, uint8_t slotCount) {
  // Example: component 200 at alpha 128 gives 200 × 128 >> 8 = 100; alpha 255 turns 255 into 254.
  return BuildImage(keyColors, leds, slotCount,
                    [](uint8_t component, uint8_t alpha) { return static_cast<uint8_t>(component * alpha >> 8); });
}

std::vector<KeyColor> ParseGroupImage(std::span<const uint8_t> image, const KeyLedMap& leds, uint8_t alpha) {
  // Keys without a mapped LED keep a default-built KeyColor.
  std::vector<KeyColor> colors(kKeyboardKeys);
  for (size_t key = 0; key < kKeyboardKeys && key < leds.size(); ++key) {
    const size_t at = size_t{leds[key]} * 3;
    if (leds[key] == kNoLed || at + 3 > image.size()) continue;
    colors[key] = KeyColor{image[at], image[at + 1], image[at + 2], alpha};
  }
  return colors;
}

}  // namespace tr40
