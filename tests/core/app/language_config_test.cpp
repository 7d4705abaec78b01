/*
 * Checks LanguageConfig, which reads the "Language" array of a JSON file into entries kept in file
 * order. Entry returns a pointer by position, or null outside the list. CurrentLanguageIndex turns
 * a stored id into a position and falls back to 0 when nothing matches. Unusable files give an
 * empty list, while damaged entries keep their place with their bad fields left empty.
 */
#include "core/app/language_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/profiles/json_file.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace tr40 {
namespace {

using tr40::test::ReadFile;
using tr40::test::WriteFile;


// The ids are not in ascending order, so positions follow the file rather than the ids.
constexpr const char* kThreeLanguages = R"({"Language": [
  {"Language_ID": 1033, "Language_name": "English", "Language_file": "English.json", "Language_text": "English"},
  {"Language_ID": 2052, "Language_name": "Chinese", "Language_file": "Chinese.json", "Language_text": "中文"},
  {"Language_ID": 1031, "Language_name": "German", "Language_file": "German.json", "Language_text": "Deutsch"}
]})";

TEST(LanguageConfigTest, ReadsEntriesInFileOrder) {
  test::TempDir dir;
  WriteFile(dir.path() / "Language.config", kThreeLanguages);
  const LanguageConfig config = LanguageConfig::Read(dir.path() / "Language.config");
  ASSERT_EQ(config.Count(), 3);
  const LanguageEntry* chinese = config.Entry(1);
  ASSERT_NE(chinese, nullptr);
  EXPECT_EQ(chinese->id, 2052);
  EXPECT_EQ(chinese->name, "Chinese");
  EXPECT_EQ(chinese->file, "Chinese.json");
  EXPECT_EQ(chinese->text, "中文");
  // Positions on both sides of the range give null.
  EXPECT_EQ(config.Entry(-1), nullptr);
  EXPECT_EQ(config.Entry(3), nullptr);
}

TEST(LanguageConfigTest, StoredIdSelectsItsEntryAndAnythingElseTheFirst) {
  test::TempDir dir;
  WriteFile(dir.path() / "Language.config", kThreeLanguages);
  const LanguageConfig config = LanguageConfig::Read(dir.path() / "Language.config");
  const struct {
    std::optional<int> stored;
    int index;
  } cases[] = {
      {std::nullopt, 0},  // nothing stored: the unset id matches no entry
      {1033, 0},         {2052, 1}, {1031, 2}, {LanguageConfig::kUnsetLanguageId, 0}, {4242, 0},  // an id no entry has
      {-1, 0},
  };
  for (const auto& c : cases) {
    // -99 only labels the nullopt case in failure output.
    EXPECT_EQ(config.CurrentLanguageIndex(c.stored), c.index) << (c.stored ? *c.stored : -99);
  }
}

TEST(LanguageConfigTest, FirstEntryWithTheIdWins) {
  // Built directly from entries; with id 9 there twice, the earlier entry at position 1 wins.
  const LanguageConfig config({{7, "a", "a.json", "A"}, {9, "b", "b.json", "B"}, {9, "c", "c.json", "C"}});
  EXPECT_EQ(config.CurrentLanguageIndex(9), 1);
}

// Each case yields no entries, yet CurrentLanguageIndex still answers 0, so a caller must check
// Entry before using that index.
TEST(LanguageConfigTest, UnusableFilesGiveAnEmptyListAndIndexZero) {
  test::TempDir dir;
  const struct {
    const char* name;
    const char* text;  // null: no file
  } cases[] = {
      {"missing", nullptr},
      {"empty", ""},
      {"not json", "Language = English"},
      {"an array", "[1, 2]"},
      {"no list", R"({"Languages": []})"},
      {"list of wrong type", R"({"Language": {"Language_ID": 1033}})"},
  };
  for (const auto& c : cases) {
    const auto file = dir.path() / c.name;
    // In the missing case, the named file is never written.
    if (c.text != nullptr) WriteFile(file, c.text);
    const LanguageConfig config = LanguageConfig::Read(file);
    EXPECT_EQ(config.Count(), 0) << c.name;
    EXPECT_EQ(config.CurrentLanguageIndex(1033), 0) << c.name;
    EXPECT_EQ(config.Entry(0), nullptr) << c.name;
  }
}

// Bad entries are kept, not dropped, so the German entry stays at position 2 and the id 1031 still
// finds it.
TEST(LanguageConfigTest, DamagedEntriesKeepTheirPlace) {
  test::TempDir dir;
  WriteFile(dir.path() / "Language.config", R"({"Language": [
    "English",
    {"Language_ID": "2052", "Language_text": 5},
    {"Language_ID": 1031, "Language_file": "German.json"}
  ]})");
  const LanguageConfig config = LanguageConfig::Read(dir.path() / "Language.config");
  ASSERT_EQ(config.Count(), 3);
  EXPECT_FALSE(config.Entry(0)->id.has_value());
  EXPECT_FALSE(config.Entry(1)->id.has_value());  // a text is not an id
  // A number where text is expected reads as empty text.
  EXPECT_EQ(config.Entry(1)->text, "");
  EXPECT_EQ(config.CurrentLanguageIndex(1031), 2);
  // The id "2052" was text, so no entry has the id 2052, and the fallback position 0 comes back.
  EXPECT_EQ(config.CurrentLanguageIndex(2052), 0);
}

// The shipped list: every entry can be stored, shown and found, each id
// once. (That every language file has every text is the skin's test.)
TEST(LanguageConfigTest, ShippedLanguagesAreComplete) {
  const LanguageConfig config = LanguageConfig::Read(LanguageConfig::DefaultPath());
  ASSERT_GT(config.Count(), 0);
  for (int i = 0; i < config.Count(); ++i) {
    const LanguageEntry& entry = *config.Entry(i);
    ASSERT_TRUE(entry.id.has_value()) << entry.name;
    // Since the first match wins, each id leading back to its own position also shows that no id
    // repeats.
    EXPECT_EQ(config.CurrentLanguageIndex(entry.id), i) << entry.name;
    EXPECT_FALSE(entry.text.empty()) << entry.name;
    EXPECT_TRUE(IsPlainFileStem(entry.file)) << entry.name;
  }
  EXPECT_EQ(config.Entry(0)->file, "English.json") << "the first language is the one of a fresh install";
}

}  // namespace
}  // namespace tr40
