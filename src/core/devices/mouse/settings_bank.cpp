/*
 * Converts between a mouse profile and the 87-byte settings bank the device stores.
 * BuildSettingsBank packs several things into a zeroed image: the light state, the low bytes of
 * the settings words, the current DPI stage and up to seven DPI stage records. ParseSettingsBank
 * normalises a bank read back into a kept copy and unpacks its fields into a BankReading. That
 * reading's two ApplyTo methods then write the fields into the light state and the settings. The
 * two functions translate the logo mode (2 ↔ 4) and the reversed speed in opposite directions.
 */
#include "core/devices/mouse/settings_bank.h"

#include <algorithm>

namespace tr40 {
namespace {

// Bank byte positions.
constexpr size_t kActiveBank = 0;
// The effect byte is both the logo LED mode and the device's effect code; kEffectAgain carries a
// second copy of the same value.
constexpr size_t kEffect = 1;
constexpr size_t kBrightness = 2;
constexpr size_t kSpeed = 3;  // stored as 4 − speed
constexpr size_t kDirection = 4;
constexpr size_t kMulticolor = 5;
constexpr size_t kRed = 6;
constexpr size_t kGreen = 7;
constexpr size_t kBlue = 8;
// Zero in a built bank because the image starts zeroed, and forced to zero again when a bank is
// parsed.
constexpr size_t kCleared = 9;
constexpr size_t kPollingRate = 11;
constexpr size_t kCurrentStage = 12;
// The sleep fields start right after the seventh DPI stage record, which ends at byte 76 (14 + 9 ×
// 7 − 1).
constexpr size_t kBleSleep1 = 77;
constexpr size_t kBleSleep2 = 78;
constexpr size_t kDeviceSleep1 = 79;
constexpr size_t kDeviceSleep2 = 80;
constexpr size_t kDebounce = 81;
constexpr size_t kSilentAltitude = 82;
constexpr size_t kLinearCalibration = 83;
constexpr size_t kRipple = 84;
constexpr size_t kEffectAgain = 86;

// The firmware numbers the logo LED mode that the page calls 2 as 4.
constexpr uint8_t kLogoModePage = 2;
constexpr uint8_t kLogoModeDevice = 4;

// Speed is kept reversed in the bank. The difference is taken as a byte,
// so a speed or a bank value above 4 wraps (5 ↔ 255) and still round-trips.
constexpr uint8_t kSpeedTop = 4;
// Speed 1 is stored as 3 and 3 reads back as 1; speed 0 is stored as 4.
uint8_t ReverseSpeed(uint8_t value) { return static_cast<uint8_t>(kSpeedTop - value); }

// Keeps only the low byte, so a word 0x0123 goes as 0x23 and a setting above 255 does not come
// back unchanged.
uint8_t Low(uint16_t word) { return static_cast<uint8_t>(word); }

}  // namespace

SettingsBank BuildSettingsBank(const LightInfo& light, const MouseSettings& settings, uint8_t currentStage,
                               const std::vector<DpiStage>& stages, uint8_t activeBank) {
  // Value-initialised, so every byte not set below, such as 10, 13, 85 and any unused stage slot,
  // is 0.
  SettingsBank bank{};
  bank[kActiveBank] = activeBank;
  const uint16_t logoWord = settings[MouseSettings::kLogoLedMode];
  // Only a page mode of exactly 2 is renumbered: 2 is sent as 4, while 3 goes as its low byte 3.
  const uint8_t logoMode = logoWord == kLogoModePage ? kLogoModeDevice : Low(logoWord);
  bank[kEffect] = logoMode;
  bank[kEffectAgain] = logoMode;
  bank[kBrightness] = light.brightness;
  bank[kSpeed] = ReverseSpeed(light.speed);
  bank[kDirection] = light.direction;
  bank[kMulticolor] = light.multicolor;
  bank[kRed] = light.red;
  bank[kGreen] = light.green;
  bank[kBlue] = light.blue;
  bank[kPollingRate] = Low(settings[MouseSettings::kPollingRate]);
  bank[kCurrentStage] = currentStage;
  // More than seven stages are cut to seven; fewer leave the remaining stage slots zero.
  const size_t stageCount = std::min(stages.size(), kBankDpiStages);
  for (size_t i = 0; i < stageCount; ++i) {
    const auto bytes = stages[i].Bytes();
    // Stage i goes at 14 + 9 × i, e.g. stage 2 at bytes 32..40; the cast keeps the iterator
    // arithmetic signed.
    std::copy(bytes.begin(), bytes.end(), bank.begin() + static_cast<ptrdiff_t>(kBankFirstStage + kBankStageSize * i));
  }
  bank[kBleSleep1] = Low(settings[MouseSettings::kBleSleep1]);
  bank[kBleSleep2] = Low(settings[MouseSettings::kBleSleep2]);
  bank[kDeviceSleep1] = Low(settings[MouseSettings::kDeviceSleep1]);
  bank[kDeviceSleep2] = Low(settings[MouseSettings::kDeviceSleep2]);
  bank[kDebounce] = Low(settings[MouseSettings::kKeyDebounceTime]);
  bank[kSilentAltitude] = Low(settings[MouseSettings::kSilentAltitude]);
  bank[kLinearCalibration] = Low(settings[MouseSettings::kLinearCalibration]);
  bank[kRipple] = Low(settings[MouseSettings::kRipple]);
  return bank;
}

BankReading ParseSettingsBank(std::span<const uint8_t, kSettingsBankSize> bank, uint8_t activeBank,
                              std::span<const int32_t> effectCodes) {
  BankReading r;
  // The normalising edits below act on this copy in r.bank, which is what the device object keeps;
  // the span passed in is not changed.
  std::copy(bank.begin(), bank.end(), r.bank.begin());
  SettingsBank& b = r.bank;
  // Byte 0 becomes the active bank number the caller passes in, not the byte inside the bank.
  b[kActiveBank] = activeBank;
  if (b[kEffect] == kLogoModeDevice) b[kEffect] = kLogoModePage;
  // logoLedMode is taken after the 4 → 2 renumbering but before the effect byte is turned into a
  // list position.
  r.logoLedMode = b[kEffect];
  b[kEffectAgain] = b[kEffect];
  // The same byte is also the device's effect code; the light editor wants
  // the effect's position in its list. An unknown code is kept as it is.
  const auto found = std::find(effectCodes.begin(), effectCodes.end(), int32_t{b[kEffect]});
  // The search uses the byte after the 4 → 2 renumbering, so a device byte 4 is looked up as code
  // 2.
  if (found != effectCodes.end()) b[kEffect] = static_cast<uint8_t>(found - effectCodes.begin());
  b[kCleared] = 0;

  r.activeBank = activeBank;
  r.currentStage = b[kCurrentStage];
  r.effectIndex = b[kEffect];
  r.brightness = b[kBrightness];
  r.speed = ReverseSpeed(b[kSpeed]);
  r.multicolor = b[kMulticolor];
  r.red = b[kRed];
  r.green = b[kGreen];
  r.blue = b[kBlue];

  r.pollingRate = b[kPollingRate];
  r.bleSleep1 = b[kBleSleep1];
  r.bleSleep2 = b[kBleSleep2];
  r.deviceSleep1 = b[kDeviceSleep1];
  r.deviceSleep2 = b[kDeviceSleep2];
  r.keyDebounceTime = b[kDebounce];
  r.linearCalibration = b[kLinearCalibration];
  r.ripple = b[kRipple];
  return r;
}

void BankReading::ApplyTo(LightInfo& light) const {
  // mode receives the effect's list position, or the raw code when it was not in the list, not the
  // logo mode.
  light.mode = effectIndex;
  light.brightness = brightness;
  light.speed = speed;
  light.multicolor = multicolor;
  light.red = red;
  light.green = green;
  light.blue = blue;
}

void BankReading::ApplyTo(MouseSettings& settings) const {
  settings[MouseSettings::kPollingRate] = pollingRate;
  settings[MouseSettings::kBleSleep1] = bleSleep1;
  settings[MouseSettings::kBleSleep2] = bleSleep2;
  settings[MouseSettings::kDeviceSleep1] = deviceSleep1;
  settings[MouseSettings::kDeviceSleep2] = deviceSleep2;
  settings[MouseSettings::kKeyDebounceTime] = keyDebounceTime;
  settings[MouseSettings::kLinearCalibration] = linearCalibration;
  settings[MouseSettings::kRipple] = ripple;
  // The logo mode as renumbered at parse time, so a device value 4 arrives here as 2.
  settings[MouseSettings::kLogoLedMode] = logoLedMode;
}

}  // namespace tr40
