/*
 * Maps a device kind and a mode index to which lighting-editor groups to enable, disable or leave
 * alone, plus keyboard-only extras. Each table row carries a 64-bit mask of the modes it covers.
 * TableFor picks a kind's table and its fallback mode, and Find returns the first row whose mask
 * holds the mode's bit. LightLayoutFor uses the fallback mode's row when no row matches.
 * Compile-time checks ensure no mode sits in two rows and each fallback mode is in its table, so
 * the fallback lookup finds a row.
 */
#include "core/editors/light_layout.h"

#include <array>
#include <initializer_list>
#include <span>

namespace tr40 {
namespace {

using enum LightCell;
using Extras = KeyboardLightExtras;

// The modes a row stands for, one bit per mode index.
constexpr uint64_t Modes(std::initializer_list<int> modes) {
  // Bit n stands for mode n. For example, Modes({1, 9}) gives 0x202. Modes must lie in 0..63,
  // since a larger shift is not a valid constant expression and stops the build.
  uint64_t mask = 0;
  for (const int mode : modes) mask |= uint64_t{1} << mode;
  return mask;
}

// The flags are narrowed to uint8_t; every KeyboardLightExtras flag fits in the low five bits.
constexpr Extras Keyboard(int flags, const char* leftText = nullptr, const char* rightText = nullptr) {
  return {static_cast<uint8_t>(flags), leftText, rightText};
}
// Direction texts with no flags, so the list groups stay hidden, speed stays shown and the colour
// layout stays enabled.
constexpr Extras Texts(const char* leftText, const char* rightText) { return Keyboard(0, leftText, rightText); }

// Rows are scanned in order, but WellFormed lets a mode match at most one row, so the order does
// not change the result.
struct TableRow {
  uint64_t modes;
  LightLayoutRow layout;
};

// One row per mode (or modes alike): the modes, then the cells of the
// colour cycling check, colour group, palette, brightness, speed, direction,
// colour fields, whether the same-mode button may show, and on keyboards the
// extras. Mode index = position in the device's mode list.
constexpr auto kMouseRows = std::to_array<TableRow>({
    {Modes({0}), {Off, On, On, On, Off, Off, On, true, {}}},
    {Modes({1, 9}), {Off, On, On, On, On, Off, On, true, {}}},
    {Modes({2, 3, 4}), {Off, Off, Off, On, On, Off, Off, true, {}}},
    {Modes({5}), {On, Off, Off, On, On, Off, Off, true, {}}},
    {Modes({6}), {Off, Off, Off, Off, Off, Off, Off, true, {}}},
    {Modes({7}), {Off, Off, Off, On, On, Off, Keep, false, {}}},
    {Modes({8}), {On, On, On, On, On, Off, Keep, true, {}}},
    {Modes({10}), {Off, Off, Off, On, On, Off, Off, false, {}}},
    {Modes({11}), {Off, Off, Off, Off, Off, Off, Keep, false, {}}},  // and every mode above
});

// Mode 0 and modes above 30 have no row here; they reach the mode-19 row through the fallback.
constexpr auto kKeyboardRows = std::to_array<TableRow>({
    {Modes({1, 2}), {On, On, On, On, On, Keep, Keep, false, {}}},
    {Modes({3, 24}),
     {On, On, On, On, On, Keep, Keep, false, Texts("light_set_clockwise_text", "light_set_anticlockwise_text")}},
    {Modes({4}), {Off, Off, Off, On, On, Off, Keep, true, Keyboard(Extras::kColourLayoutOff)}},
    {Modes({5, 23}), {Off, On, On, On, On, Off, Keep, true, {}}},
    {Modes({6}), {On, On, On, On, Off, Off, Keep, true, {}}},
    {Modes({7, 8, 9, 10, 13, 14, 15, 22, 25}), {On, On, On, On, On, Off, Keep, false, {}}},
    {Modes({11, 26}), {Off, Off, Off, On, On, Off, Keep, false, Keyboard(Extras::kColourLayoutOff)}},
    {Modes({12}),
     {Off, Off, Off, On, On, Keep, Keep, false, Texts("light_set_down_to_up_text", "light_set_up_to_down_text")}},
    {Modes({16}), {On, On, On, On, Off, Off, Keep, false, {}}},
    {Modes({17}),
     {Off, Off, Off, On, On, Off, Keep, false,
      Keyboard(Extras::kSpeedHidden | Extras::kSecondaryList | Extras::kColourLayoutOff)}},
    {Modes({18}),
     {Off, Off, Off, On, Off, On, Keep, false,
      Keyboard(Extras::kColourLayoutOff, "light_set_outside_to_inside_text", "light_set_inside_to_outside_text")}},
    {Modes({19}), {Off, Off, Off, Off, Off, Off, Keep, false, {}}},  // also 0 and every mode above 30
    {Modes({20}), {Off, On, On, On, Off, Off, Keep, false, Keyboard(Extras::kSpeedHidden | Extras::kCustomList)}},
    {Modes({21}),
     {On, On, On, On, On, Keep, Keep, false, Texts("light_set_up_to_down_text", "light_set_down_to_up_text")}},
    {Modes({27}), {Off, Off, Off, On, On, Off, Keep, false, {}}},
    {Modes({28}), {Off, Off, Off, Off, Off, Off, Keep, true, {}}},
    {Modes({29}), {On, On, On, On, Off, Keep, Keep, false, Keyboard(Extras::kSpeedHidden | Extras::kAudioList)}},
    {Modes({30}), {Off, Off, Off, On, Off, Off, Keep, false, Keyboard(Extras::kColourLayoutOff)}},
});

// Kinds 3, 4 and 7.
constexpr auto kAccessoryRows = std::to_array<TableRow>({
    {Modes({0}), {On, On, On, On, On, Keep, Keep, false, {}}},
    {Modes({1}), {Off, Off, Off, On, On, Off, Keep, true, {}}},
    {Modes({2}), {On, On, On, On, On, Off, Keep, true, {}}},
    {Modes({3}), {Off, On, On, On, Off, Off, Keep, true, {}}},
    {Modes({4}), {On, On, On, On, On, Off, Keep, true, {}}},
    {Modes({5, 6, 7}), {Off, Off, Off, Off, Off, Off, Keep, false, {}}},
    {Modes({8}), {Off, Off, Off, Off, Off, Off, Keep, true, {}}},  // and every mode above
});

// Direction is Keep in every row, so on this kind the editor never enables or disables the
// direction group.
constexpr auto kKind5Rows = std::to_array<TableRow>({
    {Modes({0}), {On, On, On, On, On, Keep, Keep, false, {}}},
    {Modes({1}), {Off, On, On, On, Off, Keep, Keep, false, {}}},
    {Modes({2}), {On, On, On, On, On, Keep, Keep, false, {}}},
    {Modes({3}), {On, On, On, On, On, Keep, Keep, false, {}}},
    {Modes({4}), {Off, Off, Off, On, On, Keep, Keep, false, {}}},
    {Modes({5}), {Off, Off, Off, Off, Off, Keep, Keep, false, {}}},  // and every mode above
});

// fallbackMode names the mode whose row stands in for any mode that no row matches.
struct Table {
  std::span<const TableRow> rows;
  int fallbackMode;
};

// Each mode belongs to one row at most, and the fallback to one.
constexpr bool WellFormed(std::span<const TableRow> rows, int fallbackMode) {
  // Bits of every mode already claimed by an earlier row. For example, rows {1, 2} then {2} give
  // seen = 0b110, and 0b110 & 0b100 is nonzero, so the check fails.
  uint64_t seen = 0;
  for (const TableRow& row : rows) {
    if ((seen & row.modes) != 0) return false;
    seen |= row.modes;
  }
  // Besides the check for overlaps, the fallback mode must be covered by some row.
  return (seen >> fallbackMode & 1) != 0;
}
// If a table is edited so that it repeats a mode or drops its fallback, the build fails here; the
// unchecked dereference in LightLayoutFor depends on these checks.
static_assert(WellFormed(kMouseRows, 11));
static_assert(WellFormed(kKeyboardRows, 19));
static_assert(WellFormed(kAccessoryRows, 8));
static_assert(WellFormed(kKind5Rows, 5));

// These fallback numbers must match the ones checked by the static_asserts above. Kind 6 and
// unknown kinds get nullopt.
std::optional<Table> TableFor(int kind) {
  switch (kind) {
    case light_kind::kKeyboard:
      return Table{kKeyboardRows, 19};
    case light_kind::kMouse:
      return Table{kMouseRows, 11};
    case 3:
    case 4:
    case 7:
      return Table{kAccessoryRows, 8};
    case 5:
      return Table{kKind5Rows, 5};
    default:
      return std::nullopt;
  }
}

const LightLayoutRow* Find(const Table& table, int mode) {
  // A mode is checked against 0..63 before the shift, because shifting a uint64_t by a negative
  // count or by 64 or more is undefined.
  if (mode < 0 || mode >= 64) return nullptr;
  for (const TableRow& row : table.rows) {
    if ((row.modes >> mode & 1) != 0) return &row.layout;
  }
  return nullptr;
}

}  // namespace

// Returns a copy of the row. For example, keyboard mode 35 matches no row, so the mode-19 row is
// returned, with every group Off and the colour fields Keep.
std::optional<LightLayoutRow> LightLayoutFor(int kind, int mode) {
  const std::optional<Table> table = TableFor(kind);
  if (!table) return std::nullopt;
  const LightLayoutRow* row = Find(*table, mode);
  return row ? *row : *Find(*table, table->fallbackMode);
}

}  // namespace tr40
