#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/profiles/profile_types.h"

namespace tr40 {

inline constexpr size_t kMouseButtonCount = 11;
inline constexpr size_t kKeySlotBytes = 3;
inline constexpr size_t kMaxKeyTableBytes = 512;
inline constexpr uint8_t kMaxKeySlots = kMaxKeyTableBytes / kKeySlotBytes;  // 170
inline constexpr uint8_t kNoKeySlot = 0xAA;

inline constexpr uint8_t kKindMacro = 0x70;          // parameter 1 macro number, 2 repeat mode
inline constexpr uint8_t kKindMacroRepeated = 0x71;  // parameter 1 macro number, 2 repeat count

inline bool IsMacroKind(uint8_t kind) { return kind == kKindMacro || kind == kKindMacroRepeated; }

// The factory function of each logical button. The key table's slots are not
// in button order; a button is found by the slot that holds its default.
const std::array<KeyFunction, kMouseButtonCount>& ButtonDefaultCodes();

// For each logical button (index) the device slot that holds it, or
// kNoKeySlot. Its size is max(slot count, kMouseButtonCount).
using KeySlotMap = std::vector<uint8_t>;

// Locates each button's slot in the key table as read from the device:
// the first of the slotCount slots whose three bytes are the button's default.
KeySlotMap BuildKeySlotMap(std::span<const uint8_t> keyTable, uint8_t slotCount);

// The distinct macro numbers the keys use, in the order the device numbers
// its macros: by ascending button index, buttons without a slot skipped,
// numbers not below macroCount (deleted macros) left out.
std::vector<uint8_t> CollectMacroNumbers(std::span<const KeyAssignment> keys, const KeySlotMap& slotMap,
                                         size_t macroCount);

// The key table to send: the table copy (slotCount × 3 bytes) with each
// slotted key's function written into its slot. Macro numbers become the
// device's numbering (position in CollectMacroNumbers' list); a key bound to
// a deleted macro (number not below macroCount) gets its default back. keys
// is the caller's working copy: afterwards each slotted key holds what was
// written for it. The profile's own list must not be passed.
std::vector<uint8_t> BuildKeyTable(std::span<const uint8_t> tableCopy, uint8_t slotCount, std::span<KeyAssignment> keys,
                                   const KeySlotMap& slotMap, size_t macroCount);

}  // namespace tr40
