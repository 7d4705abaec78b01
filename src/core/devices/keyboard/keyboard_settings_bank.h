#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/profiles/keyboard_profiledata.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The keyboard's settings bank: 45 bytes at bank × 25; the byte at memory
// offset 0 is the active bank number. Only bank 0 is ever written.
inline constexpr size_t kKeyboardBankSize = 45;
inline constexpr uint32_t kKeyboardBankStride = 25;
// The bank's effect byte while the host streams the light frames.
inline constexpr uint8_t kHostDrivenEffectCode = 0xFE;
// The effects that the host draws and streams frame by frame.
inline constexpr uint8_t kAudioVisualiserEffect = 29;
inline constexpr uint8_t kAudioColourEffect = 30;
inline bool IsHostDrivenEffect(int effect) { return effect == kAudioVisualiserEffect || effect == kAudioColourEffect; }

using KeyboardBank = std::array<uint8_t, kKeyboardBankSize>;

namespace keyboard_bank {
inline constexpr size_t kActiveBank = 0;
inline constexpr size_t kEffect = 1;
inline constexpr size_t kBrightness = 2;
inline constexpr size_t kSpeed = 3;  // 4 − speed
inline constexpr size_t kDirection = 4;
inline constexpr size_t kMulticolor = 5;
inline constexpr size_t kRed = 6;
inline constexpr size_t kGreen = 7;
inline constexpr size_t kBlue = 8;
inline constexpr size_t kLedMode = 18;  // "ZZCCLedMode"
inline constexpr size_t kWFlag = 19;
inline constexpr size_t kKey6Flag = 20;
inline constexpr size_t kWinFlag = 21;
inline constexpr size_t kPollingRate = 22;
inline constexpr size_t kCustomGroup = 25;
}  // namespace keyboard_bank

// The bank sent for a profile's light state and options. The effect byte is
// the code of the effect index in effectCodes (an index without a code goes
// as it is), or 0xFE for the host-driven effects.
KeyboardBank BuildKeyboardBank(const LightInfo& light, const KeyboardSettings& settings, uint8_t activeBank,
                               std::span<const int32_t> effectCodes);

// What a bank read from the keyboard gives back.
struct KeyboardBankReading {
  uint8_t activeBank = 0;
  // The effect index; empty when the bank says the host drives the light
  // (the current effect stays). A code not in the list is kept as its index.
  std::optional<uint8_t> effect;
  LightInfo light;  // brightness, speed, direction, multicolour, colour, LED mode, group
  uint16_t wFlag = 0;
  uint16_t key6Flag = 0;
  uint16_t winFlag = 0;

  // The fields read back into a light state and options; the effect, the
  // polling rate (not read back) and the rest stay.
  void ApplyTo(LightInfo& target) const;
  void ApplyTo(KeyboardSettings& target) const;
};

KeyboardBankReading ParseKeyboardBank(std::span<const uint8_t, kKeyboardBankSize> bank, uint8_t activeBank,
                                      std::span<const int32_t> effectCodes);

}  // namespace tr40
