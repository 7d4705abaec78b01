#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/editors/macro_file.h"

namespace tr40 {

// Label styles of a step row in the macro editor's step list.
namespace macro_style {
inline constexpr std::string_view kKeyboard = "macro_label_keyboard_style";
inline constexpr std::string_view kMouse = "macro_label_mouse_style";
inline constexpr std::string_view kDown = "macro_label_down_style";
inline constexpr std::string_view kUp = "macro_label_up_style";
inline constexpr std::string_view kText = "macro_label_text_style";  // moves: the distance as text
}  // namespace macro_style

// One mouse event a step can name: the input message it comes from (the
// moves and the wheel carry the plain move and wheel messages), its button
// byte (a move puts its distance there), its type byte (bit 7 set for "down",
// the step's Type in bits 0..6) and the language text id of its name.
struct MouseEventRow {
  uint32_t message;
  uint8_t button;
  uint8_t typeByte;
  std::string_view nameId;
};

inline constexpr size_t kMouseEventRows = 15;
// Rows 0..5: left, right and middle button, each down then up.
inline constexpr size_t kMouseMessageRows = 6;
// Rows 6..9: the extra buttons (forward, then back), down then up.
inline constexpr size_t kFirstExtraButtonRow = 6;
// Rows 10..13: moves left, right, up, down; row 14: the wheel, which no step
// records.
inline constexpr size_t kFirstMouseMoveRow = 10;
inline constexpr size_t kMouseMoveRows = 4;

std::span<const MouseEventRow> MouseEventTable();

// What a step row shows for a stored step: the key label (style and a
// language text id naming the key, button or move), the action label (down
// or up icon, or a move's distance as text) and the delay edit.
struct MacroRowView {
  std::string_view keyStyle;   // empty for a Type the editor does not know
  std::string_view keyNameId;  // language text id; empty when nothing matches
  std::string_view actionStyle;
  std::string actionText;  // the distance of a move, else empty
  int shownDelay = kMinShownDelay;
  bool operator==(const MacroRowView&) const = default;
};

MacroRowView RenderMacroEvent(const MacroEvent& event);

// The delay edit's value for a stored "Delay": its leading decimal digits,
// held to 10..65535 (no digits, 0 and anything up to 10 show as 10).
int ShownMacroDelay(std::string_view delay);

// The language text id of a key by its HID usage (ordinary keys) or, with
// `modifier`, by its modifier bit; empty when no key has it.
std::string_view KeyNameId(int usageOrBit, bool modifier);

}  // namespace tr40
