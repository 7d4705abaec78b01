/*
 * Routes window notifications that the device-specific command sets do not take. Route first tries
 * the keyboard commands, then the editor commands held by the window, then the headset commands;
 * it falls back to the handlers here only when all three decline. These handlers cover the title
 * bar, the device strip, profile commands, the DPI colour picker and the selected mouse's
 * settings, including the desktop pointer and scroll options. Names nothing matches are ignored.
 */
#include "ui/shell/event_router.h"

#include <QAbstractButton>
#include <QApplication>

#include "core/app/log.h"
#include "core/devices/mouse/mouse_device.h"
#include "core/profiles/profile_list.h"
#include "ui/devices/device_page.h"
#include "ui/shell/audio_lighting.h"
#include "ui/shell/colour_picker.h"
#include "ui/shell/desktop_settings.h"
#include "ui/shell/editor_commands.h"
#include "ui/shell/headset_commands.h"
#include "ui/shell/keyboard_commands.h"
#include "ui/shell/device_strip_item.h"
#include "ui/shell/main_window.h"
#include "ui/shell/message_box.h"
#include "ui/shell/profile_commands.h"

namespace tr40::ui {
namespace {
// The strip's row count as an int, for the loop over strip items.
constexpr int kRows = static_cast<int>(kStripRowCount);
}  // namespace

void EventRouter::Route(const Notification& note) {
  // A sender that no longer exists ends routing, because the handlers compare with it or cast it.
  if (note.sender.isNull()) return;
  // The keyboard's own controls come first: a key click paints in its custom colours.
  if (KeyboardCommands(window_).Route(note)) return;
  if (window_.Editors().Route(note)) return;
  if (HeadsetCommands(window_).Route(note)) return;
  const QString& event = note.event;
  if (event == QLatin1String("click")) return OnClick(note);
  if (event == QLatin1String("selectchanged")) return OnSelectChanged(note);
  if (event == QLatin1String("valuechanged")) return OnValueChanged(note, false);
  if (event == QLatin1String("movevaluechanged")) return OnValueChanged(note, true);
  if (event == QLatin1String("itemselect")) return OnItemSelect(note);
  if (event == QLatin1String("killfocus")) return OnKillFocus(note);
  // Enter in the profile's name field renames, as its button does.
  if (event == QLatin1String("return") && note.name == QLatin1String("device_profile_name_edit")) {
    (void)ProfileCommands(window_).Handle(QStringLiteral("device_profile_edit_save_btn"));
  }
}

void EventRouter::OnClick(const Notification& note) {
  const QString& name = note.name;
  MainWindow& w = window_;
  if (name == QLatin1String("closebtn") || name == QLatin1String("nodevice_ok_btn") ||
      name == QLatin1String("errordevice_ok_btn")) {
    // Closing the window, and the OK buttons of the no-device and error panels, all hide the
    // window to the tray.
    return w.HideToTray();
  }
  if (name == QLatin1String("minbtn")) return w.showMinimized();
  if (name == QLatin1String("maxbtn") || name == QLatin1String("restorebtn")) return;  // the window has one size
  // The settings and skin chooser windows are opened by whatever listens to these signals.
  if (name == QLatin1String("setbtn")) return emit w.settingsRequested();
  if (name == QLatin1String("skinbtn")) return emit w.skinChooserRequested();
  if (name == QLatin1String("control_light_status")) return w.ToggleLightControl();
  if (name == QLatin1String("device_select_prev")) return w.SelectPreviousDevice();
  if (name == QLatin1String("device_select_next")) return w.SelectNextDevice();
  if (name == QLatin1String("key_butt_prosave")) return w.StartDeviceWrite();
  if (name == QLatin1String("music_setting_btn")) return w.Audio().EditAudioLight();
  if (name == QLatin1String("errordevice_connect_btn")) {
    // The device the error speaks of, which need not be the selected one.
    DeviceStripItem* item = w.ItemOfRow(w.ErrorRow());
    // dynamic_cast yields null for a device that is not a mouse, and only a mouse re-runs
    // InitialiseHeader.
    if (auto* mouse = item != nullptr ? dynamic_cast<CBrenvikMouseDevice*>(&item->Device()) : nullptr) {
      (void)mouse->InitialiseHeader();
    }
    return;
  }
  // Profile buttons are tried after the fixed title-bar names; DPI swatches and desktop-settings
  // buttons come last.
  ProfileCommands profiles(w);
  if (profiles.Handle(name)) return;
  if (auto row = FamilyIndex(name, QStringLiteral("DPI_color_option_"))) return OnDpiColour(*row);
  if (auto which = FamilyIndex(name, QStringLiteral("windowdeviceset_"))) {
    // windowdeviceset_0 opens the keyboard settings and windowdeviceset_1 the mouse settings;
    // other indexes are ignored.
    if (*which != 0 && *which != 1) return;
    if (!OpenDesktopSettings(*which == 1 ? DesktopSettings::kMouse : DesktopSettings::kKeyboard)) {
      w.Messages().Show("message_no_desktop_settings");
    }
    return;
  }
}

void EventRouter::OnDpiColour(int row) {
  CBrenvikMouseDevice* mouse = window_.SelectedMouse();
  // The row is checked against kDpiRows before the current colour is read.
  if (mouse == nullptr || row < 0 || row >= kDpiRows) return;
  const uint32_t current = mouse->Controls().GetDpiColour(row);
  if (const std::optional<uint32_t> chosen = ColourPicker::Run(&window_, 96, current)) {
    // The chosen colour is masked to its low 24 bits before the mouse receives it; cancelling the
    // picker leaves the colour unchanged.
    mouse->OnDpiColour(row, *chosen & 0xFFFFFF);
  }
}

void EventRouter::OnPageTab(int page) {
  CBrenvikUSBDevice* device = window_.SelectedDevice();
  if (device == nullptr) return;
  // The device shows the function panel and then the page shows the matching tab, both with the
  // same number.
  device->ShowFunctionPanel(page);
  if (DevicePage* view = window_.SelectedPage()) view->SelectPageTab(page);
}

void EventRouter::OnSelectChanged(const Notification& note) {
  const QString& name = note.name;
  if (name == QLatin1String("device_select")) {
    // Finds the strip row whose select button sent the notification; a sender that no row owns is
    // ignored.
    for (int row = 0; row < kRows; ++row) {
      DeviceStripItem* item = window_.ItemOfRow(row);
      if (item != nullptr && item->SelectButton() == note.sender) return window_.DeviceSelectChanger(row, true, true);
    }
    return;
  }
  for (size_t page = 0; page < kPageTabs.size(); ++page) {
    // Tab names map to pages counted from 1, so kPageTabs[0] opens page 1.
    if (name == QLatin1String(kPageTabs[page].data(), static_cast<qsizetype>(kPageTabs[page].size()))) {
      return OnPageTab(static_cast<int>(page) + 1);
    }
  }
  CBrenvikMouseDevice* mouse = window_.SelectedMouse();
  if (mouse == nullptr) return;
  // DPI rows at or past kDpiRows are ignored; the other option families pass their index on
  // unchecked.
  if (auto row = FamilyIndex(name, QStringLiteral("DPI_enable_check_")); row && *row < kDpiRows) {
    return mouse->OnDpiEnable(*row);
  }
  if (auto row = FamilyIndex(name, QStringLiteral("DPI_select_check_")); row && *row < kDpiRows) {
    return mouse->OnDpiSelect(*row);
  }
  if (auto index = FamilyIndex(name, QStringLiteral("polling_rate_option_"))) return mouse->OnPollingRate(*index);
  if (auto value = FamilyIndex(name, QStringLiteral("Silent_Altitude_option_"))) return mouse->OnLiftOff(*value);
  if (auto value = FamilyIndex(name, QStringLiteral("Linear_Calibration_option_"))) {
    return mouse->OnAngleSnapping(*value);
  }
  if (auto value = FamilyIndex(name, QStringLiteral("Ripple_option_"))) return mouse->OnRipple(*value);
  if (auto tab = FamilyIndex(name, QStringLiteral("mouse_device_seting_option_"))) {
    return mouse->Controls().ShowSettingsTab(*tab, 3);
  }
  if (name == QLatin1String("pointer_precision_check")) return mouse->OnPointerPrecision();
  if (name == QLatin1String("scrolls_page_check")) return mouse->OnScrollPage();
}

void EventRouter::OnValueChanged(const Notification& note, bool moving) {
  // The audio lighting sliders are tried first, before a mouse is required.
  if (window_.Audio().OnLightSlider(note)) return;
  CBrenvikMouseDevice* mouse = window_.SelectedMouse();
  if (mouse == nullptr) return;
  const QString& name = note.name;
  for (const char* prefix : {"DPI_slider_", "orvix_DPI_slider_"}) {
    // Both DPI slider families map to the same row, and the value is read back from that row's
    // control; moving selects the live-update call instead of the final one.
    if (auto row = FamilyIndex(name, QString::fromLatin1(prefix)); row && *row < kDpiRows) {
      const int value = mouse->Controls().GetDpiCode(*row);
      return moving ? mouse->OnDpiSliderMoving(*row, value) : mouse->OnDpiSliderChanged(*row, value);
    }
  }
  // The desktop sliders react only to the final value, never while being dragged.
  if (moving) return;
  if (name == QLatin1String("pointer_speed_slider")) return mouse->OnPointerSpeed();
  if (name == QLatin1String("scroll_speed_slider")) return mouse->OnScrollSpeed();
  if (name == QLatin1String("double_click_slider")) return mouse->OnDoubleClick();
}

void EventRouter::OnItemSelect(const Notification& note) {
  const QString& name = note.name;
  if (name == QLatin1String("device_profile_combo")) return window_.StartProfileActivation();
  CBrenvikMouseDevice* mouse = window_.SelectedMouse();
  if (mouse == nullptr) return;
  if (name == QLatin1String("Anti_Shake_combo_timeSelect")) return mouse->OnDebounce(mouse->Controls().GetDebounce());
  if (name == QLatin1String("logo_led_mode_combo")) return mouse->OnLogoLedMode(mouse->Controls().GetLogoLedMode());
  // There are four sleep combos; the index of the matching one is passed to the mouse.
  for (int which = 0; which < 4; ++which) {
    if (name == QLatin1String(MousePageControls::SleepCombo(which))) return mouse->OnSleep(which);
  }
}

void EventRouter::OnKillFocus(const Notification& note) {
  CBrenvikMouseDevice* mouse = window_.SelectedMouse();
  if (mouse == nullptr) return;
  for (const char* prefix : {"DPI_edit_", "orvix_DPI_edit_"}) {
    // A DPI field of either family losing focus ends the edit of that row, if the row is below
    // kDpiRows.
    if (auto row = FamilyIndex(note.name, QString::fromLatin1(prefix)); row && *row < kDpiRows) {
      return mouse->OnDpiEditDone(*row);
    }
  }
}

}  // namespace tr40::ui
