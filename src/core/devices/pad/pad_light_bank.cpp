/*
 * Moves the pad's light state between the 21-byte mirror and the device's bank bytes. TakeLight
 * and AsLight copy fields between a LightInfo and the mirror without translation. ParsePadBank and
 * BuildPadBank are the read and write sides, translating between effect code and list position and
 * between the stored 4 − speed and the speed.
 */
#include "core/devices/pad/pad_light_bank.h"

#include <algorithm>

namespace tr40 {

void PadLightMirror::TakeLight(const LightInfo& light) {
  bytes[kEffect] = light.mode;
  bytes[kBrightness] = light.brightness;
  bytes[kSpeed] = light.speed;
  bytes[kMulticolor] = light.multicolor;
  bytes[kRed] = light.red;
  bytes[kGreen] = light.green;
  bytes[kBlue] = light.blue;
}

LightInfo PadLightMirror::AsLight(LightInfo base) const {
  base.mode = bytes[kEffect];
  base.brightness = bytes[kBrightness];
  base.speed = bytes[kSpeed];
  base.multicolor = bytes[kMulticolor];
  base.red = bytes[kRed];
  base.green = bytes[kGreen];
  base.blue = bytes[kBlue];
  return base;
}

PadLightMirror ParsePadBank(std::span<const uint8_t, kPadBankReadSize> bank, uint8_t activeBank,
                            std::span<const int32_t> effectCodes) {
  PadLightMirror mirror;
  // Only the first 21 of the 45 bytes read are kept; bytes 21..44 are dropped.
  std::copy_n(bank.begin(), kPadBankSize, mirror.bytes.begin());
  mirror[PadLightMirror::kActiveBank] = activeBank;
  const auto code = std::find(effectCodes.begin(), effectCodes.end(), int32_t{bank[PadLightMirror::kEffect]});
  // With codes {7, 3, 9} and a device byte 9 the mirror holds index 2.
  if (code != effectCodes.end()) mirror[PadLightMirror::kEffect] = static_cast<uint8_t>(code - effectCodes.begin());
  // A speed byte above 4 would wrap to a huge speed: the slowest is read instead.
  mirror[PadLightMirror::kSpeed] =
      static_cast<uint8_t>(kPadMaxSpeed - std::min<uint8_t>(bank[PadLightMirror::kSpeed], kPadMaxSpeed));
  return mirror;
}

std::array<uint8_t, kPadBankSize> BuildPadBank(const PadLightMirror& mirror, std::span<const int32_t> effectCodes) {
  std::array<uint8_t, kPadBankSize> image = mirror.bytes;
  const uint8_t effect = mirror[PadLightMirror::kEffect];
  // An index past the end of the list is sent unchanged: index 12 with a 9-entry list goes as 12.
  if (effect < effectCodes.size()) image[PadLightMirror::kEffect] = static_cast<uint8_t>(effectCodes[effect]);
  // Speed is clamped to 4 before reversing: speed 1 goes as 3, speed 7 as 0.
  image[PadLightMirror::kSpeed] =
      static_cast<uint8_t>(kPadMaxSpeed - std::min(mirror[PadLightMirror::kSpeed], kPadMaxSpeed));
  return image;
}

}  // namespace tr40
