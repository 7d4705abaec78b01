#include "core/devices/mouse/dpi_conversion.h"

#include <algorithm>

namespace tr40 {
namespace {

uint16_t Le16(std::span<const uint8_t, kDeviceHeaderBytes> header, size_t at) {
  return static_cast<uint16_t>(header[at] | header[at + 1] << 8);
}

// Sensor 0x8925 runs in 50-DPI steps up to code 99 (5000 DPI), in 100-DPI
// steps from code 100 (5100 DPI).
constexpr int32_t k8925FineCodes = 100;
constexpr int32_t k8925FineTopDpi = 5000;

// Sensor 0x3325 runs in header steps up to code 48, then in 200-DPI steps.
constexpr int32_t k3325FineCodes = 48;
constexpr int32_t k3325CoarseStep = 200;
constexpr int32_t k3325TurnDpi = 5000;

// Sensor 0x3104: 200 and 400 DPI, 50-DPI steps from code 2 to code 52,
// 100-DPI steps from code 53 on, capped at 8000.
constexpr int32_t k3104MaxDpi = 8000;
// Sensor 0x0070 takes the DPI nearly as its code; odd codes above 30000 round up.
constexpr int32_t k0070FineTop = 30000;
constexpr int32_t k0070MaxDpi = 45000;

// A header with DPI step 0 cannot be inverted; code 0 keeps the slider at
// its start instead of dividing by zero.
int32_t StepsAboveBase(int32_t dpi, int32_t base, int32_t step) { return step == 0 ? 0 : (dpi - base) / step; }

}  // namespace

SensorInfo SensorInfoFromHeader(std::span<const uint8_t, kDeviceHeaderBytes> header) {
  SensorInfo info;
  info.sensorId = Le16(header, 9);
  info.dpiStep = header[11];
  info.sliderCount3104 = Le16(header, 12);
  info.dpiBase = Le16(header, 14);
  return info;
}

int32_t DpiFromCode(const SensorInfo& sensor, int32_t code) {
  const int32_t step = sensor.dpiStep;
  const int32_t base = sensor.dpiBase;
  switch (sensor.sensorId) {
    case sensor::k3395:
      return 50 + 50 * code;
    case sensor::k8925:
      return code < k8925FineCodes ? 50 + 50 * code : 100 * code - 4900;
    case sensor::k3104: {
      if (code == 0) return 200;
      if (code == 1) return 400;
      if (code >= 2 && code <= 52) return 400 + 50 * (code - 2);
      return std::min(3000 + 100 * (code - 54), k3104MaxDpi);
    }
    case sensor::k0070: {
      const int32_t dpi = code <= k0070FineTop || code % 2 == 0 ? code + 10 : code + 11;
      return std::min(dpi, k0070MaxDpi);
    }
    case sensor::k3325:
      if (code <= k3325FineCodes) return step * code + base;
      return step * k3325FineCodes + k3325CoarseStep * (code - k3325FineCodes) + base;
    default:
      return step * code + base;
  }
}

int32_t CodeFromDpi(const SensorInfo& sensor, int32_t dpi) {
  const int32_t step = sensor.dpiStep;
  const int32_t base = sensor.dpiBase;
  switch (sensor.sensorId) {
    case sensor::k3395:
      return (dpi - 50) / 50;
    case sensor::k8925:
      if (dpi > k8925FineTopDpi) return (dpi / 2 - 50) / 50 + 50;
      return (dpi - 50) / 50;
    case sensor::k3104:
      if (dpi <= 350) return 0;
      if (dpi <= 449) return 1;
      if (dpi <= 2600) return (dpi - 400) / 50 + 2;
      return (dpi - 3000) / 100 + 54;
    case sensor::k0070:
      // Typed values are limited to 45000, so the odd rule covers all above 30000.
      if (dpi <= k0070FineTop || dpi % 2 == 0) return dpi - 10;
      return dpi - 9;
    case sensor::k3325:
      if (dpi > k3325TurnDpi) return (dpi - base - k3325TurnDpi) / k3325CoarseStep + k3325FineCodes;
      return StepsAboveBase(dpi, base, step);
    default:
      return StepsAboveBase(dpi, base, step);
  }
}

int32_t LimitTypedDpi(int32_t dpi) { return std::clamp(dpi, kMinTypedDpi, kMaxTypedDpi); }

std::optional<DpiSliderRange> SliderRange(const SensorInfo& sensor) {
  switch (sensor.sensorId) {
    case sensor::k3395:
      return DpiSliderRange{0, 519};
    case sensor::k8925:
      return DpiSliderRange{0, 149};
    // The header counts ten positions the slider does not offer; a count
    // below ten would invert the range, so it collapses to 0..0.
    case sensor::k3104:
      return DpiSliderRange{0, std::max(int32_t{sensor.sliderCount3104} - 10, 0)};
    case sensor::k0070:
      return DpiSliderRange{0, k0070MaxDpi};
    default:
      return std::nullopt;
  }
}

void StoreCode(DpiStage& stage, uint16_t sensorId, uint16_t code) {
  if (sensorId == sensor::k8925) {
    const uint16_t code8 = code & 0xFF;
    stage.dpiX = static_cast<uint16_t>(code8 | code8 << 8);
    return;
  }
  stage.dpiX = code;
}

uint16_t StoredCode(const DpiStage& stage, uint16_t sensorId) {
  if (sensorId == sensor::k8925) return stage.dpiX & 0xFF;
  return stage.dpiX;
}

}  // namespace tr40
