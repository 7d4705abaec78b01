#pragma once

#include <cstdint>
#include <optional>

#include "core/devices/page_view.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The data side of a page's lighting editor: shows a device's LightInfo in
// the page's controls, enables the control groups the selected mode uses,
// and turns the user's edits into the device's new LightInfo. The editor
// keeps no light data; the device hands it the current value with each
// event and takes the result (leaving the synchronised lighting, storing it
// in the profile, saving, previewing and sending it). The window fills the
// mode list; an item's index is the mode, hidden items included.
class LightEditor {
 public:
  explicit LightEditor(PageView& page) : page_(&page) {}

  // 1 keyboard, 2 mouse, 3..7 the other kinds; 6, like any kind the editor
  // does not know, has no per-mode layout.
  void SetDeviceKind(int kind) { kind_ = kind; }
  // Whether the same-mode button may be shown (more than one device is
  // connected). Re-applies the layout of the selected mode, if any.
  void SetSameModeFlag(bool flag);

  // Selects the mode, fills sliders, colour fields, palette, preview,
  // cycling check, secondary mode list and direction options, then applies
  // the mode's layout.
  void ShowLightInfo(const LightInfo& light);
  // Selects the mode's item and applies its layout.
  void SelectLightMode(int mode);
  // Enables and shows the control groups the mode uses on this device kind.
  void UpdateLayoutForMode(int mode);

  // The user's edits. Each reads its control, updates the controls that
  // depend on it and returns the device's new LightInfo, or nullopt when the
  // event leaves the LightInfo as it was.
  std::optional<LightInfo> OnModeSelected(const LightInfo& current);  // also applies the mode's layout
  std::optional<LightInfo> OnBrightness(const LightInfo& current);
  std::optional<LightInfo> OnSpeed(const LightInfo& current);
  // One of the direction options was clicked: FXL stands for direction 1,
  // FXR for 0; both options are set to match.
  std::optional<LightInfo> OnDirection(const LightInfo& current, bool fxl);
  std::optional<LightInfo> OnColourCycling(const LightInfo& current);
  // A palette colour: fields rewritten, cycling off, preview updated.
  std::optional<LightInfo> OnPaletteColour(const LightInfo& current, uint32_t argb);
  // A preset swatch ("color_option_<swatch>") was clicked: its colour, cycling
  // off (the check too); fields, palette and preview follow. Nullopt when the
  // page lacks the swatch.
  std::optional<LightInfo> OnPresetColour(const LightInfo& current, int swatch);
  // The 'R', 'G' or 'B' field lost focus: its number becomes the component,
  // cycling goes off and the palette and preview follow. Empty text is 0 and a number
  // outside 0..255 is 255, each written back into the field; other text
  // changes nothing and the field gets the component's value back.
  std::optional<LightInfo> OnColourField(const LightInfo& current, char component);
  // Keyboard lists; nullopt on other kinds or without a selection.
  std::optional<LightInfo> OnSecondaryMode(const LightInfo& current);
  std::optional<LightInfo> OnCustomGroup(const LightInfo& current);  // the device also switches its group

 private:
  void ShowColour(uint8_t red, uint8_t green, uint8_t blue, bool palette);
  std::optional<LightInfo> KeyboardListPick(const LightInfo& current, bool secondary);

  PageView* page_;
  int kind_ = 0;
  bool sameMode_ = false;
};

}  // namespace tr40
