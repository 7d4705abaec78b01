#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/devices/mouse/dpi_conversion.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

inline constexpr uint8_t kHeaderInitialisedMarker = 22;
inline constexpr size_t kMacroCapacityUnit = 128;

// The mouse's 34-byte device header, kept whole because it is written back
// as read apart from the initialisation marker.
struct DeviceHeader {
  std::array<uint8_t, kDeviceHeaderBytes> bytes{};

  bool MagicOk() const { return bytes[0] == 0xAA && bytes[1] == 0x55; }
  uint8_t SlotCount() const { return bytes[5]; }
  size_t MacroCapacity() const { return size_t{bytes[6]} * kMacroCapacityUnit; }
  uint8_t InitMarker() const { return bytes[7]; }
  bool Initialised() const { return bytes[7] == kHeaderInitialisedMarker; }
  // A new device answers with the magic and marker 0; any other header
  // without the marker is not one we may initialise on our own.
  bool IsNewDevice() const { return MagicOk() && bytes[7] == 0; }
  void MarkInitialised() { bytes[7] = kHeaderInitialisedMarker; }
  SensorInfo Sensor() const { return SensorInfoFromHeader(bytes); }
  bool operator==(const DeviceHeader&) const = default;
};

inline constexpr size_t kSettingsBankSize = 87;
inline constexpr size_t kSettingsBankStride = 128;  // bank n lies at n × 128
inline constexpr size_t kBankDpiStages = 7;
inline constexpr size_t kBankFirstStage = 14;
inline constexpr size_t kBankStageSize = 9;

using SettingsBank = std::array<uint8_t, kSettingsBankSize>;

// The bank image sent for a profile. Every 16-bit word goes as its low byte;
// a logo LED mode of 2 goes as 4, which is how the firmware numbers it.
SettingsBank BuildSettingsBank(const LightInfo& light, const MouseSettings& settings, uint8_t currentStage,
                               const std::vector<DpiStage>& stages, uint8_t activeBank);

// What a bank read from the device gives back to the page and the profile.
struct BankReading {
  SettingsBank bank{};  // normalised copy the device object keeps

  uint8_t activeBank = 0;
  uint8_t currentStage = 0;

  // Light mirror. Direction is not read back; it keeps the page's value.
  uint8_t effectIndex = 0;
  uint8_t brightness = 0;
  uint8_t speed = 0;
  uint8_t multicolor = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  // Settings words read back. Lift-off distance and the DPI stages are not:
  // the profile's values stay.
  uint16_t logoLedMode = 0;
  uint16_t pollingRate = 0;
  uint16_t bleSleep1 = 0;
  uint16_t bleSleep2 = 0;
  uint16_t deviceSleep1 = 0;
  uint16_t deviceSleep2 = 0;
  uint16_t keyDebounceTime = 0;
  uint16_t linearCalibration = 0;
  uint16_t ripple = 0;

  // Writes the light fields read back into light; direction and the rest stay.
  void ApplyTo(LightInfo& light) const;
  // Writes the words read back into settings; the others stay.
  void ApplyTo(MouseSettings& settings) const;
};

// Normalises a bank read from the device. effectCodes is the device's
// built-in effect code list, in the order of its effect names.
BankReading ParseSettingsBank(std::span<const uint8_t, kSettingsBankSize> bank, uint8_t activeBank,
                              std::span<const int32_t> effectCodes);

}  // namespace tr40
