#pragma once

#include <QPushButton>

namespace tr40::ui {

// A button or LED of a device drawing. As an LED it shows the live preview
// colour over a faint glow; only a change of that colour repaints it.
class DeviceKeyButton : public QPushButton {
  Q_OBJECT
 public:
  explicit DeviceKeyButton(QWidget* parent = nullptr);

  // The preview colour (0xRRGGBB), its alpha, and whether the LED is lit.
  // False when nothing changed.
  bool SetLight(uint32_t rgb, uint8_t alpha, bool lit);
  uint32_t LightColour() const { return rgb_; }
  uint8_t LightAlpha() const { return alpha_; }
  bool IsLit() const { return lit_; }

  // Set by a drag selection over the page's select panel.
  bool RubberSelected = false;

 signals:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  uint32_t rgb_ = 0xFFFFFF;
  uint8_t alpha_ = 0xFF;
  bool lit_ = false;
};

}  // namespace tr40::ui
