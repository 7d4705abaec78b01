/*
 * Holds the key editor's constant tables: the ready-made functions of the pages that list them one
 * by one, names for kinds edited on their own pages, and the map from a function's kind to the
 * page that edits it. Helpers pack each row's KeyFunction as a kind plus two parameter bytes.
 * Accessors hand out spans over static constexpr arrays, so the rows stay valid for the whole
 * program and callers cannot change them.
 */
#include "core/editors/key_tables.h"

#include <array>

namespace tr40 {
namespace {

constexpr FunctionRow MouseButton(uint8_t bit, std::string_view name) {
  return {{key_kind::kMouseButton, bit, 0}, name};
}
constexpr FunctionRow Dpi(uint8_t function, std::string_view name) { return {{key_kind::kDpi, function, 0}, name}; }
// Named through the key code table, which holds the same functions.
constexpr FunctionRow Media(uint16_t consumerUsage) {
  // Low byte first: 0x0183 gives parameter 1 0x83 and parameter 2 0x01, the packing of the key
  // code table's media rows, so the two compare equal.
  return {{key_kind::kMedia, static_cast<uint8_t>(consumerUsage), static_cast<uint8_t>(consumerUsage >> 8)}, {}};
}
constexpr FunctionRow System(uint8_t bit) { return {{key_kind::kSystem, bit, 0}, {}}; }
// Right Ctrl with a key; named as modifier + key.
constexpr FunctionRow RightCtrlWith(uint8_t usage) { return {{key_kind::kKeyboard, 0x10, usage}, {}}; }

// Item order, not bit order: left 0x01, middle 0x04, right 0x02.
constexpr std::array kMouseButtons = {
    MouseButton(0x01, "mouse_key_left"),    MouseButton(0x04, "mouse_key_middle"), MouseButton(0x02, "mouse_key_right"),
    MouseButton(0x10, "mouse_key_forward"), MouseButton(0x08, "mouse_key_back"),
};

constexpr std::array kDpiFunctions = {
    Dpi(1, "key_function_dpi_1"),
    Dpi(2, "key_function_dpi_2"),
    Dpi(3, "key_function_dpi_3"),
};

// Page item order; the key code table lists the same usages in another order, so a page index must
// go through this table.
constexpr std::array kMediaKeys = {
    Media(0x0183),  // AL Consumer Control Configuration
    Media(0x00CD),  // Play/Pause
    Media(0x00B7),  // Stop
    Media(0x00B6),  // Scan Previous Track
    Media(0x00B5),  // Scan Next Track
    Media(0x00EA),  // Volume Decrement
    Media(0x00E9),  // Volume Increment
    Media(0x00E2),  // Mute
    Media(0x0223),  // AC Home
    Media(0x0227),  // AC Refresh
    Media(0x0226),  // AC Stop
    Media(0x0224),  // AC Back
    Media(0x0225),  // AC Forward
    Media(0x022A),  // AC Bookmarks
    Media(0x0221),  // AC Search
    Media(0x0194),  // AL Local Machine Browser
    Media(0x0192),  // AL Calculator
    Media(0x018A),  // AL Email Reader
};

constexpr std::array kSystemKeys = {
    System(0x01),  // power
    System(0x02),  // sleep
    System(0x04),  // wake up
};

// Bit 0x10 is the RCtrl row's bit in the key code table; no key code row carries a modifier
// together with a usage.
constexpr std::array kComboKeys = {
    RightCtrlWith(0x12),  // O
    RightCtrlWith(0x11),  // N
    RightCtrlWith(0x1D),  // Z
    RightCtrlWith(0x16),  // S
    RightCtrlWith(0x06),  // C
    RightCtrlWith(0x1B),  // X
    RightCtrlWith(0x19),  // V
    RightCtrlWith(0x09),  // F
    RightCtrlWith(0x04),  // A
    RightCtrlWith(0x2D),  // minus
    RightCtrlWith(0x2E),  // equals
};

constexpr std::array<KindName, 6> kKindNames = {{
    {key_kind::kMouseSwing, "key_function_swing"},
    {key_kind::kMouseWheel, "key_function_wheel"},
    {key_kind::kFire, "key_function_fire"},
    {key_kind::kMacro, "key_function_macro"},
    {key_kind::kMacroRepeated, "key_function_macro"},
    {key_kind::kGunKey, "key_function_gun_key"},
}};

// Kinds absent here, such as key_kind::kDeviceSpecial and key_kind::kDeviceMacroKey, get
// key_page::kNone from KindToPage.
constexpr std::array<KindPage, 13> kKindPages = {{
    {key_kind::kNone, key_page::kDefault},
    {key_kind::kMouseButton, key_page::kMouseButton},
    {key_kind::kMouseSwing, key_page::kSwing},
    {key_kind::kMouseWheel, key_page::kWheel},
    {key_kind::kDpi, key_page::kDpi},
    {key_kind::kFire, key_page::kFire},
    {key_kind::kKeyboard, key_page::kKeyboard},
    {key_kind::kMedia, key_page::kMedia},
    {key_kind::kSystem, key_page::kSystem},
    {key_kind::kMacro, key_page::kMacro},
    {key_kind::kMacroRepeated, key_page::kMacro},
    {key_kind::kGunKey, key_page::kGunKey},
    {key_kind::kUnlabelled, key_page::kCombination},
}};

}  // namespace

std::span<const FunctionRow> MouseButtonTable() { return kMouseButtons; }
std::span<const FunctionRow> DpiFunctionTable() { return kDpiFunctions; }
std::span<const FunctionRow> MediaKeyTable() { return kMediaKeys; }
std::span<const FunctionRow> SystemKeyTable() { return kSystemKeys; }
std::span<const FunctionRow> ComboKeyTable() { return kComboKeys; }

// Any other number, key_page::kNone included, gives an empty span, so callers can loop over the
// result without checking the page.
std::span<const FunctionRow> PageTable(int page) {
  switch (page) {
    case key_page::kMouseButton:
      return MouseButtonTable();
    case key_page::kDpi:
      return DpiFunctionTable();
    case key_page::kMedia:
      return MediaKeyTable();
    case key_page::kSystem:
      return SystemKeyTable();
    case key_page::kCombination:
      return ComboKeyTable();
    default:
      return {};
  }
}

std::span<const KindName> KindNameTable() { return kKindNames; }

std::span<const KindPage> KindToPageTable() { return kKindPages; }

// Linear search; each kind appears once in kKindPages. Example: 0x71 gives page 9, 0xA0 gives -1.
int KindToPage(uint8_t kind) {
  for (const KindPage& row : kKindPages) {
    if (row.kind == kind) return row.page;
  }
  return key_page::kNone;
}

}  // namespace tr40
