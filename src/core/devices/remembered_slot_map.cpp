/*
 * Reads and writes the remembered key-to-slot map as JSON via JsonFile. Any mismatch in the slot
 * count, the key count or the entries makes loading return an empty map, which callers see as
 * nothing remembered.
 */
#include "core/devices/remembered_slot_map.h"

#include <vector>

#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"

namespace tr40 {

KeySlotMap LoadRememberedSlotMap(const std::filesystem::path& file, uint8_t slots, size_t keys) {
  const Json::Value document = JsonFile().ReadJson(file);
  if (json::ReadInt(document, "slots", -1) != slots) return {};
  const Json::Value& entries = json::Member(document, "map");
  if (json::ArraySize(entries) != keys) return {};
  // Sized to cover both counts. Places past the last key stay kNoKeySlot.
  KeySlotMap map(std::max<size_t>(slots, keys), kNoKeySlot);
  std::vector<bool> used(slots, false);
  for (Json::ArrayIndex i = 0; i < keys; ++i) {
    // An entry that reads as neither kNoKeySlot nor an unused slot below `slots` rejects the whole
    // file, not just that key.
    const int slot = json::AsInt(entries[i], -1);
    if (slot == kNoKeySlot) continue;
    if (slot < 0 || slot >= slots || used[static_cast<size_t>(slot)]) return {};
    used[static_cast<size_t>(slot)] = true;
    map[i] = static_cast<uint8_t>(slot);
  }
  return map;
}

void RememberSlotMap(const std::filesystem::path& file, uint8_t slots, const KeySlotMap& map, size_t keys) {
  Json::Value document(Json::objectValue);
  document["slots"] = slots;
  Json::Value& entries = document["map"] = Json::Value(Json::arrayValue);
  // A map shorter than `keys` is padded with kNoKeySlot, so the file always holds exactly `keys`
  // entries, as loading requires.
  for (size_t key = 0; key < keys; ++key) entries.append(key < map.size() ? map[key] : kNoKeySlot);
  JsonFile().WriteJson(document, file);
}

}  // namespace tr40
