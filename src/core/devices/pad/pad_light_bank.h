#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/profiles/profile_types.h"

namespace tr40 {

// The lighting bank of the mouse pad and of the headset: 45 bytes are read
// at bank × 25, 21 written at bank × 64 (only bank 0 is used, where both
// are 0). The byte at memory offset 0 is the active bank number.
inline constexpr size_t kPadBankReadSize = 45;
inline constexpr size_t kPadBankSize = 21;
inline constexpr uint32_t kPadBankReadStride = 25;
inline constexpr uint32_t kPadBankWriteStride = 64;
inline constexpr uint8_t kPadMaxSpeed = 4;

// The 21-byte light mirror in the bank's layout, except that byte 1 holds
// the effect index and byte 3 the speed (the device keeps the effect code
// and 4 − speed). Bytes 4 and 9..20 are carried unchanged.
struct PadLightMirror {
  enum Byte : size_t {
    kActiveBank = 0,
    kEffect = 1,
    kBrightness = 2,
    kSpeed = 3,
    kDirection = 4,
    kMulticolor = 5,
    kRed = 6,
    kGreen = 7,
    kBlue = 8,
  };
  std::array<uint8_t, kPadBankSize> bytes{};

  uint8_t& operator[](Byte b) { return bytes[b]; }
  uint8_t operator[](Byte b) const { return bytes[b]; }
  // The light state's effect, brightness, speed, multicolour and colour.
  void TakeLight(const LightInfo& light);
  // `base` with the mirror's effect, brightness, speed, multicolour and colour.
  LightInfo AsLight(LightInfo base) const;
  bool operator==(const PadLightMirror&) const = default;
};

// A bank read from the device as the mirror: byte 0 the active bank, the
// effect code turned into its position in effectCodes (first match; a code
// not in the list stays as it is), the speed from 4 − byte 3.
PadLightMirror ParsePadBank(std::span<const uint8_t, kPadBankReadSize> bank, uint8_t activeBank,
                            std::span<const int32_t> effectCodes);

// The 21 bytes sent for the mirror: the effect index's code (an index with
// no code is sent as it is) and 4 − speed; every other byte as the mirror.
std::array<uint8_t, kPadBankSize> BuildPadBank(const PadLightMirror& mirror, std::span<const int32_t> effectCodes);

}  // namespace tr40
