/*
 * Draws a QProgressBar as a ring: a track circle and, over it, an arc for the value. When minimum
 * equals maximum it draws a quarter arc instead, which a 40 ms timer turns while the widget is
 * shown.
 */
#include "ui/controls/circle_progress.h"

#include <QPainter>
#include <QTimerEvent>

namespace tr40::ui {

CircleProgress::CircleProgress(QWidget* parent) : QProgressBar(parent) { setTextVisible(false); }

void CircleProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int side = std::min(width(), height()) - 8;
  // A centred square inset by 8 keeps the 4-pixel pens inside the widget.
  const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  const QColor track = palette().color(QPalette::Mid);
  const QColor fill = palette().color(QPalette::Highlight);
  painter.setPen(QPen(track, 4));
  painter.drawEllipse(ring);
  painter.setPen(QPen(fill, 4, Qt::SolidLine, Qt::RoundCap));
  if (maximum() == minimum()) {
    painter.drawArc(ring, -angle_ * 16, 90 * 16);
    return;
  }
  const double share = double(value() - minimum()) / double(maximum() - minimum());
  // Qt angles are in sixteenths of a degree; starting at 12 o'clock, a negative span runs
  // clockwise, so share 0.25 draws a quarter ring to 3 o'clock.
  painter.drawArc(ring, 90 * 16, -static_cast<int>(share * 360 * 16));
}

// The spinner turns only while it can be seen.
void CircleProgress::showEvent(QShowEvent* event) {
  QProgressBar::showEvent(event);
  if (spinTimer_ == 0) spinTimer_ = startTimer(40);
}

void CircleProgress::hideEvent(QHideEvent* event) {
  QProgressBar::hideEvent(event);
  if (spinTimer_ != 0) killTimer(spinTimer_);
  spinTimer_ = 0;
}

void CircleProgress::timerEvent(QTimerEvent* event) {
  if (event->timerId() != spinTimer_) return QProgressBar::timerEvent(event);
  if (maximum() != minimum()) return;
  // At 12° per 40 ms tick the arc makes one turn in 1.2 s.
  angle_ = (angle_ + 12) % 360;
  update();
}

}  // namespace tr40::ui
