// The macro editor on the mouse page: a macro added, recorded through the
// input grab, edited, bound to a button and written to the mouse; the grab
// ends on every way out.
#include <linux/input-event-codes.h>

#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/editors/macro_file.h"
#include "core/editors/macro_list.h"
#include "sim/simulator.h"
#include "ui/editors/editor_fixture.h"
#include "ui/editors/macro_editor_view.h"
#include "ui/hook/input_grab.h"
#include "ui/lib/notify_bridge.h"
#include "ui/shell/editor_commands.h"

namespace tr40::test {
namespace {

// Each test starts on the macro tab with one new macro, which the checks read back from the files
// in the user data folder.
class MacroEditorTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Click("macro_Op_tab");
    Click("macro_btn_name_add");
    ASSERT_EQ(Macros().Count(), 1);
  }
  MacroList Macros() {
    // A fresh list loaded from disk on each call, so checks see what was saved, not the editor's
    // memory.
    MacroList list(Mouse().UserDataFolder());
    list.Load();
    return list;
  }
  std::vector<MacroEvent> Stored() {
    // A missing or unreadable macro 0 gives no steps instead of failing here.
    const std::optional<MacroFile> file = Macros().Read(0);
    return file ? file->events : std::vector<MacroEvent>{};
  }
  ui::MacroEditorView& Editor() { return Page().MacroEditor(); }
  // Each tuple is a Linux key code, press or release, and the event time in milliseconds; the hook
  // must be installed between start and stop.
  void Record(const std::vector<std::tuple<uint16_t, bool, ulong>>& keys) {
    Click("macro_btn_starredio");
    ASSERT_TRUE(Window().Hook().Installed());
    for (const auto& [code, press, time] : keys) Key(code, press, time);
    Click("macro_btn_stopredio");
  }
};

// An expected step: down flag, key or button code, step type, delay as text.
MacroEvent Step(bool down, int button, int type, const char* delay) { return MacroEvent{down, button, type, delay}; }

TEST_F(MacroEditorTest, KeysRecordedWithTheirDelaysAreSavedInOrder) {
  // Each step's delay is the gap to the next recorded one: A's press at 1000 to its release at
  // 1050 gives 50, 1050 to Shift at 1120 gives 70, Shift's 5 ms gap becomes 10, and the last step,
  // with nothing recorded after it, also shows 10; 4 is the HID usage of A and 0x02 the left Shift
  // bit, with type 10 for keys and 9 for the modifier.
  Record({{KEY_A, true, 1000}, {KEY_A, true, 1030}, {KEY_A, false, 1050}, {KEY_LEFTSHIFT, true, 1120},
          {KEY_LEFTSHIFT, false, 1125}, {KEY_VOLUMEUP, true, 1200}});
  EXPECT_FALSE(Window().Hook().Installed());
  EXPECT_FALSE(Window().Grab().KeyboardGrabbed());
  // The held key's repeat and the media key record nothing; a delay under
  // 10 ms is stored as 10.
  EXPECT_EQ(Stored(), (std::vector<MacroEvent>{Step(true, 4, 10, "50"), Step(false, 4, 10, "70"),
                                               Step(true, 0x02, 9, "10"), Step(false, 0x02, 9, "10")}));
  // The editor's step list shows the same four steps.
  EXPECT_EQ(Editor().Steps().Count(), 4);
}

TEST_F(MacroEditorTest, ABoundMacroReachesTheMouseWithTheKeys) {
  Record({{KEY_B, true, 100}, {KEY_B, false, 400}});
  Click("key_Op_tab");
  Click("key_3");
  Choose("keyset_function_combo", 9);  // macro
  Choose("keyset_macro_combo", 0);
  Choose("keyset_macro_over_combo", 0);
  // Binding macro 0 with the first over mode gives the function 0x70 0 0.
  EXPECT_EQ(Mouse().Keys()[3].current.function, (KeyFunction{0x70, 0, 0}));
  Click("key_butt_prosave");
  Pump(400);
  // Macro region of simulated device 0 after the write.
  const std::vector<uint8_t> image = Sim().ReadRegion(0, sim::Region::Macro);
  ASSERT_GE(image.size(), 8u);
  EXPECT_EQ(image[0], 0xAA);
  // B pressed, then 300 ms: 0x2C 0x01, down | key, usage 0x05.
  const std::vector<uint8_t> step = {0x2C, 0x01, 0x8A, 0x05};
  // 300 is 0x012C, stored low byte first, and 0x8A is 0x80 | 10.
  EXPECT_NE(std::search(image.begin(), image.end(), step.begin(), step.end()), image.end());
}

