#pragma once

#include <QWidget>
#include <vector>

#include "core/devices/page_view.h"
#include "ui/lib/control_tree.h"

namespace tr40::ui {

class DeviceKeyButton;

// What the page's editors take from the device model; the device page,
// which owns the editors' views, gives them to its QtPageView.
class PageEditors {
 public:
  virtual ~PageEditors() = default;
  virtual void SetDeviceKind(int kind) = 0;
  virtual void SetFolders(const std::filesystem::path& userFolder, const std::filesystem::path& defaultFolder) = 0;
  virtual void SetLightModes(const std::vector<std::string>& names, const std::vector<bool>& visible,
                             int brightnessMax, int speedMax) = 0;
  virtual void SetMacroNames(const std::vector<std::string>& names) = 0;
  virtual void EditKey(const KeyAssignment& key) = 0;
  virtual void ShowLightInfo(const LightInfo& light) = 0;
  virtual void ShowAudioLightInfo(const AudioLightInfo& audio) = 0;
};

// A device page's controls as the device model sees them, over the Qt
// widgets of the page's layout. Every change the model makes is made with
// the control's signals blocked, so it raises no event.
class QtPageView : public PageView {
 public:
  explicit QtPageView(QWidget* root);

  QWidget* Root() const { return root_; }
  ControlTree& Controls() { return controls_; }

  bool HasControl(std::string_view name) const override;
  void SetSelected(std::string_view name, bool selected) override;
  bool IsSelected(std::string_view name) const override;
  void SetEnabled(std::string_view name, bool enabled) override;
  bool IsEnabled(std::string_view name) const override;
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
  void ShowAudioLightState(const AudioLightInfo& audio) override;
  void PaintLeds(const std::vector<std::array<uint8_t, 4>>& colors) override;
  std::string Translate(std::string_view key) const override;
  void SetEditorDeviceKind(int kind) override;
  void SetEditorFolders(const std::filesystem::path& userFolder, const std::filesystem::path& defaultFolder) override;
  void SetLightModes(const std::vector<std::string>& names, const std::vector<bool>& visible, int brightnessMax,
                     int speedMax) override;
  void SetMacroNames(const std::vector<std::string>& names) override;
  void EditKey(const KeyAssignment& key) override;

  const LightInfo& ShownLightState() const { return light_; }
  // The page's editors (none: the model's editor calls do nothing).
  void SetEditors(PageEditors* editors) { editors_ = editors; }
  // How many LED controls changed colour in the last PaintLeds.
  int LastPaintChanges() const { return lastPaintChanges_; }

 private:
  QWidget* Find(std::string_view name) const;

  QWidget* root_;
  ControlTree controls_;
  std::vector<DeviceKeyButton*> leds_;
  bool ledsFound_ = false;
  LightInfo light_;
  PageEditors* editors_ = nullptr;
  int lastPaintChanges_ = 0;
};

}  // namespace tr40::ui
