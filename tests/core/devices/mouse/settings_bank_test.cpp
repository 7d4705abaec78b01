/*
 * Checks the settings bank, the fixed-size block of light, option and DPI stage bytes exchanged
 * with the mouse. BuildSettingsBank packs a light, a MouseSettings, the current stage, up to seven
 * DPI stages and the active bank into it. ParseSettingsBank reads a bank into a BankReading, whose
 * ApplyTo copies the mouse's values into a light or settings and keeps fields the bank does not
 * carry. DeviceHeader reads the magic, layout marker, slot count and macro capacity.
 */
#include "core/devices/mouse/settings_bank.h"

#include <gtest/gtest.h>

#include <vector>

namespace tr40 {
namespace {

// Mode is set to 9 so a parse that replaces the mode shows.
LightInfo Light(uint8_t brightness, uint8_t speed, uint8_t direction, uint8_t multicolor, uint8_t r, uint8_t g,
                uint8_t b) {
  LightInfo light;
  light.mode = 9;
  light.brightness = brightness;
  light.speed = speed;
  light.direction = direction;
  light.multicolor = multicolor;
  light.red = r;
  light.green = g;
  light.blue = b;
  return light;
}

// Word i is 0x0100 + 0x10 × i, so each byte in the bank names its source word, as 0x50 names
// polling rate word 5; logo mode is forced to 1.
MouseSettings Settings() {
  MouseSettings s;
  for (size_t i = 0; i < s.words.size(); ++i) s.words[i] = static_cast<uint16_t>(0x0100 + 0x10 * i);
  s[MouseSettings::kLogoLedMode] = 1;
  return s;
}

TEST(SettingsBankTest, BankCarriesEveryFieldAtItsByte) {
  // Byte 0 is the active bank, then logo mode, brightness, reversed speed, direction, multicolor
  // and red, green, blue in bytes 1–8. Byte 12 is the current stage. From byte 14 each stage takes
  // nine bytes: its first two fields, X and Y codes low byte first, then three bytes.
  const std::vector<DpiStage> stages = {{1, 0, 0x0207, 0x0102, 1, 2, 3}, {0, 1, 31, 32, 4, 5, 6}};
  const SettingsBank bank = BuildSettingsBank(Light(3, 1, 2, 1, 10, 20, 30), Settings(), 1, stages, 0);

  SettingsBank expected{};
  expected[1] = 1;
  expected[2] = 3;
  expected[3] = 3;  // 4 - speed
  expected[4] = 2;
  expected[5] = 1;
  expected[6] = 10;
  expected[7] = 20;
  expected[8] = 30;
  expected[11] = 0x50;  // polling rate, low byte of 0x0150
  expected[12] = 1;
  const uint8_t stage0[9] = {1, 0, 0x07, 0x02, 0x02, 0x01, 1, 2, 3};
  const uint8_t stage1[9] = {0, 1, 31, 0, 32, 0, 4, 5, 6};
  std::copy(std::begin(stage0), std::end(stage0), expected.begin() + 14);
  std::copy(std::begin(stage1), std::end(stage1), expected.begin() + 23);
  expected[77] = 0xA0;  // ble_sleep1
  expected[78] = 0xB0;  // ble_sleep2
  expected[79] = 0xC0;  // device_sleep1
  expected[80] = 0xD0;  // device_sleep2
  expected[81] = 0xE0;  // key_debounce_time
  expected[82] = 0x60;  // SilentAltitude
  expected[83] = 0x70;  // Linear_Calibration
  expected[84] = 0x80;  // Ripple
  expected[86] = 1;
  EXPECT_EQ(bank, expected);
}

TEST(SettingsBankTest, LogoModeTwoIsSentAsFourInBothPlaces) {
  // Only logo mode 2 changes, becoming 4. Other values are written as their low byte, 0x0102
  // giving 2, in both byte 1 and byte 86.
  const uint16_t sent[][2] = {{0, 0}, {1, 1}, {2, 4}, {3, 3}, {4, 4}, {0x0102, 0x02}};
  for (const auto& [mode, byte] : sent) {
    MouseSettings s;
    s[MouseSettings::kLogoLedMode] = mode;
    const SettingsBank bank = BuildSettingsBank({}, s, 0, {}, 0);
    EXPECT_EQ(bank[1], byte) << mode;
    EXPECT_EQ(bank[86], byte) << mode;
  }
}

TEST(SettingsBankTest, AtMostSevenStagesAndMissingStagesStayZero) {
  const std::vector<DpiStage> eight(8, DpiStage{1, 1, 0x0303, 0x0303, 3, 3, 3});
  // Of eight stages only seven are written, filling bytes 14–76 since 14 + 7 × 9 = 77. With empty
  // light and settings, everything from byte 77 stays zero.
  const SettingsBank full = BuildSettingsBank({}, {}, 0, eight, 5);
  EXPECT_EQ(full[0], 5);
  for (size_t i = 14; i < 77; ++i) EXPECT_NE(full[i], 0) << i;
  for (size_t i = 77; i < kSettingsBankSize; ++i) EXPECT_EQ(full[i], 0) << i;

  // Three stages fill bytes 14–40, and the places of the missing stages stay zero.
  const SettingsBank three = BuildSettingsBank({}, {}, 0, std::vector<DpiStage>(eight.begin(), eight.begin() + 3), 0);
  for (size_t i = 14; i < 41; ++i) EXPECT_NE(three[i], 0) << i;
  for (size_t i = 41; i < 77; ++i) EXPECT_EQ(three[i], 0) << i;
}

TEST(SettingsBankTest, SpeedIsReversedAsAByteBothWays) {
  // The speed byte is 4 − speed in 8 bits, so 5 gives 255 and 255 gives 5, and parsing undoes it.
  const uint8_t cases[][2] = {{0, 4}, {4, 0}, {1, 3}, {5, 255}, {255, 5}};
  for (const auto& [speed, byte] : cases) {
    const SettingsBank bank = BuildSettingsBank(Light(0, speed, 0, 0, 0, 0, 0), {}, 0, {}, 0);
    EXPECT_EQ(bank[3], byte) << int{speed};
    EXPECT_EQ(ParseSettingsBank(bank, 0, {}).speed, speed) << int{speed};
  }
}

struct EffectCase {
  uint8_t byte1;
  std::vector<int32_t> codes;
  uint8_t logoMode;
  uint8_t effectIndex;
};

// Byte 1 is read as a logo mode, with 4 read as 2. The effect index is the first position of that
// mode in the effect codes, or the mode itself when the codes lack it: 4 with codes 0, 2, 3 gives
// index 1, and 7 with 0, 1, 3 gives 7.
TEST(SettingsBankTest, EffectByteGivesLogoModeAndEffectIndex) {
  // clang-format off
  const EffectCase cases[] = {
      {4, {}, 2, 2},
      {4, {0, 2, 3}, 2, 1},
      {3, {0, 1, 3}, 3, 2},
      {7, {0, 1, 3}, 7, 7},
      {1, {5, 1, 1}, 1, 1},  // first match
      {0, {0, 1, 3}, 0, 0},
  };
  // clang-format on
  for (const EffectCase& c : cases) {
    SettingsBank raw{};
    raw[1] = c.byte1;
    // Byte 86 starts as 0x55 and must be overwritten by the parsed logo mode, while byte 1 takes
    // the effect index.
    raw[86] = 0x55;
    const BankReading r = ParseSettingsBank(raw, 0, c.codes);
    EXPECT_EQ(r.logoLedMode, c.logoMode) << int{c.byte1};
    EXPECT_EQ(r.effectIndex, c.effectIndex) << int{c.byte1};
    EXPECT_EQ(r.bank[1], c.effectIndex) << int{c.byte1};
    EXPECT_EQ(r.bank[86], c.logoMode) << int{c.byte1};
  }
}

TEST(SettingsBankTest, ReadingTakesActiveBankAndClearsByteNine) {
  SettingsBank raw{};
  raw[0] = 7;
  raw[9] = 0x42;
  raw[10] = 0x43;
  raw[12] = 4;
  // The active bank passed in replaces byte 0, byte 9 is cleared, and byte 12 becomes the current
  // stage.
  const BankReading r = ParseSettingsBank(raw, 2, {});
  EXPECT_EQ(r.bank[0], 2);
  EXPECT_EQ(r.activeBank, 2);
  EXPECT_EQ(r.bank[9], 0);
  EXPECT_EQ(r.bank[10], 0x43);
  EXPECT_EQ(r.currentStage, 4);
}

TEST(SettingsBankTest, ReadingKeepsDirectionLiftOffAndStages) {
  SettingsBank raw{};
  // Every byte equals its offset except speed, where 1 reads as 4 − 1 = 3.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i);
  raw[3] = 1;
  const BankReading r = ParseSettingsBank(raw, 0, {});

  // Direction 6 and reserved8 33 come from the light, not from the bank. Mode becomes 1 because
  // byte 1 is 1 and no effect codes are given.
  LightInfo light = Light(0, 0, 6, 0, 0, 0, 0);
  light.reserved8 = 33;
  r.ApplyTo(light);
  LightInfo expectedLight = Light(2, 3, 6, 5, 6, 7, 8);
  expectedLight.mode = 1;
  expectedLight.reserved8 = 33;
  EXPECT_EQ(light, expectedLight);

  MouseSettings s;
  for (auto& w : s.words) w = 0xBEEF;
  r.ApplyTo(s);
  MouseSettings expected;
  for (auto& w : expected.words) w = 0xBEEF;
  // Each settings word comes from the byte with its number. Lift-off at byte 82 is not copied, so
  // its word keeps 0xBEEF, as do the words the bank does not carry.
  expected[MouseSettings::kPollingRate] = 11;
  expected[MouseSettings::kBleSleep1] = 77;
  expected[MouseSettings::kBleSleep2] = 78;
  expected[MouseSettings::kDeviceSleep1] = 79;
  expected[MouseSettings::kDeviceSleep2] = 80;
  expected[MouseSettings::kKeyDebounceTime] = 81;
  expected[MouseSettings::kLinearCalibration] = 83;
  expected[MouseSettings::kRipple] = 84;
  expected[MouseSettings::kLogoLedMode] = 1;
  EXPECT_EQ(s, expected);
}

TEST(SettingsBankTest, LightAndSettingsRoundTrip) {
  const LightInfo light = Light(4, 2, 0, 0, 10, 20, 30);
  MouseSettings s;
  s[MouseSettings::kPollingRate] = 3;
  s[MouseSettings::kDeviceSleep1] = 60;
  s[MouseSettings::kDeviceSleep2] = 120;
  s[MouseSettings::kKeyDebounceTime] = 2;
  s[MouseSettings::kRipple] = 1;
  s[MouseSettings::kLogoLedMode] = 2;
  const std::vector<int32_t> codes = {0, 1, 3, 4};
  // Logo mode 2 goes out as 4 and reads back as 2, which is not among the codes, so the whole
  // settings compare equal.
  const BankReading r = ParseSettingsBank(BuildSettingsBank(light, s, 3, {}, 0), 0, codes);

  LightInfo back = light;
  // Colors are cleared first, so their return can only come from the bank.
  back.red = back.green = back.blue = 0;
  r.ApplyTo(back);
  EXPECT_EQ(back.red, 10);
  EXPECT_EQ(back.green, 20);
  EXPECT_EQ(back.blue, 30);
  EXPECT_EQ(back.brightness, 4);
  EXPECT_EQ(back.speed, 2);
  MouseSettings sBack;
  r.ApplyTo(sBack);
  EXPECT_EQ(sBack, s);
  EXPECT_EQ(r.currentStage, 3);
}

TEST(SettingsBankTest, HeaderFields) {
  // Bytes 0–1 hold the magic and byte 5 the slot count. Byte 6 sets the macro capacity, with 3
  // giving 384. Byte 7 is the layout marker: 0 with good magic means a new device, and 22 means
  // initialised.
  DeviceHeader h;
  h.bytes[0] = 0xAA;
  h.bytes[1] = 0x55;
  h.bytes[5] = 170;
  h.bytes[6] = 3;
  EXPECT_TRUE(h.MagicOk());
  EXPECT_TRUE(h.IsNewDevice());
  EXPECT_FALSE(h.Initialised());
  EXPECT_EQ(h.SlotCount(), 170);
  EXPECT_EQ(h.MacroCapacity(), 384u);
  h.MarkInitialised();
  EXPECT_EQ(h.bytes[7], 22);
  EXPECT_TRUE(h.Initialised());

  DeviceHeader other = h;
  // Marker 5 is neither new nor initialised, and a bad magic stops marker 0 from counting as new.
  other.bytes[7] = 5;
  EXPECT_FALSE(other.IsNewDevice());
  EXPECT_FALSE(other.Initialised());
  other.bytes[7] = 0;
  other.bytes[1] = 0xAA;
  EXPECT_FALSE(other.MagicOk());
  EXPECT_FALSE(other.IsNewDevice());
}

}  // namespace
}  // namespace tr40
