#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace tr40 {

// The texts of one language: language key → text, from a JSON language file
// of the default data folder. A key without a text shows as itself.
class LanguageTable {
 public:
  // Loads a language file; false (and the table left as it was) when it is
  // missing or not a JSON object.
  bool Load(const std::filesystem::path& file);
  // The English texts shipped with the program.
  static const LanguageTable& English();

  std::string Text(std::string_view key) const;
  bool Has(std::string_view key) const { return texts_.find(key) != texts_.end(); }
  // The text used as a printf-style format for one number ("%d").
  std::string Format(std::string_view key, long number) const;

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

// Where messages for the user go: the window's message box, or a tool's
// standard error. A confirmation returns true for OK.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // A message by language key.
  virtual void Show(std::string_view key) = 0;
  // A message already put together (a format filled in).
  virtual void ShowText(std::string_view text) = 0;
  virtual bool Confirm(std::string_view key) = 0;
};

}  // namespace tr40
