// The keyboard's memory images: key and LED maps, the settings bank, the
// custom colour groups and the light frames.
#include <gtest/gtest.h>

#include <vector>

#include "core/devices/keyboard/keyboard_keys.h"
#include "core/devices/keyboard/keyboard_light_images.h"
#include "core/devices/keyboard/keyboard_settings_bank.h"

namespace tr40 {
namespace {

// Fills the first `slots` triples of a zeroed 512-byte block with the default codes as kind,
// param1, param2 at 3 × slot; the rest stays zero.
std::vector<uint8_t> FactoryTable(size_t slots) {
  std::vector<uint8_t> table(512, 0);
  for (size_t slot = 0; slot < slots; ++slot) {
    const KeyFunction f = KeyboardDefaultCodes()[slot];
    table[3 * slot] = f.kind;
    table[3 * slot + 1] = f.param1;
    table[3 * slot + 2] = f.param2;
  }
  return table;
}

TEST(KeyboardKeysTest, EveryKeyFindsASlotOfItsOwn) {
  const std::vector<uint8_t> table = FactoryTable(126);
  // The map covers 170 keys; keys 126 to 169 have no slot when the table holds 126.
  const KeySlotMap slots = FindKeyboardSlots(table, 126);
  // The placeholder keys 18, 19, 20 and 104 share one factory code; each gets its own slot.
  for (size_t key = 0; key < 126; ++key) EXPECT_EQ(slots[key], key) << key;
  for (size_t key = 126; key < 170; ++key) EXPECT_EQ(slots[key], kNoKeySlot) << key;
  EXPECT_TRUE(ClaimsEverySlot(slots, 126));

  std::vector<uint8_t> leds(126);
  // LED numbers are reversed, so slot s sits on LED 125 − s. Key 0 in slot 0 thus maps to LED 125,
  // and key 130, having no slot, maps to kNoLed.
  for (size_t slot = 0; slot < leds.size(); ++slot) leds[slot] = static_cast<uint8_t>(125 - slot);
  const KeyLedMap map = LedsOfSlots(slots, leds);
  EXPECT_EQ(map[0], 125);
  EXPECT_EQ(map[125], 0);
  EXPECT_EQ(map[130], kNoLed);
}

TEST(KeyboardKeysTest, AKeyGivenAnotherKeysCodeHidesItsFactoryCode) {
  std::vector<uint8_t> table = FactoryTable(126);
  table[0] = 0x20;  // Esc now sends F1: slot 0 and slot 1 both hold F1's code
  table[2] = 0x3A;
  // Key 1's code is now found first in slot 0, so key 1 takes slot 0. Key 0's own code is nowhere
  // in the table, so it gets no slot.
  const KeySlotMap slots = FindKeyboardSlots(table, 126);
  EXPECT_EQ(slots[0], kNoKeySlot);
  EXPECT_EQ(slots[1], 0);
  EXPECT_FALSE(ClaimsEverySlot(slots, 126));  // such a map is not remembered
}

TEST(KeyboardBankTest, BuildAndReadBack) {
  LightInfo light;
  light.mode = 5;
  light.brightness = 3;
  light.speed = 1;
  light.direction = 1;
  light.multicolor = 1;
  light.red = 1;
  light.green = 2;
  light.blue = 3;
  light.zzccLedMode = 2;
  light.customGroup = 4;
  KeyboardSettings settings;
  settings[KeyboardSettings::kWFlag] = 1;
  settings[KeyboardSettings::kKey6Flag] = 1;
  settings[KeyboardSettings::kWinFlag] = 0;
  settings[KeyboardSettings::kPollingRate] = 2;
  settings[KeyboardSettings::kRepeat] = 30;  // the desktop's: never sent
  // Effect codes are looked up by mode: mode 5 becomes codes[5] = 15 in byte 1. Parsing finds 15
  // at index 5 and gives effect 5 back.
  const std::vector<int32_t> codes = {0, 1, 2, 3, 4, 15};
  const KeyboardBank bank = BuildKeyboardBank(light, settings, 0, codes);
  KeyboardBank expected{};
  const std::vector<std::pair<size_t, uint8_t>> set = {{1, 15}, {2, 3},  {3, 3},  {4, 1},  {5, 1},  {6, 1}, {7, 2},
                                                       {8, 3},  {18, 2}, {19, 1}, {20, 1}, {22, 2}, {25, 4}};
  for (auto [at, value] : set) expected[at] = value;
  EXPECT_EQ(bank, expected);

  const KeyboardBankReading reading = ParseKeyboardBank(bank, 0, codes);
  ASSERT_TRUE(reading.effect.has_value());
  EXPECT_EQ(*reading.effect, 5);
  LightInfo back;
  reading.ApplyTo(back);
  EXPECT_EQ(back.speed, 1);
  // Speed and custom group survive the round trip through bytes 3 and 25.
  EXPECT_EQ(back.customGroup, 4);
}

TEST(KeyboardBankTest, HostDrivenEffectsGoAsFeAndAFeKeepsTheEffect) {
  for (uint8_t effect : std::initializer_list<uint8_t>{29, 30}) {
    LightInfo light;
    light.mode = effect;
    // The code table holds 31 entries all of value 1, yet modes 29 and 30 still give 0xFE rather
    // than a table entry.
    EXPECT_EQ(BuildKeyboardBank(light, {}, 0, std::vector<int32_t>(31, 1))[1], 0xFE);
  }
  KeyboardBank bank{};
  bank[1] = 0xFE;
  bank[3] = 9;  // beyond 4: read as the slowest, not as a wrapped byte
  const KeyboardBankReading reading = ParseKeyboardBank(bank, 0, std::vector<int32_t>{0, 1});
  EXPECT_FALSE(reading.effect.has_value());
  LightInfo light;
  light.mode = 29;
  // A 0xFE effect byte yields no effect, so ApplyTo leaves the mode as it was.
  reading.ApplyTo(light);
  EXPECT_EQ(light.mode, 29);
  EXPECT_EQ(light.speed, 0);
}

TEST(KeyboardImagesTest, GroupAndFramePutEachKeyAtItsLed) {
  KeyLedMap leds(170, kNoLed);
  leds[0] = 2;
  leds[5] = 0;
  // LED 9 is beyond the three-slot image, so key 6 is left out.
  leds[6] = 9;  // beyond the three slots: skipped
  std::vector<LedColor> colours(170, LedColor{0, 0, 0, 0});
  colours[0] = {200, 100, 50, 128};
  colours[5] = {255, 255, 255, 255};
  colours[6] = {1, 1, 1, 255};
  // LED 0 holds key 5 (white), LED 1 has no key and stays zero, and LED 2 holds key 0.
  EXPECT_EQ(BuildGroupImage(colours, leds, 3), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 200, 100, 50}));
  // Each component premultiplied: 200 × 128 / 256 = 100.
  EXPECT_EQ(BuildLightFrame(colours, leds, 3), (std::vector<uint8_t>{254, 254, 254, 0, 0, 0, 100, 50, 25}));

  // Reading the image back places each LED's colour on its key with 77 as the fourth field; key 6,
  // which had no slot, stays default.
  const std::vector<KeyColor> back = ParseGroupImage(BuildGroupImage(colours, leds, 3), leds, 77);
  EXPECT_EQ(back[0], (KeyColor{200, 100, 50, 77}));
  EXPECT_EQ(back[6], (KeyColor{}));
}

TEST(KeyboardImagesTest, OnlyImagesOfThreeBytesPerSlotWithinABlockFit) {
  // 126 slots × 3 = 378 bytes fit exactly; one byte short does not.
  EXPECT_TRUE(LedImageFits(378, 126));
  EXPECT_FALSE(LedImageFits(377, 126));
  EXPECT_FALSE(LedImageFits(513, 171));  // more slots than a block holds
}

}  // namespace
}  // namespace tr40
