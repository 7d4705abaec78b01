// The function tables of the key editor checked against what is known about
// them: row counts, row order, the rows worth calling out, and that the
// lookups over them are unambiguous.
#include "core/editors/key_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/editors/key_tables_keycodes.h"

namespace tr40 {
namespace {

// The pointer to member picks which parameter column to collect, param1 or param2.
std::vector<uint8_t> Param(std::span<const FunctionRow> table, uint8_t KeyFunction::*param) {
  std::vector<uint8_t> values;
  for (const FunctionRow& row : table) values.push_back(row.function.*param);
  return values;
}

// Finds a row by its name key. On a miss it records a failure and returns row 0, so callers never
// dereference end().
const KeyCodeRow& Named(std::string_view name) {
  const auto rows = KeyCodeTable();
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const KeyCodeRow& row) { return row.name == name; });
  EXPECT_NE(it, rows.end()) << name;
  return it != rows.end() ? *it : rows[0];
}

// The row's position in the table, found by pointer difference.
size_t RowIndex(std::string_view name) { return static_cast<size_t>(&Named(name) - KeyCodeTable().data()); }

// Both bounds are inclusive, so 'A' to 'Z' adds 26 names.
void AppendRange(std::vector<std::string>& names, const std::string& prefix, char first, char last) {
  for (char c = first; c <= last; ++c) names.push_back(prefix + c);
}
void AppendNumbered(std::vector<std::string>& names, const std::string& prefix, int first, int last) {
  for (int i = first; i <= last; ++i) names.push_back(prefix + std::to_string(i));
}

// The name keys in row order, written the way they are listed for people.
std::vector<std::string> ListedNames() {
  std::vector<std::string> names;
  for (const char* modifier : {"LCtrl", "LShift", "LAlt", "LWin", "RCtrl", "RShift", "RAlt", "RWin"})
    names.push_back(std::string("keyboard_key_") + modifier);
  AppendRange(names, "keyboard_key_", 'A', 'Z');
  AppendRange(names, "keyboard_key_", '1', '9');
  for (const char* key : {"0", "Enter", "Esc", "BackSpace", "Tab", "Space", "-", "=", "[", "]", "xiegang", ";", "'",
                          "`", "<", ".", "/", "Caplk"})
    names.push_back(std::string("keyboard_key_") + key);
  AppendNumbered(names, "keyboard_key_F", 1, 12);
  for (const char* key :
       {"Print Scr", "Scroll Lock", "Pause", "Insert", "Home", "Page Up", "Delete", "End", "Page Down", "Right", "Left",
        "Down", "Up", "Num Lock", "Num /", "Num *", "Num -", "Num +", "Num Enter"})
    names.push_back(std::string("keyboard_key_") + key);
  AppendNumbered(names, "keyboard_key_Num ", 1, 9);
  for (const char* key : {"Num 0",
                          "Decimal",
                          "App",
                          "K45",
                          "K56",
                          "K14",
                          "K107",
                          "K131",
                          "K132",
                          "K133",
                          "K150",
                          "K151",
                          "K42",
                          "Launch App2",
                          "Browaer Home",
                          "Media Play Pause",
                          "Browser Search",
                          "Launch Mail",
                          "Volume Up",
                          "Volume Mute",
                          "Media Stop",
                          "Volume Down",
                          "Browser Favorites",
                          "Browser ForWard",
                          "Browser Back",
                          "Media Prev Track",
                          "Media Next Track",
                          "Computer",
                          "Browser Refresh"})
    names.push_back(std::string("keyboard_key_") + key);
  names.push_back("wed_stop");
  for (const char* key : {"Launch Media Select", "Power", "Sleep", "Wakeup"})
    names.push_back(std::string("keyboard_key_") + key);
  AppendNumbered(names, "keyboard_key_M", 1, 5);
  names.push_back("keyboard_key_FN");
  names.push_back("keyboard_key_GM");
  return names;
}

