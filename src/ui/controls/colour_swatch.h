#pragma once

#include <QPushButton>

namespace tr40::ui {

// A button that shows a colour (a DPI stage's, a preset's): a round dot in
// the colour, the button's text beside it when it has one.
class ColourSwatch : public QPushButton {
  Q_OBJECT
 public:
  explicit ColourSwatch(QWidget* parent = nullptr);

  void SetColour(uint32_t argb);
  uint32_t Colour() const { return argb_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  uint32_t argb_ = 0xFF000000;
};

}  // namespace tr40::ui
