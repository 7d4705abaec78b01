/*
 * Reads the "Language" array of Language.config into entries kept in file order, and maps a stored
 * language id to a position in that list. Read makes one entry per array item.
 * CurrentLanguageIndex and Entry both work with those positions.
 */
#include "core/app/language_config.h"

#include "core/app/folders.h"
#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"

namespace tr40 {

LanguageConfig LanguageConfig::Read(const std::filesystem::path& file) {
  const Json::Value document = JsonFile().ReadJson(file);
  const Json::Value& list = json::Member(document, "Language");
  std::vector<LanguageEntry> entries;
  for (Json::ArrayIndex i = 0; i < json::ArraySize(list); ++i) {
    const Json::Value& item = list[i];
    LanguageEntry entry;
    // An id that is absent or not an integer leaves the entry without one, so CurrentLanguageIndex
    // never selects that entry.
    if (const Json::Value& id = json::Member(item, "Language_ID"); id.isInt()) entry.id = id.asInt();
    entry.name = json::ReadString(item, "Language_name");
    entry.file = json::ReadString(item, "Language_file");
    entry.text = json::ReadString(item, "Language_text");
    entries.push_back(std::move(entry));
  }
  return LanguageConfig(std::move(entries));
}

std::filesystem::path LanguageConfig::DefaultPath() { return DefaultDataFolder() / "Language.config"; }

const LanguageEntry* LanguageConfig::Entry(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

int LanguageConfig::CurrentLanguageIndex(std::optional<int> storedId) const {
  // With nothing stored, the search looks for kUnsetLanguageId, and the first matching position
  // wins.
  const int id = storedId.value_or(kUnsetLanguageId);
  for (int i = 0; i < Count(); ++i) {
    if (entries_[static_cast<size_t>(i)].id == id) return i;
  }
  // An empty list also gives 0, where Entry(0) then returns null.
  return 0;
}

}  // namespace tr40
