/*
 * Checks the conversions between a sensor's DPI codes and DPI values, the clamp on typed values,
 * the slider range per sensor, the sensor fields read from the device header, and how an X code is
 * packed into a stage's bytes. Each table-driven test runs every case through one function and
 * prints the sensor id in hex and the input on failure. Typed values always go through
 * LimitTypedDpi before CodeFromDpi.
 */
#include "core/devices/mouse/dpi_conversion.h"

#include <gtest/gtest.h>

#include <array>

namespace tr40 {
namespace {

// Builds a SensorInfo in field order id, step, base, slider count. The named sensors are given
// zero step and base, so their expected values cannot come from these fields.
SensorInfo Sensor(uint16_t id, uint8_t step = 0, uint16_t base = 0, uint16_t sliderCount = 0) {
  return SensorInfo{id, step, base, sliderCount};
}

struct CodeCase {
  SensorInfo sensor;
  int32_t code;
  int32_t dpi;
};

TEST(DpiConversionTest, CodeShowsDpiPerSensor) {
  // The expected values fit these patterns. k3395 is 50 + 50 × code (31 → 1600). k8925 steps by 50
  // up to code 99 = 5000, then by 100 (149 → 10000). k3104 repeats 400 for codes 1–2 and 2900 for
  // 52–53, steps by 50 from 3 = 450 and by 100 from 54 = 3000, and stops at 8000 from code 104.
  // k0070 is code + 10 up to 30010, then even values up to 45000. A given step and base give base
  // + step × code, k3325 doubling its step above 48 (60 → 5200 + 11 × 200 = 7400).
  const CodeCase cases[] = {
      {Sensor(sensor::k3395), 0, 50},
      {Sensor(sensor::k3395), 31, 1600},
      {Sensor(sensor::k3395), 519, 26000},
      {Sensor(sensor::k8925), 0, 50},
      {Sensor(sensor::k8925), 99, 5000},
      {Sensor(sensor::k8925), 100, 5100},
      {Sensor(sensor::k8925), 149, 10000},
      {Sensor(sensor::k3104), 0, 200},
      {Sensor(sensor::k3104), 1, 400},
      {Sensor(sensor::k3104), 2, 400},
      {Sensor(sensor::k3104), 3, 450},
      {Sensor(sensor::k3104), 51, 2850},
      {Sensor(sensor::k3104), 52, 2900},
      {Sensor(sensor::k3104), 53, 2900},
      {Sensor(sensor::k3104), 54, 3000},
      {Sensor(sensor::k3104), 104, 8000},
      {Sensor(sensor::k3104), 105, 8000},
      {Sensor(sensor::k3104), 149, 8000},
      {Sensor(sensor::k0070), 0, 10},
      {Sensor(sensor::k0070), 30000, 30010},
      {Sensor(sensor::k0070), 30001, 30012},
      {Sensor(sensor::k0070), 30002, 30012},
      {Sensor(sensor::k0070), 44989, 45000},
      {Sensor(sensor::k0070), 44990, 45000},
      {Sensor(sensor::k0070), 45000, 45000},
      {Sensor(sensor::k3325, 100, 200), 0, 200},
      {Sensor(sensor::k3325, 100, 200), 48, 5000},
      {Sensor(sensor::k3325, 100, 200), 49, 5200},
      {Sensor(sensor::k3325, 100, 200), 60, 7400},
      {Sensor(0x1234, 50, 100), 0, 100},
      {Sensor(0x1234, 50, 100), 3, 250},
      {Sensor(0x1234, 0, 400), 7, 400},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(DpiFromCode(c.sensor, c.code), c.dpi) << std::hex << c.sensor.sensorId << std::dec << " code " << c.code;
  }
}

struct TypedCase {
  SensorInfo sensor;
  int32_t typed;
  int32_t code;
};

TEST(DpiConversionTest, TypedDpiGivesCodePerSensor) {
  // Results round toward zero. On k3395, 1649 gives (1649 − 50) / 50 = 31.98 → 31, and 5 is first
  // raised to 10, giving (10 − 50) / 50 = −0.8 → 0. On sensor 0x1234, 10 gives (10 − 100) / 50 =
  // −1.8 → −1, a negative code that CodeFromDpi returns unclamped.
  const TypedCase cases[] = {
      {Sensor(sensor::k3395), 1600, 31},
      {Sensor(sensor::k3395), 1649, 31},
      {Sensor(sensor::k3395), 5, 0},  // limited to 10 first
      {Sensor(sensor::k3395), 26000, 519},
      {Sensor(sensor::k8925), 5000, 99},
      {Sensor(sensor::k8925), 5001, 99},
      {Sensor(sensor::k8925), 5099, 99},
      {Sensor(sensor::k8925), 5100, 100},
      {Sensor(sensor::k8925), 10000, 149},
      {Sensor(sensor::k3104), 5, 0},
      {Sensor(sensor::k3104), 350, 0},
      {Sensor(sensor::k3104), 351, 1},
      {Sensor(sensor::k3104), 449, 1},
      {Sensor(sensor::k3104), 450, 3},
      {Sensor(sensor::k3104), 2600, 46},
      {Sensor(sensor::k3104), 2700, 51},  // rounds toward zero from -3 + 54
      {Sensor(sensor::k3104), 3000, 54},
      {Sensor(sensor::k3104), 8000, 104},
      {Sensor(sensor::k0070), 5, 0},
      {Sensor(sensor::k0070), 30000, 29990},
      {Sensor(sensor::k0070), 30001, 29992},
      {Sensor(sensor::k0070), 30012, 30002},
      {Sensor(sensor::k0070), 45000, 44990},
      {Sensor(sensor::k0070), 99999, 44990},  // limited to 45000 first
      {Sensor(sensor::k3325, 100, 200), 5000, 48},
      {Sensor(sensor::k3325, 100, 200), 5200, 48},  // the two directions disagree above code 48
      {Sensor(sensor::k3325, 100, 200), 5400, 49},
      {Sensor(sensor::k3325, 0, 200), 1000, 0},
      {Sensor(0x1234, 50, 100), 250, 3},
      {Sensor(0x1234, 50, 100), 299, 3},
      {Sensor(0x1234, 50, 100), 10, -1},  // below the base; the slider clamps it
      {Sensor(0x1234, 0, 100), 1000, 0},  // a header without a step must not divide by zero
  };
  for (const TypedCase& c : cases) {
    EXPECT_EQ(CodeFromDpi(c.sensor, LimitTypedDpi(c.typed)), c.code)
        << std::hex << c.sensor.sensorId << std::dec << " typed " << c.typed;
  }
}

TEST(DpiConversionTest, TypedDpiIsLimitedToTenThrough45000) {
  // The limit is inclusive at both ends: anything below 10, zero and negatives included, becomes
  // 10, and anything above 45000 becomes 45000.
  const std::array<std::array<int32_t, 2>, 6> cases = {
      {{-5, 10}, {0, 10}, {10, 10}, {800, 800}, {45000, 45000}, {45001, 45000}}};
  for (const auto& [typed, limited] : cases) EXPECT_EQ(LimitTypedDpi(typed), limited) << typed;
}

// k3104 takes its top from the slider count field, where 160 gives 150 and 4 gives 0, while k3325
// and unknown sensors give nullopt so the range is left to the skin.
TEST(DpiConversionTest, FourSensorsFixTheSliderRangeOthersKeepTheSkins) {
  EXPECT_EQ(SliderRange(Sensor(sensor::k3395)), (DpiSliderRange{0, 519}));
  EXPECT_EQ(SliderRange(Sensor(sensor::k8925)), (DpiSliderRange{0, 149}));
  EXPECT_EQ(SliderRange(Sensor(sensor::k3104, 0, 0, 160)), (DpiSliderRange{0, 150}));
  EXPECT_EQ(SliderRange(Sensor(sensor::k3104, 0, 0, 4)), (DpiSliderRange{0, 0}));
  EXPECT_EQ(SliderRange(Sensor(sensor::k0070)), (DpiSliderRange{0, 45000}));
  EXPECT_EQ(SliderRange(Sensor(sensor::k3325, 100, 200)), std::nullopt);
  EXPECT_EQ(SliderRange(Sensor(0x1234, 50, 100)), std::nullopt);
}

TEST(DpiConversionTest, HeaderGivesSensorFieldsLittleEndian) {
  // Header bytes 9–10 hold the sensor id, byte 11 the step, bytes 12–13 the slider count and bytes
  // 14–15 the base, each 16-bit field low byte first: 0xA0, 0x01 gives 416 and 0x90, 0x01 gives
  // 400.
  std::array<uint8_t, kDeviceHeaderBytes> header{};
  header[9] = 0x25;
  header[10] = 0x89;
  header[11] = 50;
  header[12] = 0xA0;
  header[13] = 0x01;
  header[14] = 0x90;
  header[15] = 0x01;
  EXPECT_EQ(SensorInfoFromHeader(header), (SensorInfo{0x8925, 50, 400, 416}));
}

struct StoreCase {
  uint16_t sensorId;
  uint16_t code;
  uint8_t byte2;
  uint8_t byte3;
  uint16_t readBack;
};

TEST(DpiConversionTest, CodeIsStoredInStageBytesTwoAndThree) {
  // On k8925 the low byte goes into both byte 2 and byte 3, so 0x0105 reads back as 5. The other
  // sensors get the code low byte first, so 519 = 0x0207 gives 0x07, 0x02 and 44990 = 0xAFBE gives
  // 0xBE, 0xAF.
  const StoreCase cases[] = {
      {sensor::k8925, 100, 100, 100, 100},
      {sensor::k8925, 149, 149, 149, 149},
      {sensor::k8925, 0x0105, 0x05, 0x05, 0x05},  // only eight bits travel
      {sensor::k3395, 519, 0x07, 0x02, 519},
      {sensor::k0070, 44990, 0xBE, 0xAF, 44990},
      {0x1234, 7, 7, 0, 7},
  };
  for (const StoreCase& c : cases) {
    // The stage starts with X at 0xFFFF and distinct other fields, so a stray write to Y or to the
    // separate-XY flag would show.
    DpiStage stage{1, 1, 0xFFFF, 0x1234, 9, 8, 7};
    StoreCode(stage, c.sensorId, c.code);
    const auto bytes = stage.Bytes();
    EXPECT_EQ(bytes[2], c.byte2) << std::hex << c.sensorId << " " << c.code;
    EXPECT_EQ(bytes[3], c.byte3) << std::hex << c.sensorId << " " << c.code;
    EXPECT_EQ(stage.dpiY, 0x1234) << "the Y code travels unchanged";
    EXPECT_EQ(stage.xySeparate, 1);
    EXPECT_EQ(StoredCode(stage, c.sensorId), c.readBack) << std::hex << c.sensorId << " " << c.code;
  }
}

TEST(DpiConversionTest, Sensor8925ReadsByteTwoAloneFromADeviceStage) {
  // On k8925 only byte 2 counts even when byte 3 differs, while k3395 reads both bytes: 120 + 37 ×
  // 256 = 9592.
  const uint8_t bytes[9] = {1, 0, 120, 37, 0, 0, 0, 0, 0};
  EXPECT_EQ(StoredCode(DpiStage::FromBytes(bytes), sensor::k8925), 120);
  EXPECT_EQ(StoredCode(DpiStage::FromBytes(bytes), sensor::k3395), 120 + 37 * 256);
}

}  // namespace
}  // namespace tr40
