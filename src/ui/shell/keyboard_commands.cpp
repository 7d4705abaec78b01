/*
 * Routes notifications from the selected keyboard's page to CBrenvikKeyboardDevice. Route requires
 * a keyboard and a selected page, and gives the music-colour controls the first chance through
 * OnAudioColour. It then dispatches on the event name to the click, select-changed and item-select
 * handlers, and handles the repeat-rate slider itself. Each handler returns true once it has
 * recognised the control name; a false result sends the notification on to the common routing.
 */
#include "ui/shell/keyboard_commands.h"

#include <QSlider>

#include <functional>
#include <optional>

#include "core/devices/keyboard/keyboard_device.h"
#include "core/editors/light_layout.h"
#include "ui/controls/colour_palette.h"
#include "ui/devices/device_page.h"
#include "ui/editors/light_editor_view.h"
#include "ui/lib/control_tree.h"
#include "ui/shell/editor_commands.h"
#include "ui/shell/main_window.h"

namespace tr40::ui {
namespace {

// Compares without building a QString: the view is wrapped as Latin-1 with its explicit length.
bool Is(const QString& name, std::string_view control) {
  return name == QLatin1String(control.data(), static_cast<qsizetype>(control.size()));
}

}  // namespace

bool KeyboardCommands::Route(const Notification& note) {
  auto* keyboard = dynamic_cast<CBrenvikKeyboardDevice*>(window_.SelectedDevice());
  // This page check is what lets the handlers below use SelectedPage() without testing it again.
  if (keyboard == nullptr || window_.SelectedPage() == nullptr) return false;
  // Tried before the event switch because the music controls also send click, selectchanged and
  // itemselect, which the other handlers would otherwise see first.
  if (OnAudioColour(*keyboard, note)) return true;
  const QString& event = note.event;
  if (event == QLatin1String("click")) return OnClick(*keyboard, note.name);
  if (event == QLatin1String("selectchanged")) return OnSelectChanged(*keyboard, note.name);
  if (event == QLatin1String("itemselect")) return OnItemSelect(*keyboard, note.name);
  if (event == QLatin1String("valuechanged") && Is(note.name, keyboard_controls::kRepeatRate)) {
    // The rate is read from the page's control, not taken from the notification.
    keyboard->OnRepeatRate(window_.SelectedPage()->View().GetValue(keyboard_controls::kRepeatRate));
    return true;
  }
  return false;
}

bool KeyboardCommands::OnClick(CBrenvikKeyboardDevice& keyboard, const QString& name) {
  if (Is(name, "reset_repeat_btn")) return keyboard.ResetRepeatSettings(), true;
  if (Is(name, "custom_bright_color_btn") || Is(name, "custom_off_color_btn")) {
    // The bright button fills the group with true, the off button with false.
    keyboard.FillCustomGroup(Is(name, "custom_bright_color_btn"));
    return true;
  }
  // While the custom colours show, a click on a key paints it.
  if (auto key = FamilyIndex(name, QStringLiteral("key_"));
      key && !name.startsWith(QLatin1String("key_butt")) &&
      keyboard.LightState().mode == CBrenvikKeyboardDevice::kCustomColourEffect) {
    // Reached only for names with the key_ prefix and an index that do not start with key_butt,
    // and only while the custom-colour effect is the light mode. Any other click on a key falls
    // through as unhandled.
    keyboard.PaintCustomKey(*key);
    return true;
  }
  return false;
}

bool KeyboardCommands::OnSelectChanged(CBrenvikKeyboardDevice& keyboard, const QString& name) {
  namespace c = keyboard_controls;
  if (auto index = FamilyIndex(name, QString::fromLatin1(c::kPollingRatePrefix.data()))) {
    // The index that FamilyIndex finds in the name is passed on unchanged.
    keyboard.OnPollingRate(*index);
    return true;
  }
  if (auto index = FamilyIndex(name, QString::fromLatin1(c::kRepeatDelayPrefix.data()))) {
    keyboard.OnRepeatDelay(*index);
    return true;
  }
  if (Is(name, c::kWinLock)) return keyboard.OnWinLock(), true;
  if (Is(name, c::kWFlag)) return keyboard.OnWFlag(), true;
  if (Is(name, c::kKey6Flag)) return keyboard.OnKey6Flag(), true;
  return false;
}

bool KeyboardCommands::OnItemSelect(CBrenvikKeyboardDevice& keyboard, const QString& name) {
  DevicePage* page = window_.SelectedPage();
  if (Is(name, light_controls::kSecondaryCombo)) {
    // OnSecondaryMode works from the current light state. No value means the keyboard is left
    // unchanged, yet the notification still counts as handled.
    if (const std::optional<LightInfo> light = page->LightEditor().Editor().OnSecondaryMode(keyboard.LightState())) {
      keyboard.OnLightChanged(*light);
    }
    return true;
  }
  if (Is(name, light_controls::kCustomCombo)) {
    // The group index is read from the combo on the page.
    keyboard.SelectCustomGroup(page->View().GetIndex(light_controls::kCustomCombo));
    return true;
  }
  return false;
}

bool KeyboardCommands::OnAudioColour(CBrenvikKeyboardDevice& keyboard, const Notification& note) {
  namespace lc = light_controls;
  const QString& event = note.event;
  const QString& name = note.name;
  AudioLightEditor& audio = window_.SelectedPage()->LightEditor().Audio();
  // The edit of the control, if it is one of the music colours; the
  // profile's value is read only then.
  std::function<std::optional<AudioLightInfo>(const AudioLightInfo&)> edit;
  // Each branch only stores the edit as a lambda. The profile's audio light is read once below,
  // and only when some branch matched.
  if (event == QLatin1String("itemselect") && Is(name, lc::kAudioModeCombo)) {
    edit = [&audio](const AudioLightInfo& current) { return audio.OnMode(current); };
  } else if (event == QLatin1String("selectchanged") && Is(name, lc::kAudioCyclingCheck)) {
    edit = [&audio](const AudioLightInfo& current) { return audio.OnColourCycling(current); };
  } else if (event == QLatin1String("selectchanged") &&
             (Is(name, lc::kAudioBackground) || Is(name, lc::kAudioForeground))) {
    const bool foreground = Is(name, lc::kAudioForeground);
    edit = [&audio, foreground](const AudioLightInfo& current) { return audio.OnColourType(current, foreground); };
  } else if (event == QLatin1String("colorchanged") && Is(name, lc::kAudioPalette)) {
    // The colour is read from the sending widget. A sender that is not a ColourPalette ends the
    // handling with true, so the notification is consumed with no edit.
    auto* palette = qobject_cast<ColourPalette*>(note.sender.data());
    if (palette == nullptr) return true;
    const uint32_t colour = palette->Colour();
    edit = [&audio, colour](const AudioLightInfo& current) { return audio.OnPaletteColour(current, colour); };
  } else if (event == QLatin1String("click") && name.startsWith(QLatin1String(lc::kAudioSwatchPrefix.data()))) {
    const std::optional<int> swatch = FamilyIndex(name, QString::fromLatin1(lc::kAudioSwatchPrefix.data()));
    // A swatch name without an index returns false and goes on to the other handlers.
    if (!swatch) return false;
    edit = [&audio, swatch](const AudioLightInfo& current) { return audio.OnPresetColour(current, *swatch); };
  } else if (event == QLatin1String("killfocus") &&
             (Is(name, lc::kAudioRedField) || Is(name, lc::kAudioGreenField) || Is(name, lc::kAudioBlueField))) {
    // The component is the last character of the field's name, taken as Latin-1, so the three
    // field names must differ in their last letter.
    const char component = name.back().toLatin1();
    edit = [&audio, component](const AudioLightInfo& current) { return audio.OnColourField(current, component); };
  } else {
    return false;
  }
  // The edit receives the record's current audio light. An empty result leaves the keyboard
  // untouched; a value goes to OnAudioLightChanged, which updates the record and the preview.
  if (const std::optional<AudioLightInfo> next = edit(keyboard.Record().GetAudioLight())) {
    keyboard.OnAudioLightChanged(*next);
  }
  return true;
}

}  // namespace tr40::ui