TEST_F(MacroEditorTest, StepEditsAreSavedAtOnce) {
  // Steps 0 to 3 are 1 down, 1 up, 2 down, 2 up.
  Record({{KEY_1, true, 0}, {KEY_1, false, 20}, {KEY_2, true, 40}, {KEY_2, false, 60}});
  Editor().SelectStep(1);
  // The step menu's entry is run by its name and must report that it ran.
  ASSERT_TRUE(Window().Editors().MenuCommand(QStringLiteral("left_click")));
  // The press goes after the selected step, the release to the end.
  std::vector<MacroEvent> steps = Stored();
  // Four recorded steps plus the inserted press and release.
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ((std::pair{steps[2].button, steps[2].down}), (std::pair{1, true}));
  EXPECT_EQ((std::pair{steps[5].button, steps[5].down}), (std::pair{1, false}));
  EXPECT_EQ(steps[2].delay, "50") << "inserted steps take the fixed delay";

  Editor().SelectStep(0);
  // Moving step 0 down puts 1's release first; the delete then removes 1's press, so the selection
  // followed the moved step to index 1.
  Click("macro_btn_down");
  Click("macro_btn_delete");
  steps = Stored();
  ASSERT_EQ(steps.size(), 5u);
  // 0x1E is the HID usage of the 1 key.
  EXPECT_EQ((std::pair{steps[0].button, steps[0].down}), (std::pair{0x1E, false})) << "1's release first";

  // A delay typed into a step is saved when the field is left.
  auto* list = ControlAs<QListWidget>(QStringLiteral("macro_action_list"));
  // Each step row carries its own delay field, found by object name inside the row widget.
  auto* delay = list->itemWidget(list->item(0))->findChild<QLineEdit*>(QStringLiteral("macro_delay"));
  ASSERT_NE(delay, nullptr);
  Type(delay, QStringLiteral("250"));
  EXPECT_EQ(Stored()[0].delay, "250");
  // More than the mouse can wait is held to what it can, in the field too.
  delay = list->itemWidget(list->item(0))->findChild<QLineEdit*>(QStringLiteral("macro_delay"));
  Type(delay, QStringLiteral("999999"));
  // 65535 is the largest 16-bit value, the width of the delay in the macro image.
  EXPECT_EQ(Stored()[0].delay, "65535");
  delay = list->itemWidget(list->item(0))->findChild<QLineEdit*>(QStringLiteral("macro_delay"));
  EXPECT_EQ(delay->text(), QStringLiteral("65535"));
}

TEST_F(MacroEditorTest, AFullMacroEndsTheRecordingAndItsGrab) {
  Click("macro_btn_starredio");
  // Each pass adds a press and a release of the next of ten consecutive codes, KEY_Q to KEY_P, so
  // nothing is dropped as a repeat; after the last pass the macro holds kMaxMacroEvents steps and
  // recording must stop by itself.
  for (int i = 0; i < kMaxMacroEvents / 2; ++i) {
    ASSERT_TRUE(Window().Hook().Installed()) << "after " << 2 * i << " steps";
    const auto code = static_cast<uint16_t>(KEY_Q + i % 10);
    Key(code, true, static_cast<ulong>(100 * i));
    Key(code, false, static_cast<ulong>(100 * i + 50));
  }
  EXPECT_FALSE(Window().Hook().Installed());
  EXPECT_FALSE(Window().Grab().KeyboardGrabbed());
  EXPECT_FALSE(Editor().Recording());
  EXPECT_EQ(Stored().size(), static_cast<size_t>(kMaxMacroEvents));
}

TEST_F(MacroEditorTest, RecordingAfterAStepCountsItsDelayFromTheStart) {
  Record({{KEY_1, true, 0}, {KEY_1, false, 20}});
  Editor().SelectStep(0);
  // This menu entry starts a recording whose steps go after the selected step.
  ASSERT_TRUE(Window().Editors().MenuCommand(QStringLiteral("redio_later_record_time")));
  ASSERT_TRUE(Window().Hook().Installed());
  // The display server's clock is far from the program's.
  const auto far = static_cast<ulong>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count()) +
                   10'000'000;
  Key(KEY_2, true, far);
  Key(KEY_2, false, far + 30);
  Click("macro_btn_stopredio");
  const std::vector<MacroEvent> steps = Stored();
  // 1 down, 2 down, 2 up, 1 up.
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1].button, 0x1F) << "2 goes after the selected step";
  EXPECT_LT(std::stoi(steps[0].delay), 1000) << "the time from the start, not the clocks' distance";
  // 2's press to its release is 30 ms.
  EXPECT_EQ(steps[1].delay, "30");
}

