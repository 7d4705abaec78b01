/*
 * Maps the mouse's settings onto named page widgets, building each name from a prefix and a row
 * number through Row and reading or writing it through page_. The DPI rows keep their enable
 * checks, select checks, sliders and edits consistent: the current stage's enable check is
 * disabled, and when only one stage remains enabled its check is disabled too. Option groups
 * behave like radio buttons, since selecting one clears the others. DeriveSystemValues turns the
 * page's slider positions into operating-system values.
 */
#include "core/devices/mouse/mouse_page_controls.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace tr40 {
namespace {

constexpr const char* kSleepCombos[] = {"ble_sleep1_combo", "ble_sleep2_combo", "device_sleep1_combo",
                                        "device_sleep2_combo"};

}  // namespace

const char* MousePageControls::SleepCombo(int which) {
  // An index outside 0 to 3 falls back to the first combo.
  return which >= 0 && which < 4 ? kSleepCombos[which] : kSleepCombos[0];
}

void MousePageControls::SetDpiStageEnabled(int row, bool on) {
  page_->SetEnabled(Row("DPI_layout_", row), on);
  page_->SetSelected(Row("DPI_enable_check_", row), on);
  // At least one stage stays enabled: its check cannot be cleared.
  if (on) {
    for (int k = 0; k < kDpiRows; ++k) page_->SetEnabled(Row("DPI_enable_check_", k), true);
    return;
  }
  // Counting happens after the row's own check was cleared, so the count covers only the stages
  // still enabled.
  int selected = 0, last = -1;
  for (int k = 0; k < kDpiRows; ++k) {
    if (page_->IsSelected(Row("DPI_enable_check_", k))) {
      ++selected;
      last = k;
    }
  }
  // Example: rows 0 and 2 enabled, row 2 cleared; the count is 1 with last = 0, so row 0's check
  // is disabled.
  if (selected == 1) page_->SetEnabled(Row("DPI_enable_check_", last), false);
}

bool MousePageControls::IsDpiStageEnabled(int row) const { return page_->IsSelected(Row("DPI_enable_check_", row)); }

void MousePageControls::ShowDpiCode(int row, int code, const SensorInfo& sensor, int currentStage) {
  page_->SetValue(Row("DPI_slider_", row), code);
  // The edit shows the slider code converted to DPI for this sensor, so both widgets describe the
  // same value.
  page_->SetText(Row("DPI_edit_", row), std::to_string(DpiFromCode(sensor, code)));
  // The current stage cannot be switched off.
  const bool current = row == currentStage;
  page_->SetEnabled(Row("DPI_enable_check_", row), !current);
  page_->SetSelected(Row("DPI_select_check_", row), current);
}

int MousePageControls::GetDpiCode(int row) const { return page_->GetValue(Row("DPI_slider_", row)); }

int MousePageControls::ParseDpiEdit(int row, const SensorInfo& sensor) const {
  std::string text = page_->GetText(Row("DPI_edit_", row));
  // Empty text is treated as 0.
  if (text.empty()) text = "0";
  // strtol stops at the first non-digit, so "800x" reads as 800 and text without leading digits
  // reads as 0.
  const long typed = std::strtol(text.c_str(), nullptr, 10);
  // Clamp to the int range first, so a huge number is limited like any other.
  const auto dpi = static_cast<int32_t>(std::clamp<long>(typed, INT32_MIN, INT32_MAX));
  // Below a sensor's base the conversion goes negative; the slider starts at 0.
  return std::max(0, CodeFromDpi(sensor, LimitTypedDpi(dpi)));
}

void MousePageControls::ApplyRowLocks(int currentStage) {
  int selected = 0, last = -1;
  for (int k = 0; k < kDpiRows; ++k) {
    const bool on = page_->IsSelected(Row("DPI_enable_check_", k));
    // Checked states are counted before any lock is applied, and the single-stage lock after the
    // loop overrides the enable set here.
    page_->SetEnabled(Row("DPI_enable_check_", k), k != currentStage);
    if (on) {
      ++selected;
      last = k;
    }
  }
  if (selected == 1) page_->SetEnabled(Row("DPI_enable_check_", last), false);
}

void MousePageControls::SelectDpiStage(int row) {
  for (int k = 0; k < kDpiRows; ++k) page_->SetSelected(Row("DPI_select_check_", k), k == row);
}

uint32_t MousePageControls::GetDpiColour(int row) const { return page_->GetColor(Row("DPI_color_option_", row)); }

