/*
 * A push button that the style draws as a bevel without text, then overpainted with an opaque
 * round dot of the stored colour on the left and the button's text beside it.
 */
#include "ui/controls/colour_swatch.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace tr40::ui {

ColourSwatch::ColourSwatch(QWidget* parent) : QPushButton(parent) { setCursor(Qt::PointingHandCursor); }

void ColourSwatch::SetColour(uint32_t argb) {
  // An unchanged colour skips the repaint.
  if (argb == argb_) return;
  argb_ = argb;
  update();
}

void ColourSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The dot keeps 6 px clear on each side; the text starts 6 px to its right, in the enabled or
  // disabled button-text colour.
  const int side = std::min(height(), width()) - 12;
  const QRect dot(6, (height() - side) / 2, side, side);
  painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
  painter.setBrush(QColor::fromRgba(argb_ | 0xFF000000));
  painter.drawEllipse(dot);
  if (!text().isEmpty()) {
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QRect label = rect().adjusted(dot.right() + 6, 0, -4, 0);
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
  }
}

}  // namespace tr40::ui
