// The key editor's logic: what a function shows, what the controls build,
// and the keys captured into the keyboard page.
#include "core/editors/key_function_editor.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <vector>

#include "core/editors/key_tables_keycodes.h"

namespace tr40 {
namespace {

// Mouse button function with param1 0x01, the first row of the mouse button list, which is item 0.
constexpr KeyFunction kLeft{0x10, 0x01, 0x00};
constexpr KeyFunction kNoPageDefault{0x16, 0x90, 0x01};  // a factory function the editor has no page for

// Six zero-padded hex digits of the packed function; for example, kNoPageDefault prints as
// "169001".
std::string Hex(KeyFunction f) {
  std::ostringstream text;
  text << std::hex << std::setw(6) << std::setfill('0') << f.Packed();
  return text.str();
}

// The editor after the user selected a key, on a mouse with four macros
// and four recoil patterns.
KeyEditorFields Selected(KeyFunction current, KeyFunction defaults = kNoPageDefault) {
  // Four items in each list, so macro and recoil indices 0 to 3 are selectable and 4 is one past
  // the end.
  KeyEditorFields fields;
  fields.macroItemCount = 4;
  fields.gunKeyItemCount = 4;
  // Both halves use key index 3; the build test further down checks that this index survives.
  SetKey(fields, KeyAssignment{{3, current}, {3, defaults}});
  return fields;
}

// What the editor showed (its page) and what applying that page produced.
struct Shown {
  int page;
  KeyFunction built;
  bool operator==(const Shown&) const = default;
};
// gtest prints Shown values through this function when an expectation fails.
void PrintTo(const Shown& s, std::ostream* os) { *os << "page " << s.page << " builds " << Hex(s.built); }

// Shows f on a freshly selected key, records the page, and then builds from whatever the fields
// now hold. A function the fields cannot represent therefore comes back changed, and the cases
// further down rely on this.
Shown ShowThenBuild(KeyFunction f, KeyFunction current = kLeft) {
  KeyEditorFields fields = Selected(current);
  ShowKeyFunction(fields, f);
  const int page = fields.page;
  return {page, BuildKeyFunction(fields).current.function};
}

TEST(KeyFunctionEditorTest, EveryListedFunctionRoundTripsOnItsPage) {
  // Pages 1, 4, 7, 8 and 11 are the ones with a non-empty PageTable.
  for (const int page : {1, 4, 7, 8, 11}) {
    for (const FunctionRow& row : PageTable(page)) {
      const Shown shown = ShowThenBuild(row.function);
      EXPECT_EQ(shown.page, page) << Hex(row.function);
      EXPECT_EQ(shown.built, row.function) << Hex(row.function);
    }
  }
}

TEST(KeyFunctionEditorTest, KeyboardKeysRoundTripWithEachSingleModifier) {
  // No modifier, then each single modifier bit, which the key code table gives to LCtrl, LShift,
  // LAlt and LWin.
  for (const uint8_t modifier : std::initializer_list<uint8_t>{0x00, 0x01, 0x02, 0x04, 0x08}) {
    // A modifier with no key (param2 0) must also survive the round trip.
    EXPECT_EQ(ShowThenBuild({0x20, modifier, 0}).built, (KeyFunction{0x20, modifier, 0}));
    // Rows from kFirstOrdinaryKeyRow up to 113 are the ordinary kind 0x20 keys with a nonzero
    // usage in param2.
    for (size_t r = kFirstOrdinaryKeyRow; r < 114; ++r) {
      const KeyFunction f{0x20, modifier, KeyCodeTable()[r].function.param2};
      const Shown shown = ShowThenBuild(f);
      EXPECT_EQ(shown.page, 6) << Hex(f);
      EXPECT_EQ(shown.built, f) << Hex(f);
    }
  }
}

TEST(KeyFunctionEditorTest, NumberPagesRoundTripEveryValue) {
  for (const uint8_t kind : std::initializer_list<uint8_t>{0x11, 0x12, 0x14}) {
    // Fire intervals below kMinFireInterval are raised by the build, so they cannot round-trip and
    // are left out.
    for (int p1 = kind == 0x14 ? kMinFireInterval : 0; p1 < 256; ++p1) {
      for (int p2 = 0; p2 < 256; ++p2) {
        const KeyFunction f{kind, static_cast<uint8_t>(p1), static_cast<uint8_t>(p2)};
        const Shown shown = ShowThenBuild(f);
        ASSERT_EQ(shown.built, f) << Hex(f);
        // The page is the kind minus 0x0F: 0x11 gives 2, 0x12 gives 3 and 0x14 gives 5.
        ASSERT_EQ(shown.page, kind - 0x0F) << Hex(f);
      }
    }
  }
}

TEST(KeyFunctionEditorTest, MacroAndRecoilFunctionsRoundTrip) {
  // Macros 0 to 3 match the four list items set up by Selected.
  for (uint8_t macro = 0; macro < 4; ++macro) {
    // Kind 0x70 takes repeat modes 0 to 3; the repeat-count item builds kind 0x71 instead.
    for (uint8_t mode = 0; mode < 4; ++mode) {
      EXPECT_EQ(ShowThenBuild({0x70, macro, mode}).built, (KeyFunction{0x70, macro, mode}));
    }
    // The count uses the whole param2 byte, 0 to 255.
    for (int count = 0; count < 256; ++count) {
      const KeyFunction f{0x71, macro, static_cast<uint8_t>(count)};
      EXPECT_EQ(ShowThenBuild(f).built, f) << Hex(f);
    }
    // Recoil functions (kind 0x72) go on page 10, one per gun key item.
    EXPECT_EQ(ShowThenBuild({0x72, macro, 0}), (Shown{10, {0x72, macro, 0}}));
  }
}

// Functions the editor cannot give a key, and what it makes of them. The key
// starts on the left button (list item 0), with a default of its own.
TEST(KeyFunctionEditorTest, FunctionsTheEditorCannotGive) {
  // Each case pairs a function with the page it shows and the function that page then builds.
  // Traced examples: {0x14,0x05,0x02} shows interval 5, which the build raises to 10.
  // {0x20,0x06,0x00} has two modifier bits and builds with none. Functions showing page 0 or page
  // -1 build the key's default, kNoPageDefault.
  const struct {
    KeyFunction f;
    Shown expected;
  } cases[] = {
      {{0x20, 0x03, 0x04}, {6, {0x20, 0x00, 0x04}}},  // Ctrl+Shift+A: shown as A
      {{0x20, 0x06, 0x00}, {6, {0x20, 0x00, 0x00}}},
      {{0x20, 0x00, 0xE8}, {6, {0x20, 0x00, 0x00}}},  // no such key
      {{0x20, 0x04, 0xE8}, {6, {0x20, 0x04, 0x00}}},
      {{0x20, 0x10, 0x00}, {11, kLeft}},  // right Ctrl alone: no combination row
      {{0x20, 0x80, 0x04}, {11, kLeft}},
      {{0x10, 0x20, 0x00}, {1, kLeft}},  // no such button: the list keeps its item
      {{0x13, 0x04, 0x00}, {4, kLeft}},  // nothing was selected on the DPI list
      {{0x14, 0x05, 0x02}, {5, {0x14, 10, 0x02}}},
      {{0x14, 0x00, 0x00}, {5, {0x14, 10, 0x00}}},
      {{0x70, 0x01, 0x04}, {9, {0x71, 0x01, 0x00}}},  // mode 4 is the repeat-count item, its field empty
      {{0x70, 0x01, 0x05}, {9, kLeft}},
      {{0x70, 0x04, 0x00}, {9, kLeft}},  // one past the last macro
      {{0x71, 0x09, 0x03}, {9, kLeft}},
      {{0x72, 0x04, 0x00}, {10, kLeft}},
      {{0xB0, 0x01, 0x02}, {11, kLeft}},
      {{0x00, 0x00, 0x00}, {0, kNoPageDefault}},
      {{0xA0, 0x01, 0x00}, {-1, kNoPageDefault}},
      {{0xD0, 0xA2, 0x01}, {-1, kNoPageDefault}},
  };
  // The key starts on kLeft, so any case whose page cannot hold its function builds kLeft back
  // unchanged.
  for (const auto& c : cases) EXPECT_EQ(ShowThenBuild(c.f), c.expected) << Hex(c.f);
}

TEST(KeyFunctionEditorTest, TheDefaultFunctionShowsPageZero) {
  // The third default is macro 9, beyond the four macro items, and it still shows page 0 because
  // it equals the default.
  for (const KeyFunction defaults : {kLeft, kNoPageDefault, KeyFunction{0x70, 0x09, 0x00}}) {
    // The current function equals the default, so SetKey shows page 0.
    KeyEditorFields fields = Selected(defaults, defaults);
    EXPECT_EQ(fields.page, 0);
    fields.page = 1;
    fields.mouseButtonItem = 2;
    // Item 2 of the mouse button list holds param1 0x02, since the list order is 0x01, 0x04, 0x02,
    // 0x10, 0x08.
    EXPECT_EQ(BuildKeyFunction(fields).current.function, (KeyFunction{0x10, 0x02, 0}));
    // Choosing the default page and applying restores the default.
    fields.page = 0;
    const KeyAssignment built = BuildKeyFunction(fields);
    EXPECT_EQ(built.current.function, defaults);
    EXPECT_EQ(built.defaults.function, defaults);
    // The key index set by Selected is carried into the built assignment.
    EXPECT_EQ(built.current.keyIndex, 3);
  }
}

TEST(KeyFunctionEditorTest, ShowFillsThePageFields) {
  KeyEditorFields fields = Selected(kLeft);
  // For the wheel, param1 0x35 splits into delay 3 (high nibble) and speed 5 (low nibble). Param2
  // 0xFD has bit 7 set, giving direction 1, and its low seven bits are 125, so the count shown is
  // 128 - 125 = 3.
  ShowKeyFunction(fields, {0x12, 0x35, 0xFD});
  EXPECT_EQ(fields.wheelDelay, "3");
  EXPECT_EQ(fields.wheelSpeed, "5");
  EXPECT_EQ(fields.wheelDirection, 1);
  EXPECT_EQ(fields.wheelCount, "3");
  // For the swing, bit 7 of 0x83 is the direction and the low seven bits are the count itself. For
  // 0x7F, the clear bit 7 gives direction 0 and the count is 127.
  ShowKeyFunction(fields, {0x11, 0x35, 0x83});
  EXPECT_EQ(fields.swingDirection, 1);
  EXPECT_EQ(fields.swingCount, "3");
  ShowKeyFunction(fields, {0x11, 0x35, 0x7F});
  EXPECT_EQ(fields.swingDirection, 0);
  EXPECT_EQ(fields.swingCount, "127");

  // Two modifier bits (0x03) show as option 0, while the key still shows as A.
  ShowKeyFunction(fields, {0x20, 0x03, 0x04});
  EXPECT_EQ(fields.modifierOption, 0);
  EXPECT_EQ(fields.keyText, "keyboard_key_A");
  // A lone modifier bit 0x08 shows option 4 with an empty key field.
  ShowKeyFunction(fields, {0x20, 0x08, 0x00});
  EXPECT_EQ(fields.modifierOption, 4);
  EXPECT_EQ(fields.keyText, "");
  // Usage 0xE8 matches no row, so the option is -1 and the edited function is reset to kind 0x20
  // with no modifier and no key.
  ShowKeyFunction(fields, {0x20, 0x00, 0xE8});
  EXPECT_EQ(fields.modifierOption, -1);
  EXPECT_EQ(fields.edited.current.function, (KeyFunction{0x20, 0, 0}));

  // Right Ctrl (0x10) with usage 0x16 is a combination; 0x16 is item 3 of the combination list,
  // whose param2 order starts 0x12, 0x11, 0x1D, 0x16.
  ShowKeyFunction(fields, {0x20, 0x10, 0x16});
  EXPECT_EQ(fields.page, 11);
  EXPECT_EQ(fields.comboItem, 3);
  // Kind 0xB0 maps to page 11 but matches no combination row, so no item is selected.
  ShowKeyFunction(fields, {0xB0, 0x00, 0x00});
  EXPECT_EQ(fields.page, 11);
  EXPECT_EQ(fields.comboItem, -1);
}

TEST(KeyFunctionEditorTest, ShowSetsTheMacroLists) {
  const struct {
    KeyFunction f;
    int macroItem;
    int repeatModeItem;
    bool boxShown;
    std::string count;
  } cases[] = {
      {{0x70, 2, 3}, 2, 3, false, "7"},   {{0x71, 2, 200}, 2, 4, true, "200"},
      {{0x70, 4, 1}, -1, 1, false, "7"},  // one past the last item: nothing to select
      {{0x70, 5, 1}, -1, -1, false, "7"}, {{0x71, 5, 9}, -1, 4, false, "9"},
      {{0x70, 1, 6}, 1, -1, false, "7"},
  };
  // The repeat count starts as a visible "7". Kind 0x70 hides the box and leaves the text alone,
  // while kind 0x71 shows the box only when its macro is found, and writes its count either way.
  for (const auto& c : cases) {
    KeyEditorFields fields = Selected(kLeft);
    fields.repeatCount = "7";
    fields.repeatCountShown = true;
    ShowKeyFunction(fields, c.f);
    EXPECT_EQ(fields.page, 9);
    EXPECT_EQ(fields.macroItem, c.macroItem) << Hex(c.f);
    EXPECT_EQ(fields.repeatModeItem, c.repeatModeItem) << Hex(c.f);
    EXPECT_EQ(fields.repeatCountShown, c.boxShown) << Hex(c.f);
    EXPECT_EQ(fields.repeatCount, c.count) << Hex(c.f);
  }
}

// Each count is cut to seven bits and delay and speed to four. Traced: swing count 300 becomes 300
// & 0x7F = 0x2C, and direction 1 sets bit 7, giving 0xAC. Wheel direction 1 with count 3 stores
// 0x80 | (128 - 3) = 0xFD, and with count 0 it stores 0x80. Delay 17 and speed 31 give 0x1F, and
// direction -1 builds like 0.
TEST(KeyFunctionEditorTest, NumberFieldsAreCutToTheirWidths) {
  const struct {
    int page;
    int direction;
    std::string count, delay, speed;
    KeyFunction built;
  } cases[] = {
      {3, 1, "3", "0", "0", {0x12, 0x00, 0xFD}},       {3, 0, "3", "2", "7", {0x12, 0x27, 0x03}},
      {3, 0, "200", "", "", {0x12, 0x00, 0x48}},       {3, 1, "0", "", "", {0x12, 0x00, 0x80}},
      {3, 1, "200", "", "", {0x12, 0x00, 0xB8}},       {3, -1, "5", "", "", {0x12, 0x00, 0x05}},
      {2, 1, "3", "0", "0", {0x11, 0x00, 0x83}},       {2, 0, "300", "17", "31", {0x11, 0x1F, 0x2C}},
      {2, 1, "300", "x", "15abc", {0x11, 0x0F, 0xAC}},
  };
  for (const auto& c : cases) {
    KeyEditorFields fields = Selected(kLeft);
    // The conditional expressions pick the swing fields on page 2 and the wheel fields on page 3.
    fields.page = c.page;
    (c.page == 2 ? fields.swingDirection : fields.wheelDirection) = c.direction;
    (c.page == 2 ? fields.swingCount : fields.wheelCount) = c.count;
    (c.page == 2 ? fields.swingDelay : fields.wheelDelay) = c.delay;
    (c.page == 2 ? fields.swingSpeed : fields.wheelSpeed) = c.speed;
    EXPECT_EQ(BuildKeyFunction(fields).current.function, c.built) << c.page << " " << c.count;
    // The build also writes its result into fields.edited.
    EXPECT_EQ(fields.edited.current.function, c.built);
  }
}

// An interval below 10, or one with no digits, builds 10 and rewrites the field to "10". Otherwise
// the field text is kept: "300" builds 300 mod 256 = 0x2C and "10ms" builds 10, both with their
// text unchanged. Shots wrap the same way, so "257" becomes 1.
TEST(KeyFunctionEditorTest, FireIntervalHasAMinimum) {
  const struct {
    std::string interval, shots;
    KeyFunction built;
    std::string intervalAfter;
  } cases[] = {
      {"50", "2", {0x14, 50, 2}, "50"},  {"9", "2", {0x14, 10, 2}, "10"},        {"", "", {0x14, 10, 0}, "10"},
      {"abc", "3", {0x14, 10, 3}, "10"}, {"300", "257", {0x14, 0x2C, 1}, "300"}, {"10ms", "4x", {0x14, 10, 4}, "10ms"},
  };
  for (const auto& c : cases) {
    KeyEditorFields fields = Selected(kLeft);
    fields.page = 5;
    fields.fireInterval = c.interval;
    fields.fireShots = c.shots;
    EXPECT_EQ(BuildKeyFunction(fields).current.function, c.built) << c.interval;
    EXPECT_EQ(fields.fireInterval, c.intervalAfter);
  }
}

// Options 1 to 4 set modifier bits 0x01, 0x02, 0x04 and 0x08; options 0 and -1 set none.
TEST(KeyFunctionEditorTest, KeyboardPageBuildsFromOptionAndKey) {
  const struct {
    int option;
    std::string text;
    KeyFunction built;
  } cases[] = {
      {-1, "keyboard_key_A", {0x20, 0x00, 0x04}},
      {0, "keyboard_key_A", {0x20, 0x00, 0x04}},
      {1, "keyboard_key_A", {0x20, 0x01, 0x04}},
      {2, "keyboard_key_A", {0x20, 0x02, 0x04}},
      {3, "keyboard_key_A", {0x20, 0x04, 0x04}},
      {4, "keyboard_key_A", {0x20, 0x08, 0x04}},
      {4, "", {0x20, 0x08, 0x00}},
      {-1, "", {0x20, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    KeyEditorFields fields = Selected(kLeft);
    fields.page = 6;
    fields.modifierOption = c.option;
    fields.keyText = c.text;
    // The usage is set to A's usage in every case, yet an empty key text builds param2 0, so the
    // key byte follows keyText here.
    fields.capturedUsage = 0x04;
    EXPECT_EQ(BuildKeyFunction(fields).current.function, c.built) << c.option << " " << c.text;
  }
}

// No macro items, no selected macro or no repeat mode leaves the key's current function, kLeft. A
// repeat count of "257" wraps to 1.
TEST(KeyFunctionEditorTest, MacroPageBuildsFromItsLists) {
  const struct {
    int macroItemCount, macroItem, repeatModeItem;
    std::string count;
    KeyFunction built;
  } cases[] = {
      {4, 2, 0, "", {0x70, 2, 0}},    {4, 3, 3, "", {0x70, 3, 3}}, {4, 1, 4, "12", {0x71, 1, 12}},
      {4, 1, 4, "257", {0x71, 1, 1}}, {4, -1, 0, "", kLeft},       {0, 0, 0, "", kLeft},
      {4, 2, -1, "", kLeft},
  };
  for (const auto& c : cases) {
    KeyEditorFields fields = Selected(kLeft);
    fields.page = 9;
    fields.macroItemCount = c.macroItemCount;
    fields.macroItem = c.macroItem;
    fields.repeatModeItem = c.repeatModeItem;
    fields.repeatCount = c.count;
    EXPECT_EQ(BuildKeyFunction(fields).current.function, c.built) << c.macroItem << " " << c.repeatModeItem;
  }
}

// Only leading digits count, so a space or a sign gives 0; values beyond 2147483647 are clamped to
// it.
TEST(KeyFunctionEditorTest, FieldsReadTheirLeadingDigits) {
  const struct {
    const char* text;
    uint32_t value;
  } cases[] = {{"", 0},
               {"abc", 0},
               {"12abc", 12},
               {" 5", 0},
               {"-5", 0},
               {"+5", 0},
               {"007", 7},
               {"2147483647", 2147483647},
               {"99999999999", 2147483647},
               {"4294967296", 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(ReadFieldNumber(c.text), c.value) << c.text;
}

// Bit 0 of the flags selects the extended scan code. Captured right-hand modifiers appear in the
// edited function with their own bit (right Ctrl is 0x10) but select the matching left option, so
// applying builds the left bit. Scan code 0x1C is Enter, or Num Enter when extended. A captured
// key keeps the option already chosen.
TEST(KeyFunctionEditorTest, CapturedKeysFillTheKeyboardPage) {
  const struct {
    uint8_t scan;
    uint32_t flags;
    int optionBefore;
    int option;
    std::string text;
    KeyFunction edited;  // right after the capture
    KeyFunction applied;
  } cases[] = {
      {0x1D, 0x01, -1, 1, "", {0x20, 0x10, 0x00}, {0x20, 0x01, 0x00}},  // right Ctrl checks Ctrl
      {0x1D, 0x00, 3, 1, "", {0x20, 0x01, 0x00}, {0x20, 0x01, 0x00}},
      {0x2A, 0x00, -1, 2, "", {0x20, 0x02, 0x00}, {0x20, 0x02, 0x00}},
      {0x36, 0x01, -1, 2, "", {0x20, 0x20, 0x00}, {0x20, 0x02, 0x00}},
      {0x38, 0x01, -1, 3, "", {0x20, 0x40, 0x00}, {0x20, 0x04, 0x00}},
      {0x5C, 0x01, -1, 4, "", {0x20, 0x80, 0x00}, {0x20, 0x08, 0x00}},
      {0x1E, 0x00, -1, 0, "keyboard_key_A", {0x20, 0x00, 0x04}, {0x20, 0x00, 0x04}},
      {0x1E, 0x80, 2, 2, "keyboard_key_A", {0x20, 0x02, 0x04}, {0x20, 0x02, 0x04}},  // bit 7 is the release
      {0x1C, 0x01, -1, 0, "keyboard_key_Num Enter", {0x20, 0x00, 0x58}, {0x20, 0x00, 0x58}},
      {0x1C, 0x00, 4, 4, "keyboard_key_Enter", {0x20, 0x08, 0x28}, {0x20, 0x08, 0x28}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.scan} << " flags " << c.flags);
    // Each case starts from kind 0x20 with usage 0x05 and no modifier.
    KeyEditorFields fields = Selected({0x20, 0x00, 0x05});
    fields.modifierOption = c.optionBefore;
    // CaptureKey returns true when the scan code and extended flag match a table row.
    ASSERT_TRUE(CaptureKey(fields, c.scan, c.flags));
    EXPECT_EQ(fields.modifierOption, c.option);
    EXPECT_EQ(fields.keyText, c.text);
    EXPECT_EQ(fields.edited.current.function, c.edited);
    EXPECT_EQ(BuildKeyFunction(fields).current.function, c.applied);
  }
}

// The option picked by the first capture stays when the key is captured, so right Ctrl then C
// builds LCtrl+C (0x01, usage 0x06).
TEST(KeyFunctionEditorTest, ModifierThenKeyMakesAShortcut) {
  KeyEditorFields fields = Selected(kLeft);
  fields.page = 6;
  ASSERT_TRUE(CaptureKey(fields, 0x1D, 0x01));  // right Ctrl
  BuildKeyFunction(fields);
  ASSERT_TRUE(CaptureKey(fields, 0x2E, 0x00));  // C
  EXPECT_EQ(BuildKeyFunction(fields).current.function, (KeyFunction{0x20, 0x01, 0x06}));
}

TEST(KeyFunctionEditorTest, KeysOutsideTheTableAreIgnored) {
  const struct {
    uint8_t scan;
    uint32_t flags;
  } events[] = {{0x00, 0}, {0x1E, 1}, {0x6F, 0}, {0x7F, 1}};
  for (const auto& [scan, flags] : events) {
    KeyEditorFields fields = Selected({0x20, 0x02, 0x05});
    // A full copy, so the comparisons below show that an ignored key changes nothing.
    const KeyEditorFields before = fields;
    EXPECT_FALSE(CaptureKey(fields, scan, flags));
    EXPECT_EQ(fields.modifierOption, before.modifierOption);
    EXPECT_EQ(fields.keyText, before.keyText);
    EXPECT_EQ(fields.edited, before.edited);
  }
}

}  // namespace
}  // namespace tr40
