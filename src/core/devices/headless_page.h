/*
 * Declares two windowless PageView implementations: HeadlessPage, which remembers each control's
 * state and records calls, and NullPage, which keeps nothing. HeadlessPage reports every name as a
 * control and serves reads from a name-keyed map under one mutex, so a write and a read from
 * different threads see a whole control. NullPage reports no control, reads as disabled and
 * unselected, and answers -1 for an index, the same no-selection value an untouched HeadlessPage
 * control has.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/devices/page_view.h"

namespace tr40 {

// A page without a window: every control exists and keeps what it was given,
// so a model reads back what it showed, as it would from real controls (a
// slider with a range keeps its value inside it). Used by the command-line
// tool; tests also read the call log.
class HeadlessPage final : public PageView {
 public:
  // Defaults are what an untouched control reads as: enabled and visible, value and range 0,
  // colour 0, index -1, empty text and items.
  struct Control {
    bool selected = false;
    bool enabled = true;
    bool visible = true;
    int value = 0;
    int minimum = 0;
    // Equal minimum and maximum (0 and 0 by default) mean no range, and SetValue then stores
    // values unclamped.
    int maximum = 0;
    std::string text;
    std::string toolTipTitle;
    std::string toolTipText;
    uint32_t color = 0;
    // Shared by SelectIndex, SelectTab and SetComboItems; -1 means nothing selected.
    int index = -1;
    std::string userData;
    std::vector<std::string> items;
  };

  // Every name counts as present, so callers that check HasControl before writing always reach the
  // stored state.
  bool HasControl(std::string_view) const override { return true; }
  void SetSelected(std::string_view name, bool selected) override;
  bool IsSelected(std::string_view name) const override;
  void SetEnabled(std::string_view name, bool enabled) override;
  bool IsEnabled(std::string_view name) const override { return ControlState(name).enabled; }
  void SetVisible(std::string_view name, bool visible) override;
  void SetValue(std::string_view name, int value) override;
  int GetValue(std::string_view name) const override;
  void SetRange(std::string_view name, int minimum, int maximum) override;
  int GetMaximum(std::string_view name) const override;
  void SetText(std::string_view name, std::string_view text) override;
  std::string GetText(std::string_view name) const override;
  void SetToolTip(std::string_view name, std::string_view title, std::string_view text) override;
  void SetColor(std::string_view name, uint32_t argb) override;
  uint32_t GetColor(std::string_view name) const override;
  void SelectIndex(std::string_view name, int index) override;
  int GetIndex(std::string_view name) const override;
  void SelectUserData(std::string_view name, std::string_view userData) override;
  std::string GetUserData(std::string_view name) const override;
  void SetComboItems(std::string_view name, const std::vector<std::string>& items) override;
  void SelectTab(std::string_view name, int index) override;
  void ShowKeyInfo(const std::vector<std::string>& names) override;
  void ShowLightState(const LightInfo& light) override;
  void PaintLeds(const std::vector<std::array<uint8_t, 4>>& colors) override;
  // No translation table: the key itself comes back, so translated labels read back as their keys.
  std::string Translate(std::string_view key) const override { return std::string(key); }

  // What the page holds now (a default control when it was never touched).
  Control ControlState(std::string_view name) const;
  std::vector<std::string> KeyInfo() const;
  LightInfo LightState() const;
  std::vector<std::array<uint8_t, 4>> Leds() const;
  // Every call so far, as "SetValue DPI_slider_1 31"; cleared by ClearLog.
  std::vector<std::string> Log() const;
  void ClearLog();

 private:
  // Both require lock_ to be held by the caller.
  Control& At(std::string_view name);
  void Record(std::string entry);

  // Mutable so the const getters can lock it.
  mutable std::mutex lock_;
  // std::less<> allows lookups by string_view without building a temporary string.
  std::map<std::string, Control, std::less<>> controls_;
  std::vector<std::string> keyInfo_;
  LightInfo light_;
  std::vector<std::array<uint8_t, 4>> leds_;
  std::vector<std::string> log_;
};

// A page without controls: setters do nothing, getters return 0.
class NullPage final : public PageView {
 public:
  // Unlike HeadlessPage, no name is present here, so callers checking HasControl skip every
  // control.
  bool HasControl(std::string_view) const override { return false; }
  void SetSelected(std::string_view, bool) override {}
  bool IsSelected(std::string_view) const override { return false; }
  void SetEnabled(std::string_view, bool) override {}
  bool IsEnabled(std::string_view) const override { return false; }
  void SetVisible(std::string_view, bool) override {}
  void SetValue(std::string_view, int) override {}
  int GetValue(std::string_view) const override { return 0; }
  void SetRange(std::string_view, int, int) override {}
  int GetMaximum(std::string_view) const override { return 0; }
  void SetText(std::string_view, std::string_view) override {}
  std::string GetText(std::string_view) const override { return {}; }
  void SetToolTip(std::string_view, std::string_view, std::string_view) override {}
  void SetColor(std::string_view, uint32_t) override {}
  uint32_t GetColor(std::string_view) const override { return 0; }
  void SelectIndex(std::string_view, int) override {}
  // -1 matches the no-selection index of a fresh HeadlessPage control.
  int GetIndex(std::string_view) const override { return -1; }
  void SelectUserData(std::string_view, std::string_view) override {}
  std::string GetUserData(std::string_view) const override { return {}; }
  void SelectTab(std::string_view, int) override {}
  void ShowKeyInfo(const std::vector<std::string>&) override {}
  void ShowLightState(const LightInfo&) override {}
  void PaintLeds(const std::vector<std::array<uint8_t, 4>>&) override {}
  std::string Translate(std::string_view key) const override { return std::string(key); }
};

}  // namespace tr40
