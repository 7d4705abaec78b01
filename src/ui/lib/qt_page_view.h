#pragma once

#include <QWidget>
#include <vector>

#include "core/devices/page_view.h"
#include "ui/lib/control_tree.h"

namespace tr40::ui {

class DeviceKeyButton;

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
  void SelectTab(std::string_view name, int index) override;
  void ShowKeyInfo(const std::vector<std::string>& names) override;
  void ShowLightState(const LightInfo& light) override;
  void PaintLeds(const std::vector<std::array<uint8_t, 4>>& colors) override;
  std::string Translate(std::string_view key) const override;

  const LightInfo& ShownLightState() const { return light_; }
  // How many LED controls changed colour in the last PaintLeds.
  int LastPaintChanges() const { return lastPaintChanges_; }

 private:
  QWidget* Find(std::string_view name) const;

  QWidget* root_;
  ControlTree controls_;
  std::vector<DeviceKeyButton*> leds_;
  bool ledsFound_ = false;
  LightInfo light_;
  int lastPaintChanges_ = 0;
};

}  // namespace tr40::ui
