/*
 * Checks how the mouse's key table, three bytes per slot, is mapped to buttons and rebuilt from
 * key assignments. BuildKeySlotMap finds each button's slot by its default code in the device
 * table. CollectMacroNumbers and BuildKeyTable then use that map and a macro count to choose which
 * profile macros go to the device. They write each slotted button's function, renumbering macros
 * in the order the keys are met.
 */
#include "core/devices/mouse/key_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace tr40 {
namespace {

// Writes a function as kind, param1, param2 starting at byte slot × 3.
void PutSlot(std::vector<uint8_t>& table, size_t slot, KeyFunction f) {
  table[slot * 3] = f.kind;
  table[slot * 3 + 1] = f.param1;
  table[slot * 3 + 2] = f.param2;
}

// A device table of 14 slots: buttons in reverse order from slot 12 down,
// button 4 missing, slot 13 a second copy of button 0's default.
std::vector<uint8_t> DeviceTable() {
  // The 0xEE filler and the 0x55 bytes in slot 8 match no default, so slots 0, 1 and 8 stay
  // unmapped.
  std::vector<uint8_t> table(kMaxKeyTableBytes, 0xEE);
  const auto& defaults = ButtonDefaultCodes();
  for (size_t button = 0; button < kMouseButtonCount; ++button) {
    if (button != 4) PutSlot(table, 12 - button, defaults[button]);
  }
  PutSlot(table, 8, {0x55, 0x55, 0x55});
  PutSlot(table, 13, defaults[0]);
  return table;
}

TEST(KeyTableTest, SlotMapFindsEachButtonsFirstSlot) {
  // Button 0 maps to slot 12, not to its duplicate in slot 13, and button 4 gets no slot. With 14
  // slots the map has 14 entries, the last three empty.
  const KeySlotMap map = BuildKeySlotMap(DeviceTable(), 14);
  const KeySlotMap expected = {12, 11, 10, 9, kNoKeySlot, 7, 6, 5, 4, 3, 2, kNoKeySlot, kNoKeySlot, kNoKeySlot};
  EXPECT_EQ(map, expected);
}

TEST(KeyTableTest, SlotMapSearchesOnlyTheDevicesSlots) {
  // Slots 9..12 are beyond a table of 9 slots; the map still covers all buttons.
  const KeySlotMap map = BuildKeySlotMap(DeviceTable(), 9);
  // Only slots 0–8 are searched, so buttons 0–3, whose codes sit in slots 9–12, find nothing. The
  // map still has one entry per button, as it does for an empty table.
  const KeySlotMap expected = {kNoKeySlot, kNoKeySlot, kNoKeySlot, kNoKeySlot, kNoKeySlot, 7, 6, 5, 4, 3, 2};
  EXPECT_EQ(map, expected);
  EXPECT_EQ(BuildKeySlotMap({}, 0), KeySlotMap(kMouseButtonCount, kNoKeySlot));
}

// Builds a key whose current and default entries share the index. The default is the button
// default at index modulo the button count, so an index past the last button wraps.
KeyAssignment Key(uint16_t index, KeyFunction current) {
  KeyAssignment key;
  key.current = {index, current};
  key.defaults = {index, ButtonDefaultCodes()[index % kMouseButtonCount]};
  return key;
}

// Eleven keys with their defaults; button 4 has no slot in DeviceTable().
std::vector<KeyAssignment> DefaultKeys() {
  std::vector<KeyAssignment> keys;
  for (uint16_t i = 0; i < kMouseButtonCount; ++i) keys.push_back(Key(i, ButtonDefaultCodes()[i]));
  return keys;
}

TEST(KeyTableTest, MacroNumbersAreDistinctInKeyOrder) {
  std::vector<KeyAssignment> keys = DefaultKeys();
  // Keys 3 and 5 share profile macro 7 and key 1 uses macro 2. Each number is listed once, in the
  // order the keys are met. With a count of 7, macro 7 is left out, so only numbers below the
  // count are kept.
  keys[3].current.function = {kKindMacro, 7, 0};
  keys[5].current.function = {kKindMacroRepeated, 7, 3};
  keys[1].current.function = {kKindMacro, 2, 1};
  const KeySlotMap map = BuildKeySlotMap(DeviceTable(), 14);
  EXPECT_EQ(CollectMacroNumbers(keys, map, 8), (std::vector<uint8_t>{2, 7}));
  EXPECT_EQ(CollectMacroNumbers(keys, map, 7), (std::vector<uint8_t>{2}));
  EXPECT_EQ(CollectMacroNumbers(DefaultKeys(), map, 8), (std::vector<uint8_t>{}));
}

TEST(KeyTableTest, ButtonWithoutSlotIsNeverCollected) {
  std::vector<KeyAssignment> keys = DefaultKeys();
  // Key 4 has no slot, so its macro 0 is left out although it is below the count.
  keys[4].current.function = {kKindMacro, 0, 0};
  keys[6].current.function = {kKindMacro, 1, 0};
  EXPECT_EQ(CollectMacroNumbers(keys, BuildKeySlotMap(DeviceTable(), 14), 8), (std::vector<uint8_t>{1}));
}

TEST(KeyTableTest, TableCarriesDeviceMacroNumbers) {
  std::vector<KeyAssignment> keys = DefaultKeys();
  keys[3].current.function = {kKindMacro, 7, 0};
  keys[5].current.function = {kKindMacroRepeated, 7, 3};
  keys[1].current.function = {kKindMacro, 2, 1};
  keys[0].current.function = {0x00, 0x04, 0x02};
  const std::vector<uint8_t> copy = DeviceTable();
  const KeySlotMap map = BuildKeySlotMap(copy, 14);

  // The expected table is the device's first 14 slots with the slotted buttons rewritten. Profile
  // macro 2 becomes device macro 0 in key 1's slot 11. Macro 7 becomes 1 in slots 9 and 7. The
  // param after the number is kept, so {7, 3} becomes {1, 3}.
  std::vector<uint8_t> expected(copy.begin(), copy.begin() + 14 * 3);
  PutSlot(expected, 12, {0x00, 0x04, 0x02});
  PutSlot(expected, 11, {kKindMacro, 0, 1});
  PutSlot(expected, 9, {kKindMacro, 1, 0});
  PutSlot(expected, 7, {kKindMacroRepeated, 1, 3});
  EXPECT_EQ(BuildKeyTable(copy, 14, keys, map, 8), expected);
  // BuildKeyTable rewrites the macro numbers in the keys it is given, so a caller that must keep
  // the profile's numbers passes a copy, as the next test does.
  EXPECT_EQ(keys[3].current.function, (KeyFunction{kKindMacro, 1, 0}));
}

TEST(KeyTableTest, DeletedMacroSendsTheDefaultFunction) {
  const std::vector<KeyAssignment> profile = [] {
    std::vector<KeyAssignment> keys = DefaultKeys();
    keys[2].current = {40, {kKindMacro, 9, 2}};
    return keys;
  }();
  std::vector<KeyAssignment> copy = profile;
  const std::vector<uint8_t> table = DeviceTable();
  // With nine macros, profile macro 9 is out of range. Key 2's slot 10, bytes 30–32, gets button
  // 2's default function, and the copy's whole current entry, index 40 included, is replaced by
  // its defaults.
  const std::vector<uint8_t> sent = BuildKeyTable(table, 14, copy, BuildKeySlotMap(table, 14), 9);
  EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 30, sent.begin() + 33), (std::vector<uint8_t>{0x10, 0x04, 0x00}));
  EXPECT_EQ(copy[2].current, profile[2].defaults);
  EXPECT_EQ(profile[2].current.function, (KeyFunction{kKindMacro, 9, 2}));
}

