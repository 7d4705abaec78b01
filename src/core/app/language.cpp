#include "core/app/language.h"

#include <cstdio>
#include <vector>

#include "core/app/folders.h"
#include "core/profiles/json_file.h"

namespace tr40 {

bool LanguageTable::Load(const std::filesystem::path& file) {
  const Json::Value document = JsonFile().ReadJson(file);
  if (!document.isObject()) return false;
  std::map<std::string, std::string, std::less<>> texts;
  for (const std::string& key : document.getMemberNames()) {
    if (document[key].isString()) texts[key] = document[key].asString();
  }
  texts_ = std::move(texts);
  return true;
}

const LanguageTable& LanguageTable::English() {
  static const LanguageTable table = [] {
    LanguageTable loaded;
    loaded.Load(DefaultDataFolder() / "English.json");
    return loaded;
  }();
  return table;
}

std::string LanguageTable::Text(std::string_view key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? std::string(key) : it->second;
}

std::string LanguageTable::Format(std::string_view key, long number) const {
  const std::string format = Text(key);
  // Only one "%d" is filled; any other '%' is shown as it stands, so a
  // language file cannot make the formatting read what is not there.
  std::string out;
  bool filled = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (!filled && format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
      out += std::to_string(number);
      filled = true;
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}

}  // namespace tr40