TEST_F(MacroEditorTest, TheGrabEndsWhenTheMouseGoesAndWhenTheWindowCloses) {
  Click("macro_btn_starredio");
  ASSERT_TRUE(Window().Grab().KeyboardGrabbed());
  (void)Sim().Unplug(0, sim::PathKind::Cable);
  Pump(600);
  EXPECT_FALSE(Window().Hook().Installed());
  EXPECT_FALSE(Window().Grab().KeyboardGrabbed());
  EXPECT_FALSE(Window().Grab().WatchingMouse());

  (void)Sim().Plug(0, sim::PathKind::Cable);
  Pump(600);
  // After replugging the page returns, and recording is started again on macro 0 to check the
  // window's teardown.
  ASSERT_NE(Window().SelectedPage(), nullptr);
  Click("macro_Op_tab");
  Page().MacroEditor().Steps();  // the page is back
  ControlAs<QListWidget>(QStringLiteral("macro_name_list"))->setCurrentRow(0);
  Click("macro_btn_starredio");
  ASSERT_TRUE(Window().Grab().KeyboardGrabbed());
  // Destroying the window must leave no widget holding the keyboard.
  window_.reset();
  EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(MacroEditorTest, ALeftClickOnStopIsNotRecordedARightClickIs) {
  // The window must be shown for window-level mouse events to reach its controls.
  Window().show();
  Click("macro_btn_starredio");
  ASSERT_TRUE(Window().Grab().WatchingMouse());
  auto* stop = ControlAs<QWidget>(QStringLiteral("macro_btn_stopredio"));
  // Through the window, as the display server delivers them.
  const QPoint onStop = stop->mapTo(&Window(), stop->rect().center());
  // The right click is recorded as two steps of button 0x02, type 1, down then up.
  QTest::mouseClick(Window().windowHandle(), Qt::RightButton, {}, onStop);
  QTest::mouseClick(Window().windowHandle(), Qt::LeftButton, {}, onStop);  // ends the recording
  EXPECT_FALSE(Window().Hook().Installed());
  const std::vector<MacroEvent> steps = Stored();
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ((std::tuple{steps[0].button, steps[0].type, steps[0].down}), (std::tuple{0x02, 1, true}));
  EXPECT_EQ((std::tuple{steps[1].button, steps[1].type, steps[1].down}), (std::tuple{0x02, 1, false}));
}

std::string FileBytes(const std::filesystem::path& path) {
  // Whole file as raw bytes for a byte-for-byte compare; a file that cannot be opened gives an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(MacroEditorTest, ASavedMacroChosenAfterARestartShowsItsStepsAndSaveKeepsThem) {
  Record({{KEY_A, true, 0}, {KEY_A, false, 40}});
  // A second macro, so the keyboard way has a row to move up from.
  Click("macro_btn_name_add");
  // Macro files are named by their guid plus ".mac".
  const std::filesystem::path file = Mouse().UserDataFolder() / (Macros().Entries()[0].guid + ".mac");
  const std::string saved = FileBytes(file);
  ASSERT_FALSE(saved.empty());

  auto* names = ControlAs<QListWidget>(QStringLiteral("macro_name_list"));
  auto* export_ = ControlAs<QWidget>(QStringLiteral("macro_btn_export"));
  Window().show();
  struct Way {
    const char* what;
    std::function<void()> choose;
  };
  // The same macro is chosen two ways, each checked the same way.
  const Way ways[] = {
      {"the pointer",
       [&] {
         QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(0)).center());
       }},
      {"the keyboard",
       [&] {
         names->setFocus(Qt::TabFocusReason);
         QTest::keyClick(names, Qt::Key_Up);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Page().MacroEditor().LoadMacroList();  // as after a restart: listed, none chosen
    // The keyboard way starts quietly on row 1 so that Key_Up reaches row 0 as a user action.
    if (std::string(way.what) == "the keyboard") {
      ui::ProgramChange quiet(names);
      names->setCurrentRow(1);  // the second macro has the keyboard's place
    }
    ASSERT_EQ(Editor().Steps().Count(), 0);
    // Export stays off until a macro's steps are loaded.
    ASSERT_FALSE(export_->isEnabled());
    way.choose();
    EXPECT_EQ(Editor().SelectedMacro(), 0);
    EXPECT_EQ(Editor().Steps().Count(), 2);
    EXPECT_TRUE(export_->isEnabled());
    // Saving steps that were loaded and not changed must leave the file identical.
    Click("macro_btn_save");
    Pump(300);
    EXPECT_EQ(FileBytes(file), saved);
    EXPECT_EQ(Stored().size(), 2u);
  }
}

TEST_F(MacroEditorTest, StepsNeverLoadedAreNeverSavedOverAMacro) {
  Record({{KEY_A, true, 0}, {KEY_A, false, 40}});
  // Reloading the list leaves no steps loaded.
  Page().MacroEditor().LoadMacroList();
  {
    // A choice that showed nothing (the list was filled by the program).
    ui::ProgramChange quiet(ControlAs<QListWidget>(QStringLiteral("macro_name_list")));
    ControlAs<QListWidget>(QStringLiteral("macro_name_list"))->setCurrentRow(0);
  }
  // With no steps loaded, Save must leave the stored two steps alone.
  Click("macro_btn_save");
  EXPECT_EQ(Stored().size(), 2u);
  // Recording loads the macro first and adds to its steps.
  Record({{KEY_B, true, 100}, {KEY_B, false, 140}});
  // The two steps before plus B's press and release.
  EXPECT_EQ(Stored().size(), 4u);
}

TEST_F(MacroEditorTest, RecordWithNoMacroChosenSaysWhy) {
  // After reloading, no macro is chosen, so recording is refused with a message and no hook.
  Page().MacroEditor().LoadMacroList();
  Click("macro_btn_starredio");
  EXPECT_TRUE(Asked("message_macro_choose_first"));
  EXPECT_FALSE(Window().Hook().Installed());
  EXPECT_FALSE(Editor().Recording());
}

TEST_F(MacroEditorTest, AHeldKeyRecordsOnePressAndOneRelease) {
  // X11 repeats a held key as release and press pairs, Wayland as presses.
  Record({{KEY_A, true, 0}});
  Click("macro_btn_starredio");
  Key(KEY_C, true, 1000);
  // Releases and presses passed with the last argument true, between the real press and release,
  // record nothing.
  for (ulong t = 1500; t < 1700; t += 33) {
    Key(KEY_C, false, t, true);
    Key(KEY_C, true, t, true);
  }
  Key(KEY_C, false, 1800);
  Click("macro_btn_stopredio");
  const std::vector<MacroEvent> steps = Stored();
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ((std::pair{steps[1].button, steps[1].down}), (std::pair{0x06, true}));
  EXPECT_EQ((std::pair{steps[2].button, steps[2].down}), (std::pair{0x06, false}));
  // 1800 - 1000: the press's delay runs to the real release.
  EXPECT_EQ(steps[1].delay, "800");
}

TEST_F(MacroEditorTest, EscapeHeldToStopIsNotRecorded) {
  Click("macro_btn_starredio");
  Key(KEY_A, true, 0);
  Key(KEY_A, false, 30);
  Key(KEY_ESC, true, 60);
  // Holding Esc past kEscapeHoldMs stops the recording; neither its press nor its later release is
  // stored.
  Pump(ui::InputGrab::kEscapeHoldMs + 200);
  EXPECT_FALSE(Window().Hook().Installed());
  Key(KEY_ESC, false, 1300);
  EXPECT_EQ(Stored().size(), 2u) << "A down and up, no Esc";
}

TEST_F(MacroEditorTest, ARightClickOnAStepOpensItsMenu) {
  Record({{KEY_1, true, 0}, {KEY_1, false, 20}, {KEY_2, true, 40}});
  Window().show();
  auto* steps = ControlAs<QListWidget>(QStringLiteral("macro_action_list"));
  // Through the window, as the display server delivers it (the press opens the menu).
  const QPoint onSecond = steps->viewport()->mapTo(&Window(), steps->visualItemRect(steps->item(1)).center());
  QTest::mouseClick(Window().windowHandle(), Qt::RightButton, {}, onSecond);
  Pump(20);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr) << "the step menu is open";
  EXPECT_EQ(Editor().Steps().Selected(), 1) << "on the step that was clicked";
  popup->close();
}

TEST_F(MacroEditorTest, ABadImportIsRefusedWithAMessage) {
  const std::filesystem::path bad = home_.path() / "bad.mac";
  // Text that is not a macro.
  std::ofstream(bad) << "not a macro";
  // The import takes its file from chosenFile_.
  chosenFile_ = QString::fromStdString(bad.string());
  Click("macro_btn_import");
  EXPECT_TRUE(Asked("message_macro_not_imported"));
  // A refused import adds no macro.
  EXPECT_EQ(Macros().Count(), 1);

  const std::filesystem::path good = home_.path() / "jump.mac";
  // One key step; the macro is listed as "jump", the file's stem, not the "x" written inside it.
  std::ofstream(good) << R"({"MacroName":"x","Guid":"g","Version":64,"Events":[{"Action":"down","Button":44,"Type":10,"Delay":"20"}]})";
  chosenFile_ = QString::fromStdString(good.string());
  Click("macro_btn_import");
  ASSERT_EQ(Macros().Count(), 2);
  EXPECT_EQ(Macros().Names()[1], "jump");
  // The imported macro is chosen and its one step shown.
  EXPECT_EQ(Editor().Steps().Count(), 1);
}

}  // namespace
}  // namespace tr40::test
