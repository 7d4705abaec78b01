/*
 * Lets the user pick a colour on a hue–saturation field drawn from a cached image, with a value
 * strip drawn as a gradient beside it. Mouse presses, drags and keys all end in Choose. Choose
 * stores the HSV marks, repaints, and emits colourChanged only when the opaque RGB really changes.
 * colourChosen follows at once for keys, and at mouse release for clicks and drags. SetColour
 * moves the marks without any signal.
 */
#include "ui/controls/colour_palette.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tr40::ui {
namespace {

constexpr int kStripWidth = 20;
constexpr int kGap = 8;
constexpr int kMaxHue = 359;

// Maps an offset across span pixels to 0..maximum so the last pixel gives exactly maximum: with
// span 252 and maximum 359, offset 251 gives 359 and 126 gives 180. Offsets outside clamp, and a
// span of 0 or 1 gives 0 instead of a division by zero.
int Scale(int offset, int span, int maximum) {
  if (span <= 1) return 0;
  return std::clamp(offset * maximum / (span - 1), 0, maximum);
}

}  // namespace

ColourPalette::ColourPalette(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
  SetColour(0xFF000000);
}

void ColourPalette::SetColour(uint32_t argb) {
  // Alpha is forced opaque, and no signal is emitted.
  argb_ = argb | 0xFF000000;
  const QColor colour = QColor::fromRgba(argb_);
  int hue = 0;
  int saturation = 0;
  int value = 0;
  colour.getHsv(&hue, &saturation, &value);
  // A grey has no hue: the mark keeps the column it had.
  if (hue >= 0) hue_ = hue;
  saturation_ = saturation;
  value_ = value;
  update();
}

QRect ColourPalette::FieldRect() const { return rect().adjusted(0, 0, -(kStripWidth + kGap), 0); }

QRect ColourPalette::StripRect() const { return QRect(width() - kStripWidth, 0, kStripWidth, height()); }

void ColourPalette::resizeEvent(QResizeEvent*) {
  const QRect field = FieldRect();
  // With no room for the field, the image is dropped and paintEvent skips it.
  if (field.width() <= 0 || field.height() <= 0) {
    field_ = QImage();
    return;
  }
  field_ = QImage(field.size(), QImage::Format_RGB32);
  for (int y = 0; y < field.height(); ++y) {
    // Full saturation on the top row down to none on the bottom, every pixel at full value.
    const int saturation = 255 - Scale(y, field.height(), 255);
    auto* line = reinterpret_cast<QRgb*>(field_.scanLine(y));
    for (int x = 0; x < field.width(); ++x) {
      line[x] = QColor::fromHsv(Scale(x, field.width(), kMaxHue), saturation, 255).rgb();
    }
  }
}

void ColourPalette::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect field = FieldRect();
  const QRect strip = StripRect();
  if (!field_.isNull()) painter.drawImage(field.topLeft(), field_);

  QLinearGradient values(strip.topLeft(), strip.bottomLeft());
  // The strip runs from the current hue and saturation at full brightness down to black, so it
  // follows the field's mark.
  values.setColorAt(0, QColor::fromHsv(hue_, saturation_, 255));
  values.setColorAt(1, Qt::black);
  painter.fillRect(strip, values);

  // The marks: a ring at the hue and saturation, a bar at the value; black
  // and white together stay visible on any colour.
  const int x = field.left() + (field.width() - 1) * hue_ / kMaxHue;
  // Together with the line above, this inverts Scale: hue 359 lands on the field's last column and
  // saturation 255 on its top row.
  const int y = field.top() + (field.height() - 1) * (255 - saturation_) / 255;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 3));
  painter.drawEllipse(QPoint(x, y), 6, 6);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawEllipse(QPoint(x, y), 6, 6);
  // Value 255 sits on the strip's top row and 0 on its bottom row.
  const int level = strip.top() + (strip.height() - 1) * (255 - value_) / 255;
  const QRect bar(strip.left() - 2, level - 2, strip.width() + 4, 4);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(bar);

  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(field.adjusted(1, 1, -1, -1));
  }
}

void ColourPalette::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint position = event->position().toPoint();
  if (FieldRect().contains(position)) {
    dragging_ = Part::kField;
  } else if (StripRect().contains(position)) {
    dragging_ = Part::kStrip;
  } else {
    return;
  }
  // dragging_ is set before PickAt, so Choose counts even a plain click as a drag move and leaves
  // colourChosen to the release.
  PickAt(dragging_, position);
}

void ColourPalette::mouseMoveEvent(QMouseEvent* event) {
  // PickAt clamps through Scale, so dragging past an edge pins the mark at the border.
  if (dragging_ != Part::kNone) PickAt(dragging_, event->position().toPoint());
}

void ColourPalette::mouseReleaseEvent(QMouseEvent*) {
  // colourChosen fires once per drag, and only if the drag changed the colour.
  const bool chosen = dragging_ != Part::kNone && movedInDrag_;
  dragging_ = Part::kNone;
  movedInDrag_ = false;
  if (chosen) emit colourChosen(argb_);
}

void ColourPalette::PickAt(Part part, QPoint position) {
  if (part == Part::kField) {
    const QRect field = FieldRect();
    Choose(Scale(position.x() - field.left(), field.width(), kMaxHue),
           255 - Scale(position.y() - field.top(), field.height(), 255), value_);
  } else {
    const QRect strip = StripRect();
    Choose(hue_, saturation_, 255 - Scale(position.y() - strip.top(), strip.height(), 255));
  }
}

void ColourPalette::keyPressEvent(QKeyEvent* event) {
  // Shift makes the arrows move ten steps; Page Up and Page Down always move ten.
  const int step = (event->modifiers() & Qt::ShiftModifier) != 0 ? 10 : 1;
  switch (event->key()) {
    case Qt::Key_Left:
      // At a limit the clamp repeats the same values, the colour stays the same and nothing is
      // emitted.
      return Choose(std::max(hue_ - step, 0), saturation_, value_);
    case Qt::Key_Right:
      return Choose(std::min(hue_ + step, kMaxHue), saturation_, value_);
    case Qt::Key_Up:
      return Choose(hue_, std::min(saturation_ + step, 255), value_);
    case Qt::Key_Down:
      return Choose(hue_, std::max(saturation_ - step, 0), value_);
    case Qt::Key_PageUp:
      return Choose(hue_, saturation_, std::min(value_ + 10, 255));
    case Qt::Key_PageDown:
      return Choose(hue_, saturation_, std::max(value_ - 10, 0));
    default:
      return QWidget::keyPressEvent(event);
  }
}

void ColourPalette::Choose(int hue, int saturation, int value) {
  // The marks move even when the RGB stays the same, as when changing the hue of a grey, so the
  // display follows each key.
  hue_ = hue;
  saturation_ = saturation;
  value_ = value;
  const uint32_t argb = QColor::fromHsv(hue, saturation, value).rgba() | 0xFF000000;
  update();
  if (argb == argb_) return;
  argb_ = argb;
  emit colourChanged(argb_);
  if (dragging_ != Part::kNone) {
    movedInDrag_ = true;
  } else {
    emit colourChosen(argb_);
  }
}

}  // namespace tr40::ui
