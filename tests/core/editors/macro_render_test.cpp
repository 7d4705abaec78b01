/*
 * Checks RenderMacroEvent, which turns a stored step into the style, name key, direction or text
 * kind, parameter text and shown delay of a list row, and ShownMacroDelay, which gives the delay a
 * row displays. The cases run through keyboard steps of type 10, modifier steps of type 9, mouse
 * buttons of type 1, mouse moves of types 4 and 5 and an unknown type.
 */
#include "core/editors/macro_render.h"

#include <gtest/gtest.h>

namespace tr40 {
namespace {

TEST(MacroRenderTest, RowOfEachKindOfStep) {
  using namespace macro_style;
  // Type 9 names a key only for a single set bit, so 0x03 gets no name; types 4 and 5 show the
  // button as parameter text, while types 2 and 3 leave it empty.
  const struct {
    MacroEvent event;
    MacroRowView view;
  } cases[] = {
      {{true, 0x04, 10, "50"}, {kKeyboard, "keyboard_key_A", kDown, "", 50}},
      {{false, 0x58, 10, "50"}, {kKeyboard, "keyboard_key_Num Enter", kUp, "", 50}},
      {{true, 0x31, 10, "50"}, {kKeyboard, "keyboard_key_xiegang", kDown, "", 50}},
      {{true, 0x32, 10, "50"}, {kKeyboard, "keyboard_key_K42", kDown, "", 50}},
      {{true, 0x64, 10, "50"}, {kKeyboard, "keyboard_key_K45", kDown, "", 50}},
      {{true, 0x65, 10, "50"}, {kKeyboard, "keyboard_key_App", kDown, "", 50}},
      {{true, 0x00, 10, "50"}, {kKeyboard, "", kDown, "", 50}},   // no key has usage 0
      {{true, 0xE0, 10, "50"}, {kKeyboard, "", kDown, "", 50}},   // modifiers are Type 9
      {{true, 0x104, 10, "50"}, {kKeyboard, "", kDown, "", 50}},  // not usage 4
      {{false, 0x20, 9, "50"}, {kKeyboard, "keyboard_key_RShift", kUp, "", 50}},
      {{true, 0x08, 9, "50"}, {kKeyboard, "keyboard_key_LWin", kDown, "", 50}},
      {{true, 0x03, 9, "50"}, {kKeyboard, "", kDown, "", 50}},  // a combination names no key
      {{true, 0x01, 1, "50"}, {kMouse, "mouse_key_left", kDown, "", 50}},
      {{false, 0x10, 1, "50"}, {kMouse, "mouse_key_forward", kUp, "", 50}},
      {{true, 0x08, 1, "50"}, {kMouse, "mouse_key_back", kDown, "", 50}},
      {{true, 0x20, 1, "50"}, {kMouse, "", kDown, "", 50}},
      {{true, 5, 4, "50"}, {kMouse, "mouse_move_to_left_text", kText, "5", 50}},
      {{false, 300, 4, "50"}, {kMouse, "mouse_move_to_right_text", kText, "300", 50}},
      {{true, 7, 5, "50"}, {kMouse, "mouse_move_to_up_text", kText, "7", 50}},
      {{false, 0, 5, "50"}, {kMouse, "mouse_move_to_down_text", kText, "0", 50}},
      {{true, 9, 2, "50"}, {kMouse, "", kText, "", 50}},
      {{false, 9, 3, "50"}, {kMouse, "", kText, "", 50}},
      {{true, 4, 7, "50"}, {"", "", kDown, "", 50}},  // a kind the editor does not know
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenderMacroEvent(c.event), c.view) << "Type " << c.event.type << " Button " << c.event.button;
  }
}

// Reads leading digits only: "-5" and " 50" have none and show 10, "120ms" shows 120, and anything
// above 65535, however long, shows 65535.
TEST(MacroRenderTest, DelayShownWithinTenToMax) {
  const struct {
    const char* delay;
    int shown;
  } cases[] = {
      {"0", 10},  {"", 10},         {"9", 10},        {"10", 10},       {"11", 11},
      {"50", 50}, {"65534", 65534}, {"65535", 65535}, {"65536", 65535}, {"99999999999999999999999", 65535},
      {"-5", 10}, {" 50", 10},      {"120ms", 120},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownMacroDelay(c.delay), c.shown) << "'" << c.delay << "'";
}

}  // namespace
}  // namespace tr40