void MousePageControls::SetDpiColour(int row, uint32_t argb) { page_->SetColor(Row("DPI_color_option_", row), argb); }

void MousePageControls::SetDpiRanges(const SensorInfo& sensor) {
  // Without a range for this sensor the sliders keep their previous limits, while the edits are
  // still limited to 0..kMaxTypedDpi.
  const std::optional<DpiSliderRange> range = SliderRange(sensor);
  for (int row = 0; row < kDpiRows; ++row) {
    if (range) page_->SetRange(Row("DPI_slider_", row), range->min, range->max);
    page_->SetRange(Row("DPI_edit_", row), 0, kMaxTypedDpi);
  }
}

void MousePageControls::SelectOption(const char* prefix, int chosen, int count) {
  for (int k = 0; k < count; ++k) page_->SetSelected(Row(prefix, k), k == chosen);
}

void MousePageControls::SelectPollingRate(int index) {
  // An index outside 0 to 3 selects option 0; the loop still sets all five option widgets.
  SelectOption("polling_rate_option_", index < 0 || index > 3 ? 0 : index, 5);
}
void MousePageControls::SelectLiftOff(int value) {
  SelectOption("Silent_Altitude_option_", value < 0 || value > 1 ? 0 : value, 2);
}
void MousePageControls::SelectAngleSnapping(int value) {
  SelectOption("Linear_Calibration_option_", value < 0 || value > 1 ? 0 : value, 2);
}
void MousePageControls::SelectRipple(int value) { SelectOption("Ripple_option_", value < 0 || value > 1 ? 0 : value, 2); }

void MousePageControls::SetDebounce(int index) { page_->SelectIndex("Anti_Shake_combo_timeSelect", index); }
int MousePageControls::GetDebounce() const { return page_->GetIndex("Anti_Shake_combo_timeSelect"); }

void MousePageControls::SetSleep(int which, int value) {
  page_->SelectUserData(SleepCombo(which), std::to_string(value));
}

int MousePageControls::GetSleep(int which) const {
  // The combo's user data is parsed as a decimal number; text without leading digits gives 0.
  return static_cast<int>(std::strtol(page_->GetUserData(SleepCombo(which)).c_str(), nullptr, 10));
}

void MousePageControls::SetLogoLedMode(int index) { page_->SelectIndex("logo_led_mode_combo", index); }
int MousePageControls::GetLogoLedMode() const { return page_->GetIndex("logo_led_mode_combo"); }

void MousePageControls::SetScroll(bool page, int lines) {
  page_->SetSelected("scrolls_page_check", page);
  page_->SetValue("scroll_speed_slider", lines);
}

int MousePageControls::GetPointerSpeed() const { return page_->GetValue("pointer_speed_slider"); }
bool MousePageControls::GetPointerPrecision() const { return page_->IsSelected("pointer_precision_check"); }
bool MousePageControls::GetScrollPage() const { return page_->IsSelected("scrolls_page_check"); }
int MousePageControls::GetScrollLines() const { return page_->GetValue("scroll_speed_slider"); }
int MousePageControls::GetDoubleClick() const { return page_->GetValue("double_click_slider"); }
int MousePageControls::GetDoubleClickMax() const { return page_->GetMaximum("double_click_slider"); }

void MousePageControls::ShowSettingsTab(int index, int tabCount) {
  // An index at or past tabCount shows tab 0, and in that case none of the option checks is
  // selected.
  page_->SelectTab("mouse_device_seting_layout", index < tabCount ? index : 0);
  for (int k = 0; k < tabCount; ++k) page_->SetSelected(Row("mouse_device_seting_option_", k), k == index);
}

DerivedSystemValues DeriveSystemValues(int speedPosition, bool scrollPage, int scrollPosition, int doubleClickMax,
                                       int doubleClickPosition) {
  DerivedSystemValues values;
  // Example: position 4 gives 10; position 10 gives 22, which is clamped to 20; a negative
  // position gives at least 1.
  values.pointerSpeed = std::clamp(2 * speedPosition + 2, 1, 20);
  // Page scrolling is reported as 255 lines; otherwise slider position 0 means one line.
  values.wheelLines = scrollPage ? 255 : scrollPosition + 1;
  // The slider runs opposite to the time: with max 10, position 10 gives 100 ms and position 0
  // gives 1100 ms.
  values.doubleClickTimeMs = (doubleClickMax - doubleClickPosition + 1) * 100;
  return values;
}

}  // namespace tr40