TEST(KeyTableTest, ButtonWithoutSlotIsNeverWritten) {
  std::vector<KeyAssignment> keys = DefaultKeys();
  for (auto& key : keys) key.current.function = {0x20, 0x01, 0x02};
  const std::vector<uint8_t> table = DeviceTable();
  // Every key gets the same function. The sent table has 42 bytes for 14 slots, and only the ten
  // slots mapped to buttons take the new bytes.
  const std::vector<uint8_t> sent = BuildKeyTable(table, 14, keys, BuildKeySlotMap(table, 14), 8);
  ASSERT_EQ(sent.size(), 42u);
  for (size_t slot = 0; slot < 14; ++slot) {
    const bool slotted = slot >= 2 && slot <= 12 && slot != 8;
    const std::vector<uint8_t> bytes(sent.begin() + slot * 3, sent.begin() + slot * 3 + 3);
    const std::vector<uint8_t> before(table.begin() + slot * 3, table.begin() + slot * 3 + 3);
    const std::vector<uint8_t> written = {0x20, 0x01, 0x02};
    EXPECT_EQ(bytes, slotted ? written : before) << slot;
  }
  // Key 4 keeps its new function in the list because nothing was written for it.
  EXPECT_EQ(keys[4].current.function, (KeyFunction{0x20, 0x01, 0x02}));
}

}  // namespace
}  // namespace tr40
