// Names of key functions in the key information list.
#include "core/editors/key_function_names.h"

#include <gtest/gtest.h>

#include "core/app/language.h"
#include "core/editors/key_tables.h"
#include "core/editors/key_tables_keycodes.h"

namespace tr40 {
namespace {

// Joins the name keys with "+", the way a shortcut reads.
std::string Keys(KeyFunction f) {
  std::string joined;
  for (const std::string& key : KeyFunctionNameKeys(f)) joined += (joined.empty() ? "" : "+") + key;
  return joined;
}

// A function that matches a key table row or a page item is named by it. A keyboard shortcut is
// named by each modifier bit followed by its key. A usage with no row is written in hex, as
// "0xe8". A function with no name at all is written as its six packed hex digits. Kind 0 and kind
// 0x20 with no modifier and no key are both named close_text.
TEST(KeyFunctionNamesTest, FunctionsAreNamedByTheirRowOrTheirParts) {
  const struct {
    KeyFunction f;
    const char* name;
  } cases[] = {
      {{0x00, 0x00, 0x00}, "close_text"},
      {{0x20, 0x00, 0x00}, "close_text"},
      {{0x10, 0x04, 0x00}, "mouse_key_middle"},
      {{0x13, 0x02, 0x00}, "key_function_dpi_2"},
      {{0x20, 0x00, 0x04}, "keyboard_key_A"},
      {{0x00, 0x00, 0x04}, "keyboard_key_A"},
      {{0x20, 0x10, 0x00}, "keyboard_key_RCtrl"},
      {{0x20, 0x01, 0x06}, "keyboard_key_LCtrl+keyboard_key_C"},
      {{0x20, 0x10, 0x16}, "keyboard_key_RCtrl+keyboard_key_S"},
      {{0x20, 0x03, 0x04}, "keyboard_key_LCtrl+keyboard_key_LShift+keyboard_key_A"},
      {{0x20, 0x81, 0x00}, "keyboard_key_LCtrl+keyboard_key_RWin"},
      {{0x20, 0x02, 0xE8}, "keyboard_key_LShift+0xe8"},
      {{0x30, 0xCD, 0x00}, "keyboard_key_Media Play Pause"},
      {{0x30, 0x26, 0x02}, "wed_stop"},
      {{0x40, 0x02, 0x00}, "keyboard_key_Sleep"},
      {{0xD0, 0xA2, 0x05}, "keyboard_key_M5"},
      {{0xA0, 0x1B, 0x00}, "keyboard_key_GM"},
      {{0x11, 0x35, 0x83}, "key_function_swing"},
      {{0x12, 0x35, 0xFD}, "key_function_wheel"},
      {{0x14, 0x78, 0x02}, "key_function_fire"},
      {{0x70, 0x01, 0x00}, "key_function_macro"},
      {{0x71, 0x01, 0x05}, "key_function_macro"},
      {{0x72, 0x02, 0x00}, "key_function_gun_key"},
      {{0x16, 0x90, 0x01}, "169001"},
      {{0x10, 0x20, 0x00}, "102000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Keys(c.f), c.name) << std::hex << c.f.Packed();
}

TEST(KeyFunctionNamesTest, EveryTableRowIsNamedByOneKey) {
  // No key code row may be split into parts; each is named as a whole.
  for (const KeyCodeRow& row : KeyCodeTable()) EXPECT_EQ(KeyFunctionNameKeys(row.function).size(), 1u) << row.name;
  for (const int page : {1, 4, 7, 8}) {
    for (const FunctionRow& row : PageTable(page)) {
      const std::vector<std::string> keys = KeyFunctionNameKeys(row.function);
      ASSERT_EQ(keys.size(), 1u);
      // Listed page rows take names only from these groups, or wed_stop.
      EXPECT_TRUE(keys[0].starts_with("mouse_key_") || keys[0].starts_with("key_function_") ||
                  keys[0].starts_with("keyboard_key_") || keys[0] == "wed_stop")
          << keys[0];
    }
  }
}

// Each name key is translated on its own and the results are joined with "+".
TEST(KeyFunctionNamesTest, DisplayNameJoinsTranslations) {
  const auto translate = [](std::string_view key) { return "<" + std::string(key) + ">"; };
  EXPECT_EQ(KeyFunctionDisplayName({0x20, 0x05, 0x04}, translate),
            "<keyboard_key_LCtrl>+<keyboard_key_LAlt>+<keyboard_key_A>");
  // In the English table, close_text reads "Disabled".
  EXPECT_EQ(KeyFunctionDisplayName({0x20, 0x00, 0x00},
                                   [](std::string_view key) { return LanguageTable::English().Text(key); }),
            "Disabled");
}

}  // namespace
}  // namespace tr40
