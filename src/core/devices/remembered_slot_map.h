#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/devices/mouse/key_table.h"

namespace tr40 {

// A device's key table holds each key's current function, so once a key was
// given another function its factory code is gone and the key can no longer
// be found by it. The slot map found while the table still held every
// factory code is kept in the device's user folder ("KeySlotMap.json":
// {"slots": n, "map": [slot of each key]}) and used from then on.

// The remembered map of `keys` keys; empty unless it was made for a table of
// `slots` slots and names only slots below that (or kNoKeySlot), each once.
KeySlotMap LoadRememberedSlotMap(const std::filesystem::path& file, uint8_t slots, size_t keys);
// Keeps the first `keys` entries of map for a table of `slots` slots.
void RememberSlotMap(const std::filesystem::path& file, uint8_t slots, const KeySlotMap& map, size_t keys);

}  // namespace tr40
