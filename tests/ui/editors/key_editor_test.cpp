// The key editor on the mouse page: a button chosen on the drawing, a
// function chosen or a key captured, then written to the mouse's key table.
#include <linux/input-event-codes.h>

#include <QTest>

#include "core/hook/hook_messages.h"
#include "core/link/command_frame.h"
#include "sim/simulator.h"
#include "ui/editors/key_editor_view.h"
#include "ui/editors/macro_editor_view.h"
#include "ui/editors/editor_fixture.h"
#include "ui/hook/input_grab.h"

namespace tr40::test {
namespace {

// Drives the key editor only through the window's controls, then checks the result in the mouse
// object and in the simulated device's memory.
class KeyEditorTest : public EditorFixture {
 protected:
  // The three bytes the mouse's key table holds for a button.
  std::array<uint8_t, 3> TableEntry(int button) {
    // Config region of simulated device 0; SlotMap turns a button number into its slot, three
    // bytes per slot, so a button on slot 5 is read from bytes 15, 16 and 17.
    const std::vector<uint8_t> table = Sim().ReadRegion(0, sim::Region::Config);
    const size_t at = Mouse().SlotMap()[static_cast<size_t>(button)] * 3u;
    return {table[at], table[at + 1], table[at + 2]};
  }
  // The tests expect these off while no edit is pending and on once one is.
  bool ActionButtonsEnabled() { return Page().KeyEditor().ActionButtonsEnabled(); }
  void WriteToMouse() {
    Click("key_butt_prosave");
    // Gives the write's exchange with the simulator time to finish before anything is read back.
    Pump(400);
  }
};

TEST_F(KeyEditorTest, AChosenFunctionReachesTheKeyTableWhenWritten) {
  Click("key_3");
  // Clicking a button on the drawing must open the settings layout on the page.
  ASSERT_TRUE(Control("keyset_layout")->isVisibleTo(Window().SelectedPage()->Widget()));
  EXPECT_FALSE(ActionButtonsEnabled());
  Choose("keyset_function_combo", 1);  // mouse button
  Choose("keyset_mousekey_combo", 2);  // right
  // The choice changes the mouse's current function at once, while the device's table still holds
  // the old bytes.
  EXPECT_EQ(Mouse().Keys()[3].current.function, (KeyFunction{0x10, 0x02, 0x00}));
  EXPECT_TRUE(ActionButtonsEnabled());
  EXPECT_NE(TableEntry(3), (std::array<uint8_t, 3>{0x10, 0x02, 0x00})) << "nothing is sent before the write";

  // Only the write button sends the pending edit; afterwards nothing is pending, so the action
  // buttons turn off.
  WriteToMouse();
  EXPECT_EQ(TableEntry(3), (std::array<uint8_t, 3>{0x10, 0x02, 0x00}));
  EXPECT_FALSE(ActionButtonsEnabled());
  // The profile file holds it too: a new start shows it.
  Mouse().LoadProfile();
  EXPECT_EQ(Mouse().Keys()[3].current.function, (KeyFunction{0x10, 0x02, 0x00}));
}

TEST_F(KeyEditorTest, FieldsAreReadAsTheMouseStoresThem) {
  Click("key_4");
  Choose("keyset_function_combo", 3);  // wheel
  Choose("keyset_mousewheel_combo", 1);
  Type("keyset_mousewheel_num_edit", QStringLiteral("3"));
  // 0xFD is 256 - 3, the notch count held as a negative byte.
  EXPECT_EQ(Mouse().Keys()[4].current.function.param2, 0xFD) << "three notches the other way";

  Choose("keyset_function_combo", 5);  // rapid fire
  Type("keyset_mousefire_num_edit", QStringLiteral("2"));
  Type("keyset_mousefire_interval_edit", QStringLiteral("5"));
  // An interval typed as 5 comes back as 10 in the second byte, with the count 2 in the third, so
  // the editor raises the interval before storing it.
  EXPECT_EQ(Mouse().Keys()[4].current.function, (KeyFunction{0x14, 10, 2}));
  EXPECT_EQ(Text(QStringLiteral("keyset_mousefire_interval_edit")), QStringLiteral("10")) << "the field is corrected";

  // Cancel drops the pending edit.
  Click("key_butt_keycancel");
  EXPECT_FALSE(ActionButtonsEnabled());
  // Defaults only refills the fields, with the function combo back at index 0; Save then copies
  // them into the current function.
  Click("key_butt_keydefalut");
  EXPECT_EQ(ControlAs<QComboBox>(QStringLiteral("keyset_function_combo"))->currentIndex(), 0);
  Click("key_butt_keysave");
  EXPECT_EQ(Mouse().Keys()[4].current, Mouse().Keys()[4].defaults);
}

TEST_F(KeyEditorTest, AKeyPressedInTheKeyFieldIsCapturedThroughTheGrab) {
  Click("key_5");
  Choose("keyset_function_combo", 6);  // keyboard key
  QLineEdit* field = FocusKeyField();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(Window().Hook().Installed());
  // Choosing a keyboard key and focusing its field must install the hook in single-key mode.
  EXPECT_EQ(Window().Hook().Mode(), static_cast<int>(HookMode::kSingleKey));

  // Ctrl is released before A is pressed and still ends up in the stored function, so the capture
  // keeps modifiers seen earlier in it; 0x01 is the modifier byte and 0x04 the HID usage of A.
  Key(KEY_RIGHTCTRL, true);
  Key(KEY_RIGHTCTRL, false);
  Key(KEY_A, true);
  Key(KEY_A, false);
  EXPECT_EQ(Mouse().Keys()[5].current.function, (KeyFunction{0x20, 0x01, 0x04})) << "Ctrl+A";
  // The field names only the main key, not the modifier.
  EXPECT_EQ(field->text(), ui::UiLanguage::Current().Text(QStringLiteral("keyboard_key_A")));

  // Leaving the field ends the grab.
  Click("key_butt_keysave");
  field->clearFocus();
  // Lets the focus change reach the hook and the grab.
  Pump(20);
  EXPECT_FALSE(Window().Hook().Installed());
  EXPECT_FALSE(Window().Grab().KeyboardGrabbed());
}

TEST_F(KeyEditorTest, AFailedWriteLeavesTheEditToRetry) {
  Click("key_3");
  Choose("keyset_function_combo", 1);  // mouse button
  Choose("keyset_mousekey_combo", 2);  // right
  sim::Faults refuse;
  // Makes the simulator refuse the config block write so the whole write fails.
  refuse.refuse[command::kWriteConfigBlock] = 0xFF;
  ASSERT_TRUE(Sim().SetFaults(0, refuse));
  WriteToMouse();
  // The failure must be reported in a message box with this language key's text.
  EXPECT_TRUE(Asked("message_text_7"));
  EXPECT_NE(TableEntry(3), (std::array<uint8_t, 3>{0x10, 0x02, 0x00}));
  EXPECT_TRUE(ActionButtonsEnabled()) << "Save, Cancel and Write stay usable";
  // The transfer indicator must be hidden again after the failure.
  EXPECT_FALSE(Control("Data_Transmission")->isVisibleTo(&Window()));

  // With the faults cleared, the same pending edit is written with no new input.
  ASSERT_TRUE(Sim().SetFaults(0, sim::Faults{}));
  WriteToMouse();
  EXPECT_EQ(TableEntry(3), (std::array<uint8_t, 3>{0x10, 0x02, 0x00}));
  EXPECT_FALSE(ActionButtonsEnabled());
}

TEST_F(KeyEditorTest, AMacroAddedOrRenamedKeepsTheKeysMacroShown) {
  Click("macro_Op_tab");
  // A macro must exist before one can be bound to a key.
  Click("macro_btn_name_add");
  Click("key_Op_tab");
  Click("key_3");
  Choose("keyset_function_combo", 9);  // macro
  Choose("keyset_macro_combo", 0);
  auto* macros = ControlAs<QComboBox>(QStringLiteral("keyset_macro_combo"));
  ASSERT_EQ(macros->currentIndex(), 0);
  Click("macro_Op_tab");
  // Adding a second macro refills the key editor's macro combo; the binding must stay on index 0.
  Click("macro_btn_name_add");
  EXPECT_EQ(macros->count(), 2);
  EXPECT_EQ(macros->currentIndex(), 0);
  Page().MacroEditor().ChooseMacro(0);
  Type("macro_edit_macroname", QStringLiteral("jump"));
  // Renaming must update the combo's text without moving its choice.
  Click("macro_btn_name_edit");
  EXPECT_EQ(macros->itemText(0), QStringLiteral("jump"));
  EXPECT_EQ(macros->currentIndex(), 0);
}

TEST_F(KeyEditorTest, EscapeHeldForASecondEndsTheCaptureAndKeepsTheKey) {
  Click("key_5");
  Choose("keyset_function_combo", 6);
  QLineEdit* field = FocusKeyField();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(Window().Grab().KeyboardGrabbed());
  Key(KEY_ESC, true);
  // Half the hold time is short of the limit, so Esc counts as the captured key: HID usage 0x29
  // with no modifier.
  Pump(ui::InputGrab::kEscapeHoldMs / 2);
  Key(KEY_ESC, false);  // a short press is an ordinary key
  EXPECT_TRUE(Window().Grab().KeyboardGrabbed());
  EXPECT_EQ(Mouse().Keys()[5].current.function, (KeyFunction{0x20, 0x00, 0x29})) << "Esc";
  Key(KEY_B, true);
  Key(KEY_B, false);
  Key(KEY_ESC, true);
  // Holding Esc past kEscapeHoldMs ends both the keyboard grab and the hook.
  Pump(ui::InputGrab::kEscapeHoldMs + 200);
  EXPECT_FALSE(Window().Grab().KeyboardGrabbed());
  EXPECT_FALSE(Window().Hook().Installed());
  // The key chosen before is kept, and the keyboard goes on from the next control.
  EXPECT_EQ(Mouse().Keys()[5].current.function, (KeyFunction{0x20, 0x00, 0x05})) << "B";
  EXPECT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_NE(QApplication::focusWidget(), field);
  Key(KEY_ESC, false);
}

}  // namespace
}  // namespace tr40::test
