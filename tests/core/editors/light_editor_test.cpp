/*
 * Drives LightEditor against a HeadlessPage, which keeps per-control state and records each page
 * call as a text entry in a log, and checks the results through that log and state. Each test sets
 * a device kind first, because every layout decision depends on it. It then calls one editor entry
 * point: UpdateLayoutForMode, ShowLightInfo, SetSameModeFlag or an On... edit handler. Layouts are
 * compared as seven-character patterns built from the last SetEnabled each group received. Edit
 * handlers are compared by the LightInfo they return, where an empty result means the event
 * changed nothing.
 */
#include "core/editors/light_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/devices/headless_page.h"
#include "core/editors/light_layout.h"

namespace tr40 {
namespace {

namespace lc = light_controls;

// Named kinds come from light_kind. The tests also pass bare numbers to reach other kinds: 3, 4, 5
// and 7, and 6, 0 and 8, for which the editor makes no page calls.
constexpr int kKeyboard = light_kind::kKeyboard;
constexpr int kMouse = light_kind::kMouse;

// The groups a row decides, in the order of the layout patterns below.
constexpr std::string_view kPatternGroups[] = {lc::kCyclingCheck,    lc::kColourGroup, lc::kPaletteGroup,
                                               lc::kBrightnessGroup, lc::kSpeedGroup,  lc::kDirectionGroup,
                                               lc::kRgbGroup};

// Per group what the last SetEnabled in the log made of it: '1', '0', or '-'
// when it was not touched.
std::string EnabledPattern(const HeadlessPage& page) {
  // The log is copied once per call. The inner loop scans every entry, so a later SetEnabled of a
  // group overrides an earlier one.
  const std::vector<std::string> log = page.Log();
  std::string pattern;
  for (const std::string_view group : kPatternGroups) {
    const std::string prefix = "SetEnabled " + std::string(group) + " ";
    char state = '-';
    for (const std::string& entry : log) {
      // Only entries whose value is one character count, and the last one wins. For example,
      // "SetEnabled g 1" followed by "SetEnabled g 0" yields '0'.
      if (entry.starts_with(prefix) && entry.size() == prefix.size() + 1) state = entry.back();
    }
    pattern += state;
  }
  return pattern;
}

// True if the exact entry occurs anywhere in the log; neither order nor repetition is checked.
bool Logged(const HeadlessPage& page, const std::string& entry) {
  const std::vector<std::string> log = page.Log();
  return std::find(log.begin(), log.end(), entry) != log.end();
}

// Builds the expected log entry for a colour written to a control, with the ARGB value printed in
// decimal by std::to_string.
std::string ColourEntry(std::string_view control, uint32_t argb) {
  return "SetColor " + std::string(control) + " " + std::to_string(argb);
}

// Each row gets a fresh page and editor, so its pattern shows only what one UpdateLayoutForMode
// call did. A '-' in the last place means the colour fields group was never touched for that row.
TEST(LightEditorTest, LayoutRowsPerKindAndMode) {
  struct Case {
    int kind;
    int mode;
    bool sameFlag;
    const char* groups;  // cycling, colour, palette, brightness, speed, direction, colour fields
    // Whether the same-mode control ends visible; for mouse mode 0 the two rows show it following
    // sameFlag.
    bool sameShown;
  };
  // clang-format off
  const Case cases[] = {
      {kMouse, 0, true, "0111001", true},
      {kMouse, 0, false, "0111001", false},
      {kMouse, 6, true, "0000000", true},
      {kMouse, 7, true, "000110-", false},
      {kMouse, 8, true, "111110-", true},
      {kMouse, 11, true, "000000-", false},
      {kMouse, 255, true, "000000-", false},
      {kKeyboard, 3, true, "111111-", false},
      {kKeyboard, 4, true, "000110-", true},
      {kKeyboard, 12, true, "000111-", false},
      {kKeyboard, 18, true, "000101-", false},
      {kKeyboard, 0, true, "000000-", false},   // mode 19's row
      {kKeyboard, 31, true, "000000-", false},  // mode 19's row
      {3, 1, true, "000110-", true},
      {4, 0, true, "111111-", false},
      {7, 9, true, "000000-", true},  // beyond the table: its last row
      {5, 1, true, "011101-", false},
      {5, 6, true, "000001-", false},  // beyond the table: its last row
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " mode " + std::to_string(c.mode) + (c.sameFlag ? " same" : ""));
    HeadlessPage page;
    LightEditor editor(page);
    editor.SetDeviceKind(c.kind);
    editor.SetSameModeFlag(c.sameFlag);
    // Kind and flag are set before the layout call, because the rows differ by kind and the
    // same-mode visibility differs by flag.
    editor.UpdateLayoutForMode(c.mode);
    EXPECT_EQ(EnabledPattern(page), c.groups);
    // Every kind in the table also enables the whole light effect layout, whatever its row.
    EXPECT_TRUE(Logged(page, "SetEnabled lighteffect_layout 1"));
    EXPECT_EQ(page.ControlState(lc::kSameMode).visible, c.sameShown);
  }
  // For these kinds the page must stay untouched; not even the overall layout is enabled.
  for (const int kind : {6, 0, 8}) {
    HeadlessPage page;
    LightEditor editor(page);
    editor.SetDeviceKind(kind);
    editor.SetSameModeFlag(true);
    editor.UpdateLayoutForMode(1);
    EXPECT_TRUE(page.Log().empty()) << "kind " << kind;
  }
}

// Run one after another on one page, so each row must undo what the row
// before it did.
TEST(LightEditorTest, KeyboardRowsSetListsTabsAndDirectionTexts) {
  // The rows run in this order on one page and editor, so each row also checks that the previous
  // mode's texts, lists, speed visibility, colour layout and tab were reset. For example, mode 29
  // selects colour tab 1, and mode 3 right after it must be back on tab 0.
  struct Case {
    int mode;
    const char* leftText;
    const char* rightText;
    const char* lists;  // shown: custom group list, secondary mode list, audio mode list
    bool speedShown;
    bool colourLayoutEnabled;
    int colourTab;
  };
  const Case cases[] = {
      {29, "light_set_right_to_left_text", "light_set_left_to_right_text", "001", false, true, 1},
      {3, "light_set_clockwise_text", "light_set_anticlockwise_text", "000", true, true, 0},
      {17, "light_set_right_to_left_text", "light_set_left_to_right_text", "010", false, false, 0},
      {12, "light_set_down_to_up_text", "light_set_up_to_down_text", "000", true, true, 0},
      {20, "light_set_right_to_left_text", "light_set_left_to_right_text", "100", false, true, 0},
      {18, "light_set_outside_to_inside_text", "light_set_inside_to_outside_text", "000", true, false, 0},
      {21, "light_set_up_to_down_text", "light_set_down_to_up_text", "000", true, true, 0},
      {0, "light_set_right_to_left_text", "light_set_left_to_right_text", "000", true, true, 0},
  };
  HeadlessPage page;
  LightEditor editor(page);
  // The kind is set once; only the mode changes between rows.
  editor.SetDeviceKind(kKeyboard);
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    editor.UpdateLayoutForMode(c.mode);
    EXPECT_EQ(page.GetText(lc::kLeftCheck), c.leftText);
    EXPECT_EQ(page.GetText(lc::kRightCheck), c.rightText);
    std::string lists;
    // Builds a three-character string in the order given by Case::lists.
    for (const std::string_view group : {lc::kCustomListGroup, lc::kSecondaryListGroup, lc::kAudioListGroup}) {
      lists += page.ControlState(group).visible ? '1' : '0';
    }
    EXPECT_EQ(lists, c.lists);
    EXPECT_EQ(page.ControlState(lc::kSpeedGroup).visible, c.speedShown);
    EXPECT_EQ(page.IsEnabled(lc::kColourLayout), c.colourLayoutEnabled);
    EXPECT_EQ(page.GetIndex(lc::kColourTabs), c.colourTab);
  }
}

