/*
 * Converts between a light state plus keyboard options and the 45-byte settings bank.
 * BuildKeyboardBank packs the bytes for writing; ParseKeyboardBank unpacks a read bank into a
 * KeyboardBankReading, whose two ApplyTo overloads copy it into a LightInfo and a
 * KeyboardSettings. Effect indexes go through effectCodes both ways (index to code on writing,
 * code back to index on reading), and speed is stored inverted against a maximum of 4.
 */
#include "core/devices/keyboard/keyboard_settings_bank.h"

#include <algorithm>

namespace tr40 {
namespace {

constexpr uint8_t kMaxSpeed = 4;

}  // namespace

KeyboardBank BuildKeyboardBank(const LightInfo& light, const KeyboardSettings& settings, uint8_t activeBank,
                               std::span<const int32_t> effectCodes) {
  namespace b = keyboard_bank;
  // Value-initialised, so every byte without a named field is sent as zero.
  KeyboardBank bank{};
  bank[b::kActiveBank] = activeBank;
  if (IsHostDrivenEffect(light.mode)) {
    bank[b::kEffect] = kHostDrivenEffectCode;
  } else {
    // An index inside the list sends its code, cut to one byte; an index past the list's end is
    // sent unchanged as the effect byte.
    bank[b::kEffect] = light.mode < effectCodes.size() ? static_cast<uint8_t>(effectCodes[light.mode]) : light.mode;
  }
  bank[b::kBrightness] = light.brightness;
  // Inverted and clamped: speed 1 goes as 3, speed 4 as 0, and any speed above 4 also as 0.
  bank[b::kSpeed] = static_cast<uint8_t>(kMaxSpeed - std::min(light.speed, kMaxSpeed));
  bank[b::kDirection] = light.direction;
  bank[b::kMulticolor] = light.multicolor;
  bank[b::kRed] = light.red;
  bank[b::kGreen] = light.green;
  bank[b::kBlue] = light.blue;
  bank[b::kLedMode] = light.zzccLedMode;
  // Each option word goes as its low byte only.
  bank[b::kWFlag] = static_cast<uint8_t>(settings[KeyboardSettings::kWFlag]);
  bank[b::kKey6Flag] = static_cast<uint8_t>(settings[KeyboardSettings::kKey6Flag]);
  bank[b::kWinFlag] = static_cast<uint8_t>(settings[KeyboardSettings::kWinFlag]);
  bank[b::kPollingRate] = static_cast<uint8_t>(settings[KeyboardSettings::kPollingRate]);
  bank[b::kCustomGroup] = light.customGroup;
  return bank;
}

KeyboardBankReading ParseKeyboardBank(std::span<const uint8_t, kKeyboardBankSize> bank, uint8_t activeBank,
                                      std::span<const int32_t> effectCodes) {
  namespace b = keyboard_bank;
  KeyboardBankReading reading;
  reading.activeBank = activeBank;
  const uint8_t code = bank[b::kEffect];
  // The host-driven code leaves effect empty, so ApplyTo keeps the target's current mode.
  if (code != kHostDrivenEffectCode) {
    const auto found = std::find(effectCodes.begin(), effectCodes.end(), int32_t{code});
    // The first index holding the code wins when codes repeat; an unknown code becomes the index
    // itself.
    reading.effect = found != effectCodes.end() ? static_cast<uint8_t>(found - effectCodes.begin()) : code;
  }
  reading.light.brightness = bank[b::kBrightness];
  // A speed byte above 4 would wrap to a huge speed: the slowest is read instead.
  reading.light.speed = static_cast<uint8_t>(kMaxSpeed - std::min(bank[b::kSpeed], kMaxSpeed));
  reading.light.direction = bank[b::kDirection];
  reading.light.multicolor = bank[b::kMulticolor];
  reading.light.red = bank[b::kRed];
  reading.light.green = bank[b::kGreen];
  reading.light.blue = bank[b::kBlue];
  reading.light.zzccLedMode = bank[b::kLedMode];
  reading.light.customGroup = bank[b::kCustomGroup];
  reading.wFlag = bank[b::kWFlag];
  reading.key6Flag = bank[b::kKey6Flag];
  reading.winFlag = bank[b::kWinFlag];
  return reading;
}

void KeyboardBankReading::ApplyTo(LightInfo& target) const {
  // Every other light field is overwritten from the bank, whatever the effect.
  if (effect) target.mode = *effect;
  target.brightness = light.brightness;
  target.speed = light.speed;
  target.direction = light.direction;
  target.multicolor = light.multicolor;
  target.red = light.red;
  target.green = light.green;
  target.blue = light.blue;
  target.zzccLedMode = light.zzccLedMode;
  target.customGroup = light.customGroup;
}

// Only these three options are set; polling rate and the rest of target are left as they were.
void KeyboardBankReading::ApplyTo(KeyboardSettings& target) const {
  target[KeyboardSettings::kWFlag] = wFlag;
  target[KeyboardSettings::kKey6Flag] = key6Flag;
  target[KeyboardSettings::kWinFlag] = winFlag;
}

}  // namespace tr40
