#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace tr40::ui {

// The free colour choice of the colour picker: a field of hue (left to
// right) and saturation (top to bottom) beside a strip of value (brightness,
// top to bottom). Only the user's choices emit colourChanged; a colour the
// program sets is shown quietly. Keyboard: arrows move in the field (with
// Shift ten steps), Page Up / Page Down move in the strip.
class ColourPalette : public QWidget {
  Q_OBJECT
 public:
  explicit ColourPalette(QWidget* parent = nullptr);

  // The colour shown (opaque); the marks move to it.
  void SetColour(uint32_t argb);
  uint32_t Colour() const { return argb_; }

  QSize sizeHint() const override { return {280, 200}; }
  QSize minimumSizeHint() const override { return {120, 80}; }

 signals:
  void colourChanged(uint32_t argb);
  // The user settled on a colour: a drag ended or a key moved the mark.
  // Editors that send each choice to a device listen to this one.
  void colourChosen(uint32_t argb);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Part { kNone, kField, kStrip };

  QRect FieldRect() const;
  QRect StripRect() const;
  void PickAt(Part part, QPoint position);
  // Takes hue, saturation and value as the user's choice.
  void Choose(int hue, int saturation, int value);

  int hue_ = 0;
  int saturation_ = 0;
  int value_ = 0;
  uint32_t argb_ = 0xFF000000;
  Part dragging_ = Part::kNone;
  bool movedInDrag_ = false;
  QImage field_;  // hue and saturation at full value, redrawn on resize
};

}  // namespace tr40::ui