// Each case uses a fresh mouse editor. ShowLightInfo must copy every field into its control and
// then lay out the page for the light's mode, so the patterns equal the mouse rows for modes 6 and
// 8 in LayoutRowsPerKindAndMode.
TEST(LightEditorTest, ShowLightInfoFillsTheControlsAndAppliesTheModesLayout) {
  struct Case {
    LightInfo light;
    // Expected state of the left-direction check. The cases pair direction 0 with the right check
    // and direction 2 with the left one.
    bool fxl;
    const char* groups;
  };
  const Case cases[] = {
      // mode, brightness, speed, Fx, cycling, R, G, B, ..., secondary mode
      {{6, 4, 1, 0, 1, 0x12, 0x34, 0x56, 0, 0, 0, 3, 0, 0}, false, "0000000"},
      {{8, 0, 4, 2, 0, 255, 0, 7, 0, 0, 0, 0, 0, 0}, true, "111110-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.light.mode));
    HeadlessPage page;
    LightEditor editor(page);
    editor.SetDeviceKind(kMouse);
    editor.ShowLightInfo(c.light);
    // Both colour controls show the RGB components with the alpha byte forced to FF, so 0x12,
    // 0x34, 0x56 becomes 0xFF123456.
    const uint32_t shown = 0xFF000000u | uint32_t{c.light.red} << 16 | uint32_t{c.light.green} << 8 | c.light.blue;
    EXPECT_EQ(page.GetIndex(lc::kModeCombo), c.light.mode);
    EXPECT_EQ(page.GetValue(lc::kBrightnessSlider), c.light.brightness);
    EXPECT_EQ(page.GetValue(lc::kSpeedSlider), c.light.speed);
    EXPECT_EQ(page.GetText(lc::kRedField), std::to_string(c.light.red));
    EXPECT_EQ(page.GetText(lc::kGreenField), std::to_string(c.light.green));
    EXPECT_EQ(page.GetText(lc::kBlueField), std::to_string(c.light.blue));
    EXPECT_EQ(page.GetColor(lc::kPalette), shown);
    EXPECT_EQ(page.GetColor(lc::kPreview), shown);
    // Any non-zero multicolor value shows as checked.
    EXPECT_EQ(page.IsSelected(lc::kCyclingCheck), c.light.multicolor != 0);
    EXPECT_EQ(page.GetIndex(lc::kSecondaryCombo), c.light.zzccLedMode);
    EXPECT_EQ(page.IsSelected(lc::kLeftCheck), c.fxl);
    EXPECT_EQ(page.IsSelected(lc::kRightCheck), !c.fxl);
    EXPECT_EQ(EnabledPattern(page), c.groups);
  }
}

// Turning the flag on re-runs the layout for whatever mode the combo holds. Mode 0 shows the
// same-mode control and mode 7 keeps it hidden. With no selection (-1), no page call is made at
// all.
TEST(LightEditorTest, SameModeFlagReappliesTheSelectedModesLayout) {
  struct Case {
    int selected;  // -1: nothing selected
    bool shown;
  };
  for (const Case c : {Case{0, true}, Case{7, false}, Case{-1, false}}) {
    SCOPED_TRACE("selected " + std::to_string(c.selected));
    HeadlessPage page;
    LightEditor editor(page);
    editor.SetDeviceKind(kMouse);
    page.SelectIndex(lc::kModeCombo, c.selected);
    // The control is hidden and the log cleared after the arrangement, so only calls made by
    // SetSameModeFlag are seen.
    page.SetVisible(lc::kSameMode, false);
    page.ClearLog();
    editor.SetSameModeFlag(true);
    EXPECT_EQ(page.ControlState(lc::kSameMode).visible, c.shown);
    EXPECT_EQ(page.Log().empty(), c.selected < 0);
  }
}

// Every case starts from the same current light on a fresh page, arranges the controls as a user
// would leave them, then calls one handler. The handler returns the light with the edit applied,
// or nothing when the edit leaves the light as it was.
TEST(LightEditorTest, EditsReturnTheNewLightInfoAndUpdateTheControls) {
  // Mode 1, brightness 2, speed 3, Fx 0, cycling on, colour 0x10 0x20 0x30.
  const LightInfo current{1, 2, 3, 0, 1, 0x10, 0x20, 0x30, 0, 0, 0, 0, 0, 0};
  using Arrange = std::function<void(HeadlessPage&)>;
  using Act = std::function<std::optional<LightInfo>(LightEditor&, const LightInfo&)>;
  using Change = std::function<void(LightInfo&)>;  // null: the event changes nothing
  struct Case {
    const char* what;
    int kind;
    Arrange arrange;
    Act act;
    Change change;
    std::vector<std::string> logged;  // among the page calls the event makes
  };
  // Arrangement builders: select a combo index, move a slider, or type text into a field.
  const auto pick = [](std::string_view combo, int index) -> Arrange {
    return [=](HeadlessPage& p) { p.SelectIndex(combo, index); };
  };
  const auto slide = [](std::string_view slider, int value) -> Arrange {
    return [=](HeadlessPage& p) { p.SetValue(slider, value); };
  };
  const auto type = [](std::string_view field, const char* text) -> Arrange {
    return [=](HeadlessPage& p) { p.SetText(field, text); };
  };
  // Calls the colour field handler for the field named by one component letter, 'R', 'G' or 'B'.
  const auto leave = [](char component) -> Act {
    return [=](LightEditor& e, const LightInfo& l) { return e.OnColourField(l, component); };
  };
  const Act mode = [](LightEditor& e, const LightInfo& l) { return e.OnModeSelected(l); };
  const Act brightness = [](LightEditor& e, const LightInfo& l) { return e.OnBrightness(l); };
  const Act speed = [](LightEditor& e, const LightInfo& l) { return e.OnSpeed(l); };
  const Act fxl = [](LightEditor& e, const LightInfo& l) { return e.OnDirection(l, true); };
  const Act fxr = [](LightEditor& e, const LightInfo& l) { return e.OnDirection(l, false); };
  const Act cycling = [](LightEditor& e, const LightInfo& l) { return e.OnColourCycling(l); };
  // The palette passes 0x00AABBCC with a zero alpha, yet the expected preview entry is 0xFFAABBCC.
  const Act palette = [](LightEditor& e, const LightInfo& l) { return e.OnPaletteColour(l, 0x00AABBCC); };
  // Preset swatch 3 takes its colour from the page control color_option_3, which the swatch case
  // sets before the call.
  const Act swatch3 = [](LightEditor& e, const LightInfo& l) { return e.OnPresetColour(l, 3); };
  const Act secondary = [](LightEditor& e, const LightInfo& l) { return e.OnSecondaryMode(l); };
  const Act custom = [](LightEditor& e, const LightInfo& l) { return e.OnCustomGroup(l); };
  // clang-format off
  const Case cases[] = {
      {"mode picked", kMouse, pick(lc::kModeCombo, 7), mode, [](LightInfo& l) { l.mode = 7; },
       {"SetEnabled deng_color_layout 0", "SetVisible deng_same_mode 0"}},
      {"no mode selected", kMouse, pick(lc::kModeCombo, -1), mode, nullptr, {}},
      {"brightness", kMouse, slide(lc::kBrightnessSlider, 4), brightness, [](LightInfo& l) { l.brightness = 4; }, {}},
      {"brightness unchanged", kMouse, slide(lc::kBrightnessSlider, 2), brightness, nullptr, {}},
      {"speed", kMouse, slide(lc::kSpeedSlider, 0), speed, [](LightInfo& l) { l.speed = 0; }, {}},
      {"FXL", kMouse, nullptr, fxl, [](LightInfo& l) { l.direction = 1; },
       {"SetSelected deng_FXL_check 1", "SetSelected deng_FXR_check 0"}},
      {"FXR again", kMouse, nullptr, fxr, nullptr, {"SetSelected deng_FXL_check 0", "SetSelected deng_FXR_check 1"}},
      {"cycling unchecked", kMouse, [](HeadlessPage& p) { p.SetSelected(lc::kCyclingCheck, false); }, cycling,
       [](LightInfo& l) { l.multicolor = 0; }, {}},
      {"palette pick while cycling", kMouse, nullptr, palette,
       [](LightInfo& l) { l.red = 0xAA, l.green = 0xBB, l.blue = 0xCC, l.multicolor = 0; },
       {"SetText deng_edit_R 170", "SetText deng_edit_G 187", "SetText deng_edit_B 204",
        "SetSelected deng_7color_check 0", ColourEntry(lc::kPreview, 0xFFAABBCC)}},
      {"swatch", kMouse, [](HeadlessPage& p) { p.SetColor("color_option_3", 0xFF405060); }, swatch3,
       [](LightInfo& l) { l.red = 0x40, l.green = 0x50, l.blue = 0x60, l.multicolor = 0; },
       {"SetText deng_edit_R 64", "SetText deng_edit_G 80", "SetText deng_edit_B 96",
        ColourEntry(lc::kPalette, 0xFF405060), ColourEntry(lc::kPreview, 0xFF405060)}},
      {"300 typed into G", kMouse, type(lc::kGreenField, "300"), leave('G'),
       [](LightInfo& l) { l.green = 255, l.multicolor = 0; },
       {"SetText deng_edit_G 255", "SetSelected deng_7color_check 0", ColourEntry(lc::kPalette, 0xFF10FF30)}},
      {"R emptied", kMouse, type(lc::kRedField, ""), leave('R'), [](LightInfo& l) { l.red = 0, l.multicolor = 0; },
       {"SetText deng_edit_R 0", ColourEntry(lc::kPalette, 0xFF002030)}},
      {"B with blanks", kMouse, type(lc::kBlueField, " 7 "), leave('B'),
       [](LightInfo& l) { l.blue = 7, l.multicolor = 0; }, {ColourEntry(lc::kPalette, 0xFF102007)}},
      {"B negative", kMouse, type(lc::kBlueField, "-5"), leave('B'),
       [](LightInfo& l) { l.blue = 255, l.multicolor = 0; }, {"SetText deng_edit_B 255"}},
      {"B not a number", kMouse, type(lc::kBlueField, "4x"), leave('B'), nullptr, {"SetText deng_edit_B 48"}},
      {"secondary mode", kKeyboard, pick(lc::kSecondaryCombo, 2), secondary,
       [](LightInfo& l) { l.zzccLedMode = 2; }, {}},
      {"secondary mode on a mouse", kMouse, pick(lc::kSecondaryCombo, 2), secondary, nullptr, {}},
      {"custom group", kKeyboard, pick(lc::kCustomCombo, 3), custom, [](LightInfo& l) { l.customGroup = 3; }, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPage page;
    LightEditor editor(page);
    editor.SetDeviceKind(c.kind);
    if (c.arrange) c.arrange(page);
    // Drops what the arrangement logged, so every expected entry must come from the handler.
    page.ClearLog();
    std::optional<LightInfo> expected;
    // Expectations traced from current: typing 300 into G gives 255 and writes 255 back, " 7 "
    // reads as 7, and "-5" becomes 255. "4x" changes nothing and restores the field to 48, the
    // current blue 0x30. Any colour edit also clears cycling. A brightness slider left at 2 and
    // FXR with direction already 0 report no change, although FXR still sets both checks.
    if (c.change) {
      expected = current;
      c.change(*expected);
    }
    // Comparing optionals checks both that a change was reported and every field of it; an empty
    // expectation requires the handler to report no change.
    EXPECT_EQ(c.act(editor, current), expected);
    for (const std::string& entry : c.logged) EXPECT_TRUE(Logged(page, entry)) << entry;
  }
}

}  // namespace
}  // namespace tr40
