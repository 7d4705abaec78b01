#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/profiles/profile_types.h"

namespace tr40 {

// What a device model asks of its settings page. Controls are addressed by
// their skin names ("DPI_slider_3", "polling_rate_option_1", ...), as the
// models find them. A control the page lacks makes a setter do nothing and a
// getter return 0 (combo indexes -1, texts empty). Only user actions raise
// events; nothing here does.
class PageView {
 public:
  virtual ~PageView() = default;

  virtual bool HasControl(std::string_view name) const = 0;

  // Check boxes and options.
  virtual void SetSelected(std::string_view name, bool selected) = 0;
  virtual bool IsSelected(std::string_view name) const = 0;
  // Whether the user may click or change the control (a layout: its whole row).
  virtual void SetEnabled(std::string_view name, bool enabled) = 0;
  virtual bool IsEnabled(std::string_view name) const = 0;
  virtual void SetVisible(std::string_view name, bool visible) = 0;

  // Sliders.
  virtual void SetValue(std::string_view name, int value) = 0;
  virtual int GetValue(std::string_view name) const = 0;
  virtual void SetRange(std::string_view name, int minimum, int maximum) = 0;
  virtual int GetMaximum(std::string_view name) const = 0;

  // Texts of edits and labels, tool tips.
  virtual void SetText(std::string_view name, std::string_view text) = 0;
  virtual std::string GetText(std::string_view name) const = 0;
  virtual void SetToolTip(std::string_view name, std::string_view title, std::string_view text) = 0;

  // Colour swatches: 0xAARRGGBB.
  virtual void SetColor(std::string_view name, uint32_t argb) = 0;
  virtual uint32_t GetColor(std::string_view name) const = 0;

  // Combo boxes: by index, or by the items' user data.
  virtual void SelectIndex(std::string_view name, int index) = 0;
  virtual int GetIndex(std::string_view name) const = 0;
  virtual void SelectUserData(std::string_view name, std::string_view userData) = 0;
  virtual std::string GetUserData(std::string_view name) const = 0;

  // A combo box's entries, each with its text as user data; the selection is cleared.
  virtual void SetComboItems(std::string_view /*name*/, const std::vector<std::string>& /*items*/) {}

  // Tab layouts.
  virtual void SelectTab(std::string_view name, int index) = 0;

  // The key information list: one display name per key.
  virtual void ShowKeyInfo(const std::vector<std::string>& names) = 0;
  // The lighting editor shows the device's light state.
  virtual void ShowLightState(const LightInfo& light) = 0;
  // The lighting editor's music colours show the keyboard's (a page without them ignores it).
  virtual void ShowAudioLightState(const AudioLightInfo& /*audio*/) {}
  // LED preview: per LED the colour value red | blue << 8 | green << 16 and its alpha.
  virtual void PaintLeds(const std::vector<std::array<uint8_t, 4>>& colors) = 0;
  // The page's editors. The model hands them what it loads: its kind, its
  // data folders, the light modes and macro names of its lists, and the key
  // the user selected. A page without editors ignores these.
  virtual void SetEditorDeviceKind(int /*kind*/) {}
  virtual void SetEditorFolders(const std::filesystem::path& /*userFolder*/,
                                const std::filesystem::path& /*defaultFolder*/) {}
  virtual void SetLightModes(const std::vector<std::string>& /*names*/, const std::vector<bool>& /*visible*/,
                             int /*brightnessMax*/, int /*speedMax*/) {}
  virtual void SetMacroNames(const std::vector<std::string>& /*names*/) {}
  virtual void EditKey(const KeyAssignment& /*key*/) {}

  // Language key → text in the current language.
  virtual std::string Translate(std::string_view key) const = 0;
};

}  // namespace tr40
