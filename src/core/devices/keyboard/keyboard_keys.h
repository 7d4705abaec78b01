#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/devices/mouse/key_table.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The keyboard's logical keys: 170 places, of which keys 0..125 can sit in
// the key table (126..169 name no key of this keyboard and are never written).
inline constexpr size_t kKeyboardKeys = 170;
inline constexpr size_t kKeyboardTableKeys = 126;
inline constexpr uint8_t kNoLed = 0xFF;

// Kind 0x20 is a keyboard key: parameter 2 its HID usage, parameter 1 a
// modifier bit (0x01 left Ctrl … 0x80 right GUI).
const std::array<KeyFunction, kKeyboardKeys>& KeyboardDefaultCodes();

// For each logical key the LED under it (kNoLed when none).
using KeyLedMap = std::vector<uint8_t>;

// Finds each key's slot (KeySlotMap of 170 entries, kNoKeySlot when the
// table lacks the key): the first of the slotCount slots whose code is the
// key's factory code and that no earlier key took. (The factory codes of the
// placeholder keys are alike; without the "not taken" rule they would all
// land in one slot, and a function given to one would go to another.)
KeySlotMap FindKeyboardSlots(std::span<const uint8_t> keyTable, uint8_t slotCount);

// The LED of each key: ledTable holds one LED number per slot.
KeyLedMap LedsOfSlots(const KeySlotMap& slots, std::span<const uint8_t> ledTable);

// Whether every slot of the table was claimed by a key: the table then still
// held every factory code, and the map may be remembered for later reads
// (after which the user's functions hide the factory codes).
bool ClaimsEverySlot(const KeySlotMap& slots, uint8_t slotCount);

}  // namespace tr40
