#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tr40 {

// One language the settings window offers.
struct LanguageEntry {
  std::optional<int> id;  // "Language_ID": what the settings store keeps
  std::string name;       // "Language_name"
  std::string file;       // "Language_file": a language file of the default data folder
  std::string text;       // "Language_text": shown in the language combo
};

// "Language.config": the languages offered, in order. The position of an
// entry is the language index the window works with.
class LanguageConfig {
 public:
  // The id taken when nothing is stored; no entry carries it, so it selects
  // the first language.
  static constexpr int kUnsetLanguageId = 520;

  LanguageConfig() = default;
  explicit LanguageConfig(std::vector<LanguageEntry> entries) : entries_(std::move(entries)) {}

  // A missing or malformed file gives an empty list. Entries keep their
  // positions even when some of their members are of the wrong type, so an
  // index always means the same line of the file.
  static LanguageConfig Read(const std::filesystem::path& file);
  // "<default data>/Language.config".
  static std::filesystem::path DefaultPath();

  const std::vector<LanguageEntry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Null when the index is outside the list.
  const LanguageEntry* Entry(int index) const;

  // The index of the first entry with the stored id; 0 when nothing is
  // stored or no entry has it.
  int CurrentLanguageIndex(std::optional<int> storedId) const;

 private:
  std::vector<LanguageEntry> entries_;
};

}  // namespace tr40
