/*
 * Keeps the state of named controls in memory so a page model can write to controls and read the
 * same values back, and logs setter calls as text lines. Each setter takes the mutex, creates the
 * control on first use through At, updates it and appends to the log. Getters copy a control out
 * through ControlState, which answers an unknown name with a default Control without adding it.
 * Key info, light state and LED colours are held as whole copies beside the control map.
 */
#include "core/devices/headless_page.h"

#include <algorithm>

namespace tr40 {

// Finds or creates the control; the caller must already hold lock_, since controls_ is touched
// here without locking. The map's transparent comparator lets find take the string_view directly,
// while emplace needs an owned string key.
HeadlessPage::Control& HeadlessPage::At(std::string_view name) {
  auto it = controls_.find(name);
  if (it == controls_.end()) it = controls_.emplace(std::string(name), Control{}).first;
  return it->second;
}

// Returns a copy, so the caller keeps a snapshot after the lock is released; an unknown name
// yields a default Control (enabled, visible, index -1) and is not inserted.
HeadlessPage::Control HeadlessPage::ControlState(std::string_view name) const {
  std::lock_guard guard(lock_);
  auto it = controls_.find(name);
  return it == controls_.end() ? Control{} : it->second;
}

// Every caller holds lock_ before appending, so log lines keep the order the calls were made in.
void HeadlessPage::Record(std::string entry) { log_.push_back(std::move(entry)); }

void HeadlessPage::SetSelected(std::string_view name, bool selected) {
  std::lock_guard guard(lock_);
  At(name).selected = selected;
  Record("SetSelected " + std::string(name) + (selected ? " 1" : " 0"));
}

bool HeadlessPage::IsSelected(std::string_view name) const { return ControlState(name).selected; }

void HeadlessPage::SetEnabled(std::string_view name, bool enabled) {
  std::lock_guard guard(lock_);
  At(name).enabled = enabled;
  Record("SetEnabled " + std::string(name) + (enabled ? " 1" : " 0"));
}

void HeadlessPage::SetVisible(std::string_view name, bool visible) {
  std::lock_guard guard(lock_);
  At(name).visible = visible;
  Record("SetVisible " + std::string(name) + (visible ? " 1" : " 0"));
}

void HeadlessPage::SetValue(std::string_view name, int value) {
  std::lock_guard guard(lock_);
  Control& control = At(name);
  // Clamping applies only once a range with maximum above minimum exists: after SetRange(x, 1,
  // 10), SetValue(x, 31) stores 10; with the default 0..0 range, 31 is stored as given. The log
  // keeps the requested value, not the clamped one.
  control.value = control.maximum > control.minimum ? std::clamp(value, control.minimum, control.maximum) : value;
  Record("SetValue " + std::string(name) + " " + std::to_string(value));
}

int HeadlessPage::GetValue(std::string_view name) const { return ControlState(name).value; }

void HeadlessPage::SetRange(std::string_view name, int minimum, int maximum) {
  std::lock_guard guard(lock_);
  Control& control = At(name);
  // A new range does not re-clamp the value already stored; only later SetValue calls are held
  // inside it.
  control.minimum = minimum;
  control.maximum = maximum;
  Record("SetRange " + std::string(name) + " " + std::to_string(minimum) + " " + std::to_string(maximum));
}

int HeadlessPage::GetMaximum(std::string_view name) const { return ControlState(name).maximum; }

void HeadlessPage::SetText(std::string_view name, std::string_view text) {
  std::lock_guard guard(lock_);
  At(name).text = std::string(text);
  Record("SetText " + std::string(name) + " " + std::string(text));
}

std::string HeadlessPage::GetText(std::string_view name) const { return ControlState(name).text; }

void HeadlessPage::SetToolTip(std::string_view name, std::string_view title, std::string_view text) {
  std::lock_guard guard(lock_);
  Control& control = At(name);
  control.toolTipTitle = std::string(title);
  control.toolTipText = std::string(text);
  // Only the title goes into the log line; the tool tip text is stored but not logged.
  Record("SetToolTip " + std::string(name) + " " + std::string(title));
}

void HeadlessPage::SetColor(std::string_view name, uint32_t argb) {
  std::lock_guard guard(lock_);
  At(name).color = argb;
  // The colour is logged as a decimal integer, not in hex.
  Record("SetColor " + std::string(name) + " " + std::to_string(argb));
}

uint32_t HeadlessPage::GetColor(std::string_view name) const { return ControlState(name).color; }

void HeadlessPage::SelectIndex(std::string_view name, int index) {
  std::lock_guard guard(lock_);
  At(name).index = index;
  Record("SelectIndex " + std::string(name) + " " + std::to_string(index));
}

int HeadlessPage::GetIndex(std::string_view name) const { return ControlState(name).index; }

void HeadlessPage::SelectUserData(std::string_view name, std::string_view userData) {
  std::lock_guard guard(lock_);
  At(name).userData = std::string(userData);
  Record("SelectUserData " + std::string(name) + " " + std::string(userData));
}

std::string HeadlessPage::GetUserData(std::string_view name) const { return ControlState(name).userData; }

void HeadlessPage::SetComboItems(std::string_view name, const std::vector<std::string>& items) {
  std::lock_guard guard(lock_);
  Control& control = At(name);
  control.items = items;
  // New items reset the selection to -1, so an index chosen before SetComboItems is lost; select
  // after filling the list.
  control.index = -1;
  Record("SetComboItems " + std::string(name) + " " + std::to_string(items.size()));
}

void HeadlessPage::SelectTab(std::string_view name, int index) {
  std::lock_guard guard(lock_);
  // Tabs share the index field with combo selection, so GetIndex reads back the selected tab.
  At(name).index = index;
  Record("SelectTab " + std::string(name) + " " + std::to_string(index));
}

void HeadlessPage::ShowKeyInfo(const std::vector<std::string>& names) {
  std::lock_guard guard(lock_);
  keyInfo_ = names;
  Record("ShowKeyInfo " + std::to_string(names.size()));
}

void HeadlessPage::ShowLightState(const LightInfo& light) {
  std::lock_guard guard(lock_);
  light_ = light;
  Record("ShowLightState " + std::to_string(light.mode));
}

// The only setter that writes no log line; Leds() returns just the last frame given.
void HeadlessPage::PaintLeds(const std::vector<std::array<uint8_t, 4>>& colors) {
  std::lock_guard guard(lock_);
  leds_ = colors;
}

std::vector<std::string> HeadlessPage::KeyInfo() const {
  std::lock_guard guard(lock_);
  return keyInfo_;
}

LightInfo HeadlessPage::LightState() const {
  std::lock_guard guard(lock_);
  return light_;
}

std::vector<std::array<uint8_t, 4>> HeadlessPage::Leds() const {
  std::lock_guard guard(lock_);
  return leds_;
}

std::vector<std::string> HeadlessPage::Log() const {
  std::lock_guard guard(lock_);
  return log_;
}

// Clears the log alone; control states, key info, light state and LEDs are kept.
void HeadlessPage::ClearLog() {
  std::lock_guard guard(lock_);
  log_.clear();
}

}  // namespace tr40
