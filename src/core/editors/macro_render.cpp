/*
 * Turns stored macro steps into what a step row shows: the key label's style and language text id,
 * the action label (down or up icon, or a move's distance as text) and the delay edit's value.
 * RenderMacroEvent picks the branch by the step's Type. Keys and modifiers are named through the
 * key tables by KeyNameId. Mouse buttons and moves are named through kMouseEvents, which
 * MouseEventTable also hands to the recorder and the step list, so that recording, inserting and
 * drawing all read the same rows.
 */
#include "core/editors/macro_render.h"

#include <array>
#include <cstdint>

#include "core/editors/key_tables_keycodes.h"
#include "core/hook/input_records.h"

namespace tr40 {
namespace {

// The row order is what the index constants in the header rely on. Down rows carry 0x81 (bit 7
// set, Type 1) and up rows 0x01. The two moves of each Type differ only in bit 7: 0x84 and 0x04
// are left and right, 0x85 and 0x05 are up and down.
constexpr std::array<MouseEventRow, kMouseEventRows> kMouseEvents{{
    {input_message::kLeftDown, 0x01, 0x81, "mouse_key_left"},
    {input_message::kLeftUp, 0x01, 0x01, "mouse_key_left"},
    {input_message::kRightDown, 0x02, 0x81, "mouse_key_right"},
    {input_message::kRightUp, 0x02, 0x01, "mouse_key_right"},
    {input_message::kMiddleDown, 0x04, 0x81, "mouse_key_middle"},
    {input_message::kMiddleUp, 0x04, 0x01, "mouse_key_middle"},
    {input_message::kExtraDown, 0x10, 0x81, "mouse_key_forward"},
    {input_message::kExtraUp, 0x10, 0x01, "mouse_key_forward"},
    {input_message::kExtraDown, 0x08, 0x81, "mouse_key_back"},
    {input_message::kExtraUp, 0x08, 0x01, "mouse_key_back"},
    {input_message::kMouseMove, 0, 0x84, "mouse_move_to_left_text"},
    {input_message::kMouseMove, 0, 0x04, "mouse_move_to_right_text"},
    {input_message::kMouseMove, 0, 0x85, "mouse_move_to_up_text"},
    {input_message::kMouseMove, 0, 0x05, "mouse_move_to_down_text"},
    {input_message::kWheel, 0, 0x00, "mouse_cursor_text"},
}};

// A Type 1 step names the first button row (0..9) with its button mask.
std::string_view MouseButtonNameId(int button) {
  // Each button byte is in two rows, down and up, with the same name id, so the first match gives
  // the name.
  for (const MouseEventRow& row : MouseEventTable().first(kFirstMouseMoveRow)) {
    if (row.button == button) return row.nameId;
  }
  return {};
}

// A move names the move row (10..13) whose type byte is its Type with bit 7
// set for "down".
std::string_view MouseMoveNameId(int typeByte) {
  // For example, a down move of Type 5 gives 0x85, which matches row 12, "mouse_move_to_up_text".
  for (const MouseEventRow& row : MouseEventTable().subspan(kFirstMouseMoveRow, kMouseMoveRows)) {
    if (row.typeByte == typeByte) return row.nameId;
  }
  return {};
}

}  // namespace

std::span<const MouseEventRow> MouseEventTable() { return kMouseEvents; }

std::string_view KeyNameId(int usageOrBit, bool modifier) {
  // A stored value wider than a byte names no key (0x104 is not usage 4).
  if (usageOrBit <= 0 || usageOrBit > 0xFF) return {};
  const auto code = static_cast<uint8_t>(usageOrBit);
  if (modifier) {
    // In the modifier rows, param1 holds the modifier bit that a stored modifier step keeps as its
    // button.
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
    // Returns as soon as the bound is reached, so a long string of digits cannot overflow. For
    // example, "70000" returns 65535 on its fifth digit.
    if (value >= kMaxDelay) return kMaxDelay;
  }
  // "5", "0" and "abc" all show as 10, and "250ms" shows as 250.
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
      view.keyNameId = MouseButtonNameId(event.button);
      break;
    case macro_type::kMouseMoveX:
    case macro_type::kMouseMoveY:
      view.keyStyle = macro_style::kMouse;
      // A move stores its direction in "down" and its distance in the button byte. For example,
      // Type 4 with down set gives 0x84 (left), and a button of 25 shows "25".
      view.keyNameId = MouseMoveNameId(event.type | (event.down ? 0x80 : 0));
      view.actionStyle = macro_style::kText;
      view.actionText = std::to_string(event.button);
      break;
    case 2:
    case 3:
      // Kinds this editor never makes: a mouse row without texts.
      view.keyStyle = macro_style::kMouse;
      view.actionStyle = macro_style::kText;
      break;
    // With an unknown Type the key label has no style and no name, while the action keeps its down
    // or up icon.
    default:
      break;
  }
  return view;
}

}  // namespace tr40