TEST(KeyTablesTest, PageTablesHoldTheirFunctionsInItemOrder) {
  // Item order on screen is the table order, so the mouse button list reads 0x01, 0x04, 0x02 and
  // not ascending.
  EXPECT_EQ(Param(MouseButtonTable(), &KeyFunction::param1), (std::vector<uint8_t>{0x01, 0x04, 0x02, 0x10, 0x08}));
  EXPECT_EQ(Param(DpiFunctionTable(), &KeyFunction::param1), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Param(SystemKeyTable(), &KeyFunction::param1), (std::vector<uint8_t>{0x01, 0x02, 0x04}));
  EXPECT_EQ(Param(ComboKeyTable(), &KeyFunction::param2),
            (std::vector<uint8_t>{0x12, 0x11, 0x1D, 0x16, 0x06, 0x1B, 0x19, 0x09, 0x04, 0x2D, 0x2E}));
  ASSERT_EQ(MediaKeyTable().size(), 18u);
  EXPECT_EQ(MediaKeyTable()[0].function, (KeyFunction{0x30, 0x83, 0x01}));   // consumer control configuration
  EXPECT_EQ(MediaKeyTable()[17].function, (KeyFunction{0x30, 0x8A, 0x01}));  // email reader

  // A param1 of 0 in the pattern means the rows differ there and param1 is not checked.
  const struct {
    std::span<const FunctionRow> table;
    KeyFunction pattern;  // the kind, and the parameters every row shares (0 where they differ)
  } kinds[] = {{MouseButtonTable(), {0x10, 0, 0}},
               {DpiFunctionTable(), {0x13, 0, 0}},
               {MediaKeyTable(), {0x30, 0, 0}},
               {SystemKeyTable(), {0x40, 0, 0}},
               {ComboKeyTable(), {0x20, 0x10, 0}}};
  for (const auto& k : kinds) {
    for (const FunctionRow& row : k.table) {
      EXPECT_EQ(row.function.kind, k.pattern.kind);
      if (k.pattern.param1 != 0) {
        EXPECT_EQ(row.function.param1, k.pattern.param1);
      }
      // Media and combination rows differ in param2, so only the other tables are required to keep
      // it 0.
      if (k.table.data() != MediaKeyTable().data() && k.table.data() != ComboKeyTable().data()) {
        EXPECT_EQ(row.function.param2, 0) << std::hex << row.function.Packed();
      }
    }
  }
  // Only pages 1, 4, 7, 8 and 11 list their functions; every other page from kNone through
  // kCombination has an empty table.
  for (int page = key_page::kNone; page <= key_page::kCombination; ++page) {
    const bool listed = page == 1 || page == 4 || page == 7 || page == 8 || page == 11;
    EXPECT_EQ(PageTable(page).empty(), !listed) << page;
  }
}

// Kinds 0x70 and 0x71 share page 9. A kind with no page gives -1.
TEST(KeyTablesTest, KindsMapToTheirPages) {
  const struct {
    uint8_t kind;
    int page;
  } cases[] = {{0x00, 0},  {0x10, 1},  {0x11, 2},  {0x12, 3},  {0x13, 4},  {0x14, 5},  {0x20, 6},
               {0x30, 7},  {0x40, 8},  {0x70, 9},  {0x71, 9},  {0x72, 10}, {0xB0, 11}, {0x15, -1},
               {0x16, -1}, {0xA0, -1}, {0xD0, -1}, {0x73, -1}, {0xFF, -1}};
  for (const auto& c : cases) EXPECT_EQ(KindToPage(c.kind), c.page) << std::hex << int{c.kind};
  // 13 is the number of kinds listed above that have a page.
  EXPECT_EQ(KindToPageTable().size(), 13u);
}

TEST(KeyTablesTest, KeyCodeTableNamesFollowTheListedOrder) {
  const std::vector<std::string> listed = ListedNames();
  // Checking the count first keeps the index loop below inside both vectors.
  ASSERT_EQ(listed.size(), kKeyCodeRows);
  ASSERT_EQ(KeyCodeTable().size(), kKeyCodeRows);
  for (size_t r = 0; r < kKeyCodeRows; ++r) EXPECT_EQ(KeyCodeTable()[r].name, listed[r]) << "row " << r;
}

