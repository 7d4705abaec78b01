#include "ui/shell/keyboard_commands.h"

#include <QSlider>

#include "core/devices/keyboard/keyboard_device.h"
#include "core/editors/light_layout.h"
#include "ui/devices/device_page.h"
#include "ui/editors/light_editor_view.h"
#include "ui/lib/control_tree.h"
#include "ui/shell/editor_commands.h"
#include "ui/shell/main_window.h"

namespace tr40::ui {
namespace {

bool Is(const QString& name, std::string_view control) {
  return name == QLatin1String(control.data(), static_cast<qsizetype>(control.size()));
}

}  // namespace

bool KeyboardCommands::Route(const Notification& note) {
  auto* keyboard = dynamic_cast<CBrenvikKeyboardDevice*>(window_.SelectedDevice());
  if (keyboard == nullptr || window_.SelectedPage() == nullptr) return false;
  const QString& event = note.event;
  if (event == QLatin1String("click")) return OnClick(*keyboard, note.name);
  if (event == QLatin1String("selectchanged")) return OnSelectChanged(*keyboard, note.name);
  if (event == QLatin1String("itemselect")) return OnItemSelect(*keyboard, note.name);
  if (event == QLatin1String("valuechanged") && Is(note.name, keyboard_controls::kRepeatRate)) {
    keyboard->OnRepeatRate(window_.SelectedPage()->View().GetValue(keyboard_controls::kRepeatRate));
    return true;
  }
  return false;
}

bool KeyboardCommands::OnClick(CBrenvikKeyboardDevice& keyboard, const QString& name) {
  if (Is(name, "custom_bright_color_btn") || Is(name, "custom_off_color_btn")) {
    keyboard.FillCustomGroup(Is(name, "custom_bright_color_btn"));
    return true;
  }
  // While the custom colours show, a click on a key paints it.
  if (auto key = FamilyIndex(name, QStringLiteral("key_"));
      key && !name.startsWith(QLatin1String("key_butt")) &&
      keyboard.LightState().mode == CBrenvikKeyboardDevice::kCustomColourEffect) {
    keyboard.PaintCustomKey(*key);
    return true;
  }
  return false;
}

bool KeyboardCommands::OnSelectChanged(CBrenvikKeyboardDevice& keyboard, const QString& name) {
  namespace c = keyboard_controls;
  if (auto index = FamilyIndex(name, QString::fromLatin1(c::kPollingRatePrefix.data()))) {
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
    if (const std::optional<LightInfo> light = page->LightEditor().Editor().OnSecondaryMode(keyboard.LightState())) {
      keyboard.OnLightChanged(*light);
    }
    return true;
  }
  if (Is(name, light_controls::kCustomCombo)) {
    keyboard.SelectCustomGroup(page->View().GetIndex(light_controls::kCustomCombo));
    return true;
  }
  if (Is(name, "light_combo_audiomodeSelect")) {
    const int mode = page->View().GetIndex("light_combo_audiomodeSelect");
    if (mode < 0) return true;
    AudioLightInfo audio = keyboard.Record().GetAudioLight();
    audio.bytes[0] = static_cast<uint8_t>(mode);
    keyboard.OnAudioLightChanged(audio);
    return true;
  }
  return false;
}

}  // namespace tr40::ui
