/*
 * Moves a device's LightInfo into the lighting page's controls and turns edits in those controls
 * into a new LightInfo. Display runs ShowLightInfo, then SelectLightMode, then
 * UpdateLayoutForMode, which looks up the light layout row for the device kind and mode and
 * enables, shows or relabels control groups from it. Each On handler copies the LightInfo the
 * caller passes, changes one part from its control, updates dependent controls and returns the
 * copy only when it differs. The device kind and the same-mode flag are the only state; until
 * SetDeviceKind sets the keyboard kind, keyboard-only steps are skipped.
 */
#include "core/editors/light_editor.h"

#include <string>
#include <string_view>

#include "core/editors/colour_field.h"
#include "core/editors/light_layout.h"

namespace tr40 {
namespace {

namespace lc = light_controls;

// Direction labels used when a keyboard layout row gives no text of its own.
constexpr const char* kDefaultLeftText = "light_set_right_to_left_text";
constexpr const char* kDefaultRightText = "light_set_left_to_right_text";

// A combo index or slider value as a LightInfo byte; nullopt outside 0..255
// (a list without a selection reports -1).
std::optional<uint8_t> AsByte(int value) {
  // Example: an empty list reports -1, which becomes nullopt, so the handler returns before
  // touching the light.
  if (value < 0 || value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

// Relies on LightInfo's equality; nullopt lets the caller skip storing and sending.
std::optional<LightInfo> IfChanged(const LightInfo& current, const LightInfo& next) {
  if (next == current) return std::nullopt;
  return next;
}

}  // namespace

void LightEditor::SetSameModeFlag(bool flag) {
  sameMode_ = flag;
  const int selected = page_->GetIndex(lc::kModeCombo);
  // Only with a selection; at -1 the flag waits for the next ShowLightInfo or mode event.
  if (selected >= 0) UpdateLayoutForMode(selected);
}

void LightEditor::ShowLightInfo(const LightInfo& light) {
  SelectLightMode(light.mode);
  page_->SetValue(lc::kBrightnessSlider, light.brightness);
  page_->SetValue(lc::kSpeedSlider, light.speed);
  ShowColour(light.red, light.green, light.blue, true);
  page_->SetSelected(lc::kCyclingCheck, light.multicolor != 0);
  page_->SelectIndex(lc::kSecondaryCombo, light.zzccLedMode);
  // A nonzero direction checks the left option and zero the right, so exactly one of the two is
  // checked.
  page_->SetSelected(lc::kLeftCheck, light.direction != 0);
  page_->SetSelected(lc::kRightCheck, light.direction == 0);
  UpdateLayoutForMode(light.mode);
}

void LightEditor::SelectLightMode(int mode) {
  page_->SelectIndex(lc::kModeCombo, mode);
  UpdateLayoutForMode(mode);
}

void LightEditor::UpdateLayoutForMode(int mode) {
  const std::optional<LightLayoutRow> row = LightLayoutFor(kind_, mode);
  // When the layout has no row for this kind and mode, such as kind 6, every control keeps its
  // state.
  if (!row) return;

  const auto apply = [this](std::string_view group, LightCell cell) {
    // Keep leaves the group as the previous mode set it; only On and Off change it.
    if (cell != LightCell::Keep) page_->SetEnabled(group, cell == LightCell::On);
  };
  page_->SetVisible(lc::kSameMode, row->same && sameMode_);
  // Enabled every time, so no earlier layout can leave the effect group off.
  page_->SetEnabled(lc::kEffectGroup, true);
  // The direction group is enabled unless the row turns it off.
  page_->SetEnabled(lc::kDirectionGroup, row->direction != LightCell::Off);
  apply(lc::kCyclingCheck, row->cycling);
  apply(lc::kColourGroup, row->colour);
  apply(lc::kPaletteGroup, row->palette);
  apply(lc::kBrightnessGroup, row->brightness);
  apply(lc::kSpeedGroup, row->speed);
  apply(lc::kRgbGroup, row->rgb);
  // Only keyboards go on; other kinds keep their list groups and direction texts.
  if (kind_ != light_kind::kKeyboard) return;

  // Every keyboard row starts from the same state: the list groups hidden,
  // speed shown, the colour layout enabled on its first tab, the default
  // direction texts. Each control is set once, to what the row makes of it.
  const KeyboardLightExtras& extras = row->keyboard;
  const auto has = [&extras](int flag) { return (extras.flags & flag) != 0; };
  page_->SetVisible(lc::kCustomListGroup, has(KeyboardLightExtras::kCustomList));
  page_->SetVisible(lc::kSecondaryListGroup, has(KeyboardLightExtras::kSecondaryList));
  page_->SetVisible(lc::kAudioListGroup, has(KeyboardLightExtras::kAudioList));
  page_->SetVisible(lc::kSpeedGroup, !has(KeyboardLightExtras::kSpeedHidden));
  page_->SetEnabled(lc::kColourLayout, !has(KeyboardLightExtras::kColourLayoutOff));
  // Example: a row with kAudioList shows the audio list and opens tab 1; every other keyboard row
  // opens tab 0.
  page_->SelectTab(lc::kColourTabs, has(KeyboardLightExtras::kAudioList) ? 1 : 0);
  // A null text in the row falls back to the default key, and either key is translated before it
  // is shown.
  page_->SetText(lc::kLeftCheck, page_->Translate(extras.leftText ? extras.leftText : kDefaultLeftText));
  page_->SetText(lc::kRightCheck, page_->Translate(extras.rightText ? extras.rightText : kDefaultRightText));
}

std::optional<LightInfo> LightEditor::OnModeSelected(const LightInfo& current) {
  const int index = page_->GetIndex(lc::kModeCombo);
  const std::optional<uint8_t> mode = AsByte(index);
  // No selection leaves both the layout and the light alone.
  if (!mode) return std::nullopt;
  // The layout follows the list even when the mode is unchanged and nullopt comes back.
  UpdateLayoutForMode(index);
  LightInfo next = current;
  next.mode = *mode;
  return IfChanged(current, next);
}

std::optional<LightInfo> LightEditor::OnBrightness(const LightInfo& current) {
  const std::optional<uint8_t> level = AsByte(page_->GetValue(lc::kBrightnessSlider));
  if (!level) return std::nullopt;
  LightInfo next = current;
  next.brightness = *level;
  return IfChanged(current, next);
}

std::optional<LightInfo> LightEditor::OnSpeed(const LightInfo& current) {
  const std::optional<uint8_t> level = AsByte(page_->GetValue(lc::kSpeedSlider));
  if (!level) return std::nullopt;
  LightInfo next = current;
  next.speed = *level;
  return IfChanged(current, next);
}

std::optional<LightInfo> LightEditor::OnDirection(const LightInfo& current, bool fxl) {
  // Both options are set even when the direction is unchanged and nullopt comes back.
  page_->SetSelected(lc::kLeftCheck, fxl);
  page_->SetSelected(lc::kRightCheck, !fxl);
  LightInfo next = current;
  next.direction = fxl ? 1 : 0;
  return IfChanged(current, next);
}

std::optional<LightInfo> LightEditor::OnColourCycling(const LightInfo& current) {
  LightInfo next = current;
  next.multicolor = page_->IsSelected(lc::kCyclingCheck) ? 1 : 0;
  return IfChanged(current, next);
}

std::optional<LightInfo> LightEditor::OnPaletteColour(const LightInfo& current, uint32_t argb) {
  LightInfo next = current;
  // Red, green and blue are read at shifts 16, 8 and 0 of the ARGB value.
  next.red = ColourComponent(argb, 16);
  next.green = ColourComponent(argb, 8);
  next.blue = ColourComponent(argb, 0);
  next.multicolor = 0;
  // The palette is not set again; only the fields and preview change.
  ShowColour(next.red, next.green, next.blue, false);
  page_->SetSelected(lc::kCyclingCheck, false);
  return IfChanged(current, next);
}

std::optional<LightInfo> LightEditor::OnPresetColour(const LightInfo& current, int swatch) {
  // Example: swatch 3 names the control kSwatchPrefix followed by 3.
  const std::string name = std::string(lc::kSwatchPrefix) + std::to_string(swatch);
  if (!page_->HasControl(name)) return std::nullopt;
  const uint32_t color = page_->GetColor(name);
  LightInfo next = current;
  next.red = ColourComponent(color, 16);
  next.green = ColourComponent(color, 8);
  next.blue = ColourComponent(color, 0);
  next.multicolor = 0;
  // A chosen colour ends the cycling, on the page as on the device.
  page_->SetSelected(lc::kCyclingCheck, false);
  // Unlike a palette pick, the palette itself is set to the swatch colour too.
  ShowColour(next.red, next.green, next.blue, true);
  return IfChanged(current, next);
}

std::optional<LightInfo> LightEditor::OnColourField(const LightInfo& current, char component) {
  std::string_view field;
  LightInfo next = current;
  uint8_t* target = nullptr;
  // Any character but 'R', 'G' or 'B' returns nullopt before a control is read.
  switch (component) {
    case 'R':
      field = lc::kRedField;
      target = &next.red;
      break;
    case 'G':
      field = lc::kGreenField;
      target = &next.green;
      break;
    case 'B':
      field = lc::kBlueField;
      target = &next.blue;
      break;
    default:
      return std::nullopt;
  }
  // Example: text 300 parses to 255 with rewrite set, so the field is rewritten to 255.
  const std::optional<ColourFieldNumber> number = ParseColourField(page_->GetText(field));
  if (!number) {
    // Text that is not a number is a slip, not a colour: the field gets the
    // component's value back and the light stays as it is (cycling included).
    page_->SetText(field, std::to_string(*target));
    return std::nullopt;
  }
  if (number->rewrite) page_->SetText(field, std::to_string(number->value));
  *target = number->value;
  next.multicolor = 0;
  page_->SetSelected(lc::kCyclingCheck, false);
  // Set directly rather than through ShowColour, which would rewrite all three fields; the other
  // two fields keep their text.
  page_->SetColor(lc::kPalette, ShownColour(next.red, next.green, next.blue));
  page_->SetColor(lc::kPreview, ShownColour(next.red, next.green, next.blue));
  return IfChanged(current, next);
}

std::optional<LightInfo> LightEditor::OnSecondaryMode(const LightInfo& current) {
  return KeyboardListPick(current, true);
}

std::optional<LightInfo> LightEditor::OnCustomGroup(const LightInfo& current) {
  return KeyboardListPick(current, false);
}

std::optional<LightInfo> LightEditor::KeyboardListPick(const LightInfo& current, bool secondary) {
  if (kind_ != light_kind::kKeyboard) return std::nullopt;
  // secondary reads the secondary mode list into zzccLedMode, otherwise the custom list into
  // customGroup.
  const std::optional<uint8_t> index = AsByte(page_->GetIndex(secondary ? lc::kSecondaryCombo : lc::kCustomCombo));
  if (!index) return std::nullopt;
  LightInfo next = current;
  (secondary ? next.zzccLedMode : next.customGroup) = *index;
  return IfChanged(current, next);
}

void LightEditor::ShowColour(uint8_t red, uint8_t green, uint8_t blue, bool palette) {
  page_->SetText(lc::kRedField, std::to_string(red));
  page_->SetText(lc::kGreenField, std::to_string(green));
  page_->SetText(lc::kBlueField, std::to_string(blue));
  const uint32_t shown = ShownColour(red, green, blue);
  // The palette is set only when asked; a palette pick leaves it as the user chose.
  if (palette) page_->SetColor(lc::kPalette, shown);
  page_->SetColor(lc::kPreview, shown);
}

}  // namespace tr40
