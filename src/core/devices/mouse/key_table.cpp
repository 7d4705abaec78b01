/*
 * Maps the mouse's key table onto logical buttons and writes key functions back into it.
 * BuildKeySlotMap finds each button by searching the slots read from the device for that button's
 * factory code. CollectMacroNumbers and BuildKeyTable then walk the keys in button order through
 * that map, and both number macros by first use through PositionInList. That shared numbering is
 * what lets the macro image and the key table name the same macros.
 */
#include "core/devices/mouse/key_table.h"

#include <algorithm>

namespace tr40 {
namespace {

// Appends number to list when new; returns its position in list.
uint8_t PositionInList(std::vector<uint8_t>& list, uint8_t number) {
  // Example: with list {5, 2}, number 2 returns 1, while number 7 is appended and returns 2.
  auto it = std::find(list.begin(), list.end(), number);
  if (it == list.end()) {
    list.push_back(number);
    return static_cast<uint8_t>(list.size() - 1);
  }
  return static_cast<uint8_t>(it - list.begin());
}

// The slot of key v, or kNoKeySlot.
uint8_t SlotOf(const KeySlotMap& slotMap, size_t v) { return v < slotMap.size() ? slotMap[v] : kNoKeySlot; }

}  // namespace

const std::array<KeyFunction, kMouseButtonCount>& ButtonDefaultCodes() {
  // Each entry is kind, parameter 1, parameter 2, in the byte order a slot stores them; the index
  // is the logical button.
  static const std::array<KeyFunction, kMouseButtonCount> codes = {{
      {0x10, 0x01, 0x00},  // 0
      {0x10, 0x02, 0x00},  // 1
      {0x10, 0x04, 0x00},  // 2
      {0x10, 0x10, 0x00},  // 3
      {0x10, 0x08, 0x00},  // 4
      {0x13, 0x01, 0x00},  // 5
      {0x13, 0x02, 0x00},  // 6
      {0x13, 0x03, 0x00},  // 7
      {0xA0, 0x1B, 0x00},  // 8
      {0x16, 0x90, 0x01},  // 9
      {0x14, 0x78, 0x02},  // 10
  }};
  return codes;
}

KeySlotMap BuildKeySlotMap(std::span<const uint8_t> keyTable, uint8_t slotCount) {
  // At least kMouseButtonCount entries, so every button index can be looked up even when the
  // header reports fewer slots.
  KeySlotMap map(std::max<size_t>(slotCount, kMouseButtonCount), kNoKeySlot);
  // Only slots that lie wholly inside the table read are searched: slotCount 20 with a 30-byte
  // table searches 10 slots.
  const size_t searchable = std::min<size_t>(slotCount, keyTable.size() / kKeySlotBytes);
  const auto& defaults = ButtonDefaultCodes();
  for (size_t button = 0; button < kMouseButtonCount; ++button) {
    for (size_t slot = 0; slot < searchable; ++slot) {
      const uint8_t* bytes = keyTable.data() + slot * kKeySlotBytes;
      // The break keeps the lowest matching slot when several slots hold the same code.
      if (KeyFunction{bytes[0], bytes[1], bytes[2]} == defaults[button]) {
        map[button] = static_cast<uint8_t>(slot);
        break;
      }
    }
  }
  return map;
}

std::vector<uint8_t> CollectMacroNumbers(std::span<const KeyAssignment> keys, const KeySlotMap& slotMap,
                                         size_t macroCount) {
  std::vector<uint8_t> numbers;
  // Buttons without a slot are skipped, so their macros get no device number, matching
  // BuildKeyTable, which writes nothing for them.
  for (size_t v = 0; v < slotMap.size() && v < keys.size(); ++v) {
    if (slotMap[v] == kNoKeySlot) continue;
    const KeyFunction& f = keys[v].current.function;
    // Numbers at or above macroCount are left out here because BuildKeyTable resets those keys to
    // their defaults instead of numbering them.
    if (IsMacroKind(f.kind) && f.param1 < macroCount) PositionInList(numbers, f.param1);
  }
  return numbers;
}

std::vector<uint8_t> BuildKeyTable(std::span<const uint8_t> tableCopy, uint8_t slotCount, std::span<KeyAssignment> keys,
                                   const KeySlotMap& slotMap, size_t macroCount) {
  // The table is exactly slotCount slots. A shorter copy leaves the rest zero, and a longer one is
  // cut off.
  std::vector<uint8_t> table(size_t{slotCount} * kKeySlotBytes, 0);
  std::copy_n(tableCopy.begin(), std::min(tableCopy.size(), table.size()), table.begin());
  std::vector<uint8_t> numbers;
  for (size_t v = 0; v < keys.size(); ++v) {
    const uint8_t slot = SlotOf(slotMap, v);
    // A map entry beyond the table's slot count has nowhere to be written.
    if (slot == kNoKeySlot || slot >= slotCount) continue;
    KeyAssignment& key = keys[v];
    KeyFunction& f = key.current.function;
    if (IsMacroKind(f.kind)) {
      if (f.param1 < macroCount) {
        // List numbers become device numbers by first use: keys on macros 7, 2, 7 in button order
        // get 0, 1, 0.
        f.param1 = PositionInList(numbers, f.param1);
      } else {
        // The default is then written below in place of the deleted macro.
        key.current = key.defaults;
      }
    }
    uint8_t* bytes = table.data() + size_t{slot} * kKeySlotBytes;
    bytes[0] = f.kind;
    bytes[1] = f.param1;
    bytes[2] = f.param2;
  }
  return table;
}

}  // namespace tr40