// Rows 0 to 7 are modifiers with bit 1 << r, so row 4 (RCtrl) is 0x10. Rows 8 to 113 are ordinary
// keys, 114 to 131 media keys and 132 to 134 the system keys in their list order. Rows 135 to 139
// are kind 0xD0 with param2 from 1 to 5. The remaining rows are kind 0xA0.
TEST(KeyTablesTest, KeyCodeTableRowsHaveTheKindOfTheirRange) {
  const auto rows = KeyCodeTable();
  for (size_t r = 0; r < kKeyCodeRows; ++r) {
    SCOPED_TRACE(rows[r].name);
    const KeyFunction f = rows[r].function;
    if (r < 8) {
      EXPECT_EQ(f, (KeyFunction{0x20, static_cast<uint8_t>(1u << r), 0}));
    } else if (r < 114) {
      EXPECT_EQ(f.kind, 0x20);
      EXPECT_EQ(f.param1, 0);
      EXPECT_NE(f.param2, 0);
    } else if (r < 132) {
      EXPECT_EQ(f.kind, 0x30);
      EXPECT_GE(rows[r].virtualKey, 0xA6);  // Windows' browser, volume, media and launch keys
      EXPECT_LE(rows[r].virtualKey, 0xB7);
    } else if (r < 135) {
      EXPECT_EQ(f, SystemKeyTable()[r - 132].function);
      EXPECT_EQ(rows[r].virtualKey, 0x103 + (r - 132));
    } else if (r < 140) {
      EXPECT_EQ(f, (KeyFunction{0xD0, 0xA2, static_cast<uint8_t>(r - 134)}));
      EXPECT_EQ(rows[r].virtualKey, 0);
    } else {
      EXPECT_EQ(f.kind, 0xA0);
      EXPECT_EQ(rows[r].virtualKey, 0);
    }
    // Rows from kScannedKeyRows onward have no scan code, so they can never be captured.
    if (r >= kScannedKeyRows) {
      EXPECT_EQ(rows[r].scanCode, 0);
    }
  }
  EXPECT_EQ(Named("keyboard_key_FN").function, (KeyFunction{0xA0, 0x01, 0}));
  EXPECT_EQ(Named("keyboard_key_GM").function, (KeyFunction{0xA0, 0x1B, 0}));
}

// Each run lists consecutive usages. The ";" run covers 49 rows, from 0x33 to 0x63, and ends at
// Decimal. The usages 0x32 and 0x64 that the runs skip belong to K42 and K45, which are checked
// with the telling rows below.
TEST(KeyTablesTest, OrdinaryKeysCarryTheirHidUsages) {
  const struct {
    const char* first;
    uint8_t usage;
    int count;
  } runs[] = {{"keyboard_key_A", 0x04, 26},
              {"keyboard_key_1", 0x1E, 10},
              {"keyboard_key_Enter", 0x28, 10},  // to the backslash
              {"keyboard_key_;", 0x33, 49},      // to the keypad's decimal point
              {"keyboard_key_App", 0x65, 1}};
  for (const auto& run : runs) {
    const size_t first = RowIndex(run.first);
    for (int i = 0; i < run.count; ++i) {
      EXPECT_EQ(KeyCodeTable()[first + i].function.param2, run.usage + i) << KeyCodeTable()[first + i].name;
    }
  }
  // The virtual key of a letter or digit row equals its ASCII character.
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(Named(std::string("keyboard_key_") + c).virtualKey, c);
  for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(Named(std::string("keyboard_key_") + c).virtualKey, c);
}

TEST(KeyTablesTest, TellingRowsOfTheKeyCodeTable) {
  const struct {
    const char* name;
    uint16_t virtualKey;
    uint8_t usage;
  } rows[] = {
      {"keyboard_key_Num Enter", 0x101, 0x58}, {"keyboard_key_K45", 0xE2, 0x64},  {"keyboard_key_K56", 0xC1, 0x87},
      {"keyboard_key_K107", 0xC2, 0x85},       {"keyboard_key_K131", 0xEB, 0x8B}, {"keyboard_key_K150", 0xE9, 0x91},
      {"keyboard_key_K14", 0xFF, 0x89},        {"keyboard_key_K132", 0xFF, 0x8A}, {"keyboard_key_K133", 0xFF, 0x88},
      {"keyboard_key_K151", 0xFF, 0x90},       {"keyboard_key_K42", 0xBF, 0x32}};
  for (const auto& row : rows) {
    EXPECT_EQ(Named(row.name).virtualKey, row.virtualKey) << row.name;
    EXPECT_EQ(Named(row.name).function, (KeyFunction{0x20, 0, row.usage})) << row.name;
  }
  // K42 is the last ordinary row, the 113 used as the loop bound above.
  EXPECT_EQ(RowIndex("keyboard_key_K42"), 113u);
}

