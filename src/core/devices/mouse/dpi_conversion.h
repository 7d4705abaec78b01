#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/profiles/profile_types.h"

namespace tr40 {

// Sensors whose DPI conversion differs from the generic step-and-base rule.
namespace sensor {
inline constexpr uint16_t k3395 = 0x3395;
inline constexpr uint16_t k8925 = 0x8925;
inline constexpr uint16_t k3104 = 0x3104;
inline constexpr uint16_t k0070 = 0x0070;
inline constexpr uint16_t k3325 = 0x3325;
}  // namespace sensor

// What the device header says about the sensor: its id and the numbers the
// DPI conversions need.
struct SensorInfo {
  uint16_t sensorId = 0;
  uint8_t dpiStep = 0;           // generic and 0x3325 conversions
  uint16_t dpiBase = 0;          // generic and 0x3325 conversions
  uint16_t sliderCount3104 = 0;  // slider range of sensor 0x3104
  bool operator==(const SensorInfo&) const = default;
};

inline constexpr size_t kDeviceHeaderBytes = 34;

// Bytes 9-10 sensor id, 11 DPI step, 12-13 slider count, 14-15 DPI base
// (16-bit values little-endian).
SensorInfo SensorInfoFromHeader(std::span<const uint8_t, kDeviceHeaderBytes> header);

// The DPI that a stage's code (slider position) stands for.
int32_t DpiFromCode(const SensorInfo& sensor, int32_t code);

// The code (slider position) for a DPI. The result is not limited to the
// slider range; the slider clamps it.
int32_t CodeFromDpi(const SensorInfo& sensor, int32_t dpi);

inline constexpr int32_t kMinTypedDpi = 10;
inline constexpr int32_t kMaxTypedDpi = 45000;

// A DPI typed into a stage's edit is limited to 10..45000 before conversion.
int32_t LimitTypedDpi(int32_t dpi);

struct DpiSliderRange {
  int32_t min = 0;
  int32_t max = 0;
  bool operator==(const DpiSliderRange&) const = default;
};

// The slider range a sensor fixes, or nothing when the skin's range stays.
std::optional<DpiSliderRange> SliderRange(const SensorInfo& sensor);

// Stores a code in a stage the way the sensor's firmware reads it: sensor
// 0x8925 takes an 8-bit code in both bytes 2 and 3 (X and Y), the others a
// 16-bit code little-endian in bytes 2-3. Bytes 4-5 are left alone.
void StoreCode(DpiStage& stage, uint16_t sensorId, uint16_t code);

// The code a stage holds (sensor 0x8925: byte 2 alone).
uint16_t StoredCode(const DpiStage& stage, uint16_t sensorId);

}  // namespace tr40
