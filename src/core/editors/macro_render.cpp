#include "core/editors/macro_render.h"

#include <array>
#include <cstdint>

#include "core/editors/key_tables_keycodes.h"

namespace tr40 {
namespace {

struct NamedCode {
  int code;  // HID usage, modifier bit, mouse button or move type byte
  std::string_view nameId;
};

// Mouse buttons by button mask; a step of Type 1 carries the mask.
constexpr std::array<NamedCode, 5> kMouseButtons{{
    {0x01, "mouse_key_left"},
    {0x02, "mouse_key_right"},
    {0x04, "mouse_key_middle"},
    {0x10, "mouse_key_forward"},
    {0x08, "mouse_key_back"},
}};

// Moves by type byte: the Type with bit 7 set for "down".
constexpr std::array<NamedCode, 4> kMouseMoves{{
    {0x84, "mouse_move_to_left_text"},
    {0x04, "mouse_move_to_right_text"},
    {0x85, "mouse_move_to_up_text"},
    {0x05, "mouse_move_to_down_text"},
}};

template <size_t N>
std::string_view Find(const std::array<NamedCode, N>& table, int code) {
  for (const NamedCode& row : table) {
    if (row.code == code) return row.nameId;
  }
  return {};
}

}  // namespace

std::string_view KeyNameId(int usageOrBit, bool modifier) {
  // A stored value wider than a byte names no key (0x104 is not usage 4).
  if (usageOrBit <= 0 || usageOrBit > 0xFF) return {};
  const auto code = static_cast<uint8_t>(usageOrBit);
  if (modifier) {
    for (const KeyCodeRow& row : KeyCodeTable().first(kModifierRows)) {
      if (row.function.param1 == code) return row.name;
    }
    return {};
  }
  const KeyCodeRow* row = FindKeyByUsage(code);
  return row != nullptr ? row->name : std::string_view();
}

int ShownMacroDelay(std::string_view delay) {
  int64_t value = 0;
  for (char c : delay) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value >= kMaxDelay) return kMaxDelay;
  }
  return value <= kMinShownDelay ? kMinShownDelay : static_cast<int>(value);
}

MacroRowView RenderMacroEvent(const MacroEvent& event) {
  MacroRowView view;
  view.actionStyle = event.down ? macro_style::kDown : macro_style::kUp;
  view.shownDelay = ShownMacroDelay(event.delay);
  switch (event.type) {
    case macro_type::kKey:
      view.keyStyle = macro_style::kKeyboard;
      view.keyNameId = KeyNameId(event.button, false);
      break;
    case macro_type::kModifier:
      view.keyStyle = macro_style::kKeyboard;
      view.keyNameId = KeyNameId(event.button, true);
      break;
    case macro_type::kMouseButton:
      view.keyStyle = macro_style::kMouse;
      view.keyNameId = Find(kMouseButtons, event.button);
      break;
    case macro_type::kMouseMoveX:
    case macro_type::kMouseMoveY:
      view.keyStyle = macro_style::kMouse;
      view.keyNameId = Find(kMouseMoves, event.type | (event.down ? 0x80 : 0));
      view.actionStyle = macro_style::kText;
      view.actionText = std::to_string(event.button);
      break;
    case 2:
    case 3:
      // Kinds this editor never makes: a mouse row without texts.
      view.keyStyle = macro_style::kMouse;
      view.actionStyle = macro_style::kText;
      break;
    default:
      break;
  }
  return view;
}

}  // namespace tr40
