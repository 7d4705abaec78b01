#pragma once

#include <array>
#include <cstdint>

namespace tr40 {

// A button's function: kind, parameter 1, parameter 2. Stored in profile
// files as kind << 16 | parameter1 << 8 | parameter2.
struct KeyFunction {
  uint8_t kind = 0;
  uint8_t param1 = 0;
  uint8_t param2 = 0;

  uint32_t Packed() const { return uint32_t{kind} << 16 | uint32_t{param1} << 8 | param2; }
  static KeyFunction FromPacked(uint32_t value) {
    return KeyFunction{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value)};
  }
  bool operator==(const KeyFunction&) const = default;
};

// A key's current function and its default, each with the key's index.
struct KeyAssignment {
  struct Half {
    uint16_t keyIndex = 0;
    KeyFunction function;
    bool operator==(const Half&) const = default;
  };
  Half current;
  Half defaults;
  bool operator==(const KeyAssignment&) const = default;
};

// The light settings of a profile ("LightInfo"); the first eight bytes are
// also the device's light state.
struct LightInfo {
  uint8_t mode = 0;        // "SelectItem": effect index
  uint8_t brightness = 0;  // "Light", level 0..4
  uint8_t speed = 0;       // "Speed", level 0..4
  uint8_t direction = 0;   // "Fx"
  uint8_t multicolor = 0;  // "MultiColor": 1 = colour cycling
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t reserved8 = 0;
  uint8_t reserved9 = 0;
  uint8_t present = 0;      // entry present (light list results only)
  uint8_t zzccLedMode = 0;  // "ZZCCLedMode"
  uint8_t customGroup = 0;  // "CustomGroup"
  uint8_t oldLedMode = 0;   // "OldLedmode"
  bool operator==(const LightInfo&) const = default;
};

// One DPI stage as the settings bank carries it.
struct DpiStage {
  uint8_t enabled = 0;
  uint8_t xySeparate = 0;
  uint16_t dpiX = 0;  // the DPI code (slider position), not a DPI number
  uint16_t dpiY = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  std::array<uint8_t, 9> Bytes() const {
    return {enabled, xySeparate, static_cast<uint8_t>(dpiX), static_cast<uint8_t>(dpiX >> 8),
            static_cast<uint8_t>(dpiY), static_cast<uint8_t>(dpiY >> 8), red, green, blue};
  }
  static DpiStage FromBytes(const uint8_t* b) {
    return DpiStage{b[0], b[1], static_cast<uint16_t>(b[2] | b[3] << 8), static_cast<uint16_t>(b[4] | b[5] << 8),
                    b[6], b[7], b[8]};
  }
  bool operator==(const DpiStage&) const = default;
};

// The mouse's sixteen settings words ("SystemStages" and "ReportStages").
struct MouseSettings {
  enum Word : size_t {
    kDoubleClickTime = 0,
    kMouseSpeed = 1,
    kPointerPrecision = 2,
    kScrollPage = 3,
    kWheelScrollLines = 4,
    kPollingRate = 5,  // "ReportStages"."StageActive"
    kSilentAltitude = 6,
    kLinearCalibration = 7,
    kRipple = 8,
    kUnused9 = 9,
    kBleSleep1 = 10,
    kBleSleep2 = 11,
    kDeviceSleep1 = 12,
    kDeviceSleep2 = 13,
    kKeyDebounceTime = 14,
    kLogoLedMode = 15,
  };
  std::array<uint16_t, 16> words{};

  uint16_t& operator[](Word w) { return words[w]; }
  uint16_t operator[](Word w) const { return words[w]; }
  bool operator==(const MouseSettings&) const = default;
};

// One step of a custom light effect (".light" files).
struct LightEffectStep {
  uint8_t mode = 0;
  uint8_t brightness = 0;
  uint8_t speed = 0;
  uint8_t direction = 0;
  uint8_t multicolor = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  int32_t time = 0;  // "Time", milliseconds the step lasts
  int32_t cycle = 0;  // "Cyle"
  bool operator==(const LightEffectStep&) const = default;
};

// The keyboard's music-reactive light settings ("AudioLightInfo").
struct AudioLightInfo {
  std::array<uint8_t, 9> bytes{};
  bool operator==(const AudioLightInfo&) const = default;
};

}  // namespace tr40
