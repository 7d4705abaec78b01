/*
 * Drives the audio light editor against a headless page. Each AudioLightInfo is shown in the
 * controls, and each control event returns the changed info, or nothing when nothing changed. Byte
 * 8 picks whether the foreground (bytes 4–6) or the background (bytes 1–3) is edited. A page
 * without the controls makes every call a no-op.
 */
#include "core/editors/audio_light_editor.h"

#include <gtest/gtest.h>

#include "core/devices/headless_page.h"
#include "core/editors/light_layout.h"

namespace tr40 {
namespace {

namespace lc = light_controls;

// Mode 2, background 10 20 30, foreground 200 100 50, cycling on, foreground shown.
AudioLightInfo Audio(uint8_t mode = 2, uint8_t type = 1, uint8_t cycling = 1) {
  // Bytes in order: mode; background red, green and blue; foreground red, green and blue; cycling;
  // colour type.
  return AudioLightInfo{{mode, 10, 20, 30, 200, 100, 50, cycling, type}};
}

class AudioLightEditorTest : public testing::Test {
 protected:
  HeadlessPage page_;
  // The editor is bound to page_, which is declared before it and so is built first.
  AudioLightEditor editor_{page_};
};

TEST_F(AudioLightEditorTest, ShowsTheColourOfTheChosenTypeAndLocksColourlessMode) {
  struct Case {
    AudioLightInfo audio;
    bool foreground;
    const char* red;
    uint32_t shown;
    bool cycling;
    bool coloursUsable;
  };
  // The shown colour is 0xFF followed by the chosen slot's RGB, so 200, 100, 50 gives 0xFFC86432.
  // Mode 3 disables both colour groups.
  const Case cases[] = {
      {Audio(2, 1, 1), true, "200", 0xFFC86432, true, true},
      {Audio(2, 0, 1), false, "10", 0xFF0A141E, false, true},   // cycling belongs to the foreground
      {Audio(3, 1, 0), true, "200", 0xFFC86432, false, false},  // mode 3 draws no colour
  };
  for (const Case& c : cases) {
    editor_.SetAudioLightInfo(c.audio);
    SCOPED_TRACE(c.red);
    EXPECT_EQ(page_.ControlState(lc::kAudioModeCombo).index, c.audio.bytes[0]);
    EXPECT_EQ(page_.IsSelected(lc::kAudioForeground), c.foreground);
    EXPECT_EQ(page_.IsSelected(lc::kAudioBackground), !c.foreground);
    EXPECT_EQ(page_.GetText(lc::kAudioRedField), c.red);
    EXPECT_EQ(page_.GetColor(lc::kAudioPalette), c.shown);
    EXPECT_EQ(page_.GetColor(lc::kAudioPreview), c.shown);
    EXPECT_EQ(page_.IsSelected(lc::kAudioCyclingCheck), c.cycling);
    EXPECT_EQ(page_.IsEnabled(lc::kAudioSwatchGroup), c.coloursUsable);
    EXPECT_EQ(page_.IsEnabled(lc::kAudioPaletteGroup), c.coloursUsable);
  }
}

TEST_F(AudioLightEditorTest, EditsGoToTheSlotOfTheChosenType) {
  // Swatch 2 is given yellow first, so the preset writes 255, 255, 0 and clears cycling byte 7.
  page_.SetColor(std::string(lc::kAudioSwatchPrefix) + "2", 0xFFFFFF00);
  editor_.SetAudioLightInfo(Audio());

  // A swatch for the foreground also ends its cycling.
  std::optional<AudioLightInfo> next = editor_.OnPresetColour(Audio(), 2);
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, (AudioLightInfo{{2, 10, 20, 30, 255, 255, 0, 0, 1}}));
  EXPECT_FALSE(page_.IsSelected(lc::kAudioCyclingCheck));

  // The background option shows the background; a palette colour goes there.
  page_.SetSelected(lc::kAudioBackground, true);
  // Choosing the background sets type byte 8 to 0, so the palette colour 0xFF010203 lands in bytes
  // 1–3 and its alpha is dropped.
  next = editor_.OnColourType(*next, false);
  ASSERT_TRUE(next);
  EXPECT_EQ(page_.GetText(lc::kAudioGreenField), "20");
  next = editor_.OnPaletteColour(*next, 0xFF010203);
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, (AudioLightInfo{{2, 1, 2, 3, 255, 255, 0, 0, 0}}));

  // Fields: 300 is 255 and written back, empty is 0, other text changes nothing.
  page_.SetText(lc::kAudioBlueField, "300");
  next = editor_.OnColourField(*next, 'B');
  ASSERT_TRUE(next);
  EXPECT_EQ(next->bytes[3], 255);
  EXPECT_EQ(page_.GetText(lc::kAudioBlueField), "255");
  page_.SetText(lc::kAudioRedField, "");
  next = editor_.OnColourField(*next, 'R');
  ASSERT_TRUE(next);
  EXPECT_EQ(next->bytes[1], 0);
  page_.SetText(lc::kAudioGreenField, "abc");
  // Text that is not a number returns nothing and restores the field to the stored value 2.
  EXPECT_FALSE(editor_.OnColourField(*next, 'G'));
  EXPECT_EQ(page_.GetText(lc::kAudioGreenField), "2");

  // A mode chosen in the list; choosing the same again changes nothing.
  page_.SelectIndex(lc::kAudioModeCombo, 5);
  next = editor_.OnMode(*next);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->bytes[0], 5);
  // Picking the mode already stored returns nothing.
  EXPECT_FALSE(editor_.OnMode(*next));
}

TEST_F(AudioLightEditorTest, ReadsBackWhatTheControlsShow) {
  editor_.SetAudioLightInfo(Audio(4, 1, 0));
  page_.SetSelected(lc::kAudioCyclingCheck, true);
  page_.SetColor(lc::kAudioPreview, 0xFF112233);
  // The preview colour is read into the foreground bytes and the check box into byte 7; the
  // background keeps the last values set.
  const std::optional<AudioLightInfo> read = editor_.GetAudioLightInfo(true);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (AudioLightInfo{{4, 10, 20, 30, 0x11, 0x22, 0x33, 1, 1}}));
}

TEST(AudioLightEditorWithoutControls, ChangesNothing) {
  NullPage page;
  AudioLightEditor editor(page);
  // NullPage has none of the controls, so the editor reports itself absent and each call returns
  // nothing.
  EXPECT_FALSE(editor.Present());
  editor.SetAudioLightInfo(Audio());
  EXPECT_FALSE(editor.GetAudioLightInfo(false));
  EXPECT_FALSE(editor.OnPaletteColour(Audio(), 0xFF000000));
}

}  // namespace
}  // namespace tr40
