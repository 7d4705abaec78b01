#pragma once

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
