#include "core/editors/macro_render.h"

#include <array>
#include <cstdint>

namespace tr40 {
namespace {

struct NamedCode {
  int code;  // HID usage, modifier bit, mouse button or move type byte
  std::string_view nameId;
};

// The eight modifier keys in key-table order; a step of Type 9 carries the bit.
constexpr std::array<NamedCode, 8> kModifierKeys{{
    {0x01, "keyboard_key_LCtrl"},
    {0x02, "keyboard_key_LShift"},
    {0x04, "keyboard_key_LAlt"},
    {0x08, "keyboard_key_LWin"},
    {0x10, "keyboard_key_RCtrl"},
    {0x20, "keyboard_key_RShift"},
    {0x40, "keyboard_key_RAlt"},
    {0x80, "keyboard_key_RWin"},
}};

// The ordinary keys of the key table (kind 0x20 without a modifier bit), in
// table order, by HID Keyboard/Keypad usage; a step of Type 10 carries the usage.
constexpr std::array<NamedCode, 106> kOrdinaryKeys{{
    {0x04, "keyboard_key_A"},
    {0x05, "keyboard_key_B"},
    {0x06, "keyboard_key_C"},
    {0x07, "keyboard_key_D"},
    {0x08, "keyboard_key_E"},
    {0x09, "keyboard_key_F"},
    {0x0A, "keyboard_key_G"},
    {0x0B, "keyboard_key_H"},
    {0x0C, "keyboard_key_I"},
    {0x0D, "keyboard_key_J"},
    {0x0E, "keyboard_key_K"},
    {0x0F, "keyboard_key_L"},
    {0x10, "keyboard_key_M"},
    {0x11, "keyboard_key_N"},
    {0x12, "keyboard_key_O"},
    {0x13, "keyboard_key_P"},
    {0x14, "keyboard_key_Q"},
    {0x15, "keyboard_key_R"},
    {0x16, "keyboard_key_S"},
    {0x17, "keyboard_key_T"},
    {0x18, "keyboard_key_U"},
    {0x19, "keyboard_key_V"},
    {0x1A, "keyboard_key_W"},
    {0x1B, "keyboard_key_X"},
    {0x1C, "keyboard_key_Y"},
    {0x1D, "keyboard_key_Z"},
    {0x1E, "keyboard_key_1"},
    {0x1F, "keyboard_key_2"},
    {0x20, "keyboard_key_3"},
    {0x21, "keyboard_key_4"},
    {0x22, "keyboard_key_5"},
    {0x23, "keyboard_key_6"},
    {0x24, "keyboard_key_7"},
    {0x25, "keyboard_key_8"},
    {0x26, "keyboard_key_9"},
    {0x27, "keyboard_key_0"},
    {0x28, "keyboard_key_Enter"},
    {0x29, "keyboard_key_Esc"},
    {0x2A, "keyboard_key_BackSpace"},
    {0x2B, "keyboard_key_Tab"},
    {0x2C, "keyboard_key_Space"},
    {0x2D, "keyboard_key_-"},
    {0x2E, "keyboard_key_="},
    {0x2F, "keyboard_key_["},
    {0x30, "keyboard_key_]"},
    {0x31, "keyboard_key_xiegang"},  // backslash
    {0x33, "keyboard_key_;"},
    {0x34, "keyboard_key_'"},
    {0x35, "keyboard_key_`"},
    {0x36, "keyboard_key_<"},  // comma
    {0x37, "keyboard_key_."},
    {0x38, "keyboard_key_/"},
    {0x39, "keyboard_key_Caplk"},
    {0x3A, "keyboard_key_F1"},
    {0x3B, "keyboard_key_F2"},
    {0x3C, "keyboard_key_F3"},
    {0x3D, "keyboard_key_F4"},
    {0x3E, "keyboard_key_F5"},
    {0x3F, "keyboard_key_F6"},
    {0x40, "keyboard_key_F7"},
    {0x41, "keyboard_key_F8"},
    {0x42, "keyboard_key_F9"},
    {0x43, "keyboard_key_F10"},
    {0x44, "keyboard_key_F11"},
    {0x45, "keyboard_key_F12"},
    {0x46, "keyboard_key_Print Scr"},
    {0x47, "keyboard_key_Scroll Lock"},
    {0x48, "keyboard_key_Pause"},
    {0x49, "keyboard_key_Insert"},
    {0x4A, "keyboard_key_Home"},
    {0x4B, "keyboard_key_Page Up"},
    {0x4C, "keyboard_key_Delete"},
    {0x4D, "keyboard_key_End"},
    {0x4E, "keyboard_key_Page Down"},
    {0x4F, "keyboard_key_Right"},
    {0x50, "keyboard_key_Left"},
    {0x51, "keyboard_key_Down"},
    {0x52, "keyboard_key_Up"},
    {0x53, "keyboard_key_Num Lock"},
    {0x54, "keyboard_key_Num /"},
    {0x55, "keyboard_key_Num *"},
    {0x56, "keyboard_key_Num -"},
    {0x57, "keyboard_key_Num +"},
    {0x58, "keyboard_key_Num Enter"},
    {0x59, "keyboard_key_Num 1"},
    {0x5A, "keyboard_key_Num 2"},
    {0x5B, "keyboard_key_Num 3"},
    {0x5C, "keyboard_key_Num 4"},
    {0x5D, "keyboard_key_Num 5"},
    {0x5E, "keyboard_key_Num 6"},
    {0x5F, "keyboard_key_Num 7"},
    {0x60, "keyboard_key_Num 8"},
    {0x61, "keyboard_key_Num 9"},
    {0x62, "keyboard_key_Num 0"},
    {0x63, "keyboard_key_Decimal"},
    {0x65, "keyboard_key_App"},
    {0x64, "keyboard_key_K45"},
    {0x87, "keyboard_key_K56"},
    {0x89, "keyboard_key_K14"},
    {0x85, "keyboard_key_K107"},
    {0x8B, "keyboard_key_K131"},
    {0x8A, "keyboard_key_K132"},
    {0x88, "keyboard_key_K133"},
    {0x91, "keyboard_key_K150"},
    {0x90, "keyboard_key_K151"},
    {0x32, "keyboard_key_K42"},
}};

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
  return modifier ? Find(kModifierKeys, usageOrBit) : Find(kOrdinaryKeys, usageOrBit);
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