// Some keys share a scan code and differ only in the extended flag: 0x37 is Num * or, extended,
// Print Scr; 0x45 is Pause or, extended, Num Lock; 0x1C extended is Num Enter.
TEST(KeyTablesTest, ScanCodesOfTheKeysThatAreEasyToGetWrong) {
  const struct {
    const char* name;
    uint8_t scan;
    bool extended;
    KeyFunction function;
  } rows[] = {
      {"keyboard_key_RShift", 0x36, true, {0x20, 0x20, 0}},   {"keyboard_key_LWin", 0x5B, true, {0x20, 0x08, 0}},
      {"keyboard_key_RWin", 0x5C, true, {0x20, 0x80, 0}},     {"keyboard_key_Print Scr", 0x37, true, {0x20, 0, 0x46}},
      {"keyboard_key_Num *", 0x37, false, {0x20, 0, 0x55}},   {"keyboard_key_Pause", 0x45, false, {0x20, 0, 0x48}},
      {"keyboard_key_Num Lock", 0x45, true, {0x20, 0, 0x53}}, {"keyboard_key_Num Enter", 0x1C, true, {0x20, 0, 0x58}},
      {"keyboard_key_App", 0x5D, true, {0x20, 0, 0x65}},      {"keyboard_key_xiegang", 0x2B, false, {0x20, 0, 0x31}},
      {"keyboard_key_<", 0x33, false, {0x20, 0, 0x36}},       {"keyboard_key_K45", 0x56, false, {0x20, 0, 0x64}},
      {"keyboard_key_K56", 0x73, false, {0x20, 0, 0x87}},     {"keyboard_key_K14", 0x7D, false, {0x20, 0, 0x89}},
      {"keyboard_key_K107", 0x7E, false, {0x20, 0, 0x85}},    {"keyboard_key_K131", 0x7B, false, {0x20, 0, 0x8B}},
      {"keyboard_key_K132", 0x79, false, {0x20, 0, 0x8A}},    {"keyboard_key_K133", 0x70, false, {0x20, 0, 0x88}},
      {"keyboard_key_K150", 0x71, false, {0x20, 0, 0x91}},    {"keyboard_key_K151", 0x72, false, {0x20, 0, 0x90}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<size_t> found = FindScannedKey(row.scan, row.extended);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(KeyCodeTable()[*found].name, row.name);
    EXPECT_EQ(KeyCodeTable()[*found].function, row.function);
  }
}

TEST(KeyTablesTest, EveryScannedKeyLeadsBackToItsOwnRow) {
  // The scan table is the first kScannedKeyRows rows of the key code table, with the same data
  // pointer, so an index into one is valid in the other.
  ASSERT_EQ(KeyScanTable().size(), kScannedKeyRows);
  EXPECT_EQ(KeyScanTable().data(), KeyCodeTable().data());
  for (size_t r = 0; r < kScannedKeyRows; ++r) {
    const KeyCodeRow& row = KeyScanTable()[r];
    EXPECT_NE(row.scanCode, 0) << row.name;
    // Finding each row by its own scan code and flag proves that no earlier row shadows it.
    EXPECT_EQ(FindScannedKey(row.scanCode, row.extended), r) << row.name;
  }
  EXPECT_FALSE(FindScannedKey(0x00, false).has_value());
  // A scanned key with the wrong extended flag must not match.
  EXPECT_FALSE(FindScannedKey(0x1E, true).has_value());
}

TEST(KeyTablesTest, LookupsByFunctionAndUsageAreUnambiguous) {
  std::set<uint32_t> functions;
  for (const KeyCodeRow& row : KeyCodeTable()) {
    // Packed functions must be unique for a lookup by function to land on a single row.
    EXPECT_TRUE(functions.insert(row.function.Packed()).second) << row.name;
    EXPECT_EQ(FindKeyByFunction(row.function), &row);
  }
  // Lookup by usage covers only the ordinary rows; 0 and the unmatched usage 0xE8 find nothing.
  for (size_t r = kFirstOrdinaryKeyRow; r < 114; ++r) {
    EXPECT_EQ(FindKeyByUsage(KeyCodeTable()[r].function.param2), &KeyCodeTable()[r]);
  }
  EXPECT_EQ(FindKeyByUsage(0), nullptr);
  EXPECT_EQ(FindKeyByUsage(0xE8), nullptr);
}

TEST(KeyTablesTest, EveryListedFunctionHasAName) {
  // Media and system items are named by the key code table's rows.
  std::multiset<uint32_t> mediaRows, mediaItems;
  for (size_t r = 114; r < 132; ++r) mediaRows.insert(KeyCodeTable()[r].function.Packed());
  for (const FunctionRow& row : MediaKeyTable()) mediaItems.insert(row.function.Packed());
  EXPECT_EQ(mediaRows, mediaItems);
  for (const FunctionRow& row : SystemKeyTable()) EXPECT_NE(FindKeyByFunction(row.function), nullptr);
  for (const auto table : {MouseButtonTable(), DpiFunctionTable()}) {
    for (const FunctionRow& row : table) EXPECT_FALSE(row.name.empty()) << std::hex << row.function.Packed();
  }
  for (const KindName& kind : KindNameTable()) {
    EXPECT_FALSE(kind.name.empty());
    // A kind named by the kind name table must map to a page without a list; a kind whose page has
    // a list is named by its rows.
    EXPECT_TRUE(PageTable(KindToPage(kind.kind)).empty()) << "a listed kind is named by its rows";
  }
}

}  // namespace
}  // namespace tr40
