/*
 * Draws a recoil pattern as a path of dots. SetShots and SetSelected repaint only when their value
 * changes. paintEvent sums the shots' moves from a starting point, fits them into the widget at
 * one scale, and draws the path and one dot per shot.
 */
#include "ui/controls/recoil_graph.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tr40::ui {

RecoilGraph::RecoilGraph(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_StyledBackground); }

void RecoilGraph::SetShots(std::vector<RecoilShot> shots) {
  if (shots == shots_) return;
  shots_ = std::move(shots);
  update();
}

void RecoilGraph::SetSelected(int shot) {
  if (shot == selected_) return;
  selected_ = shot;
  update();
}

void RecoilGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(12, 12, -12, -12);
  painter.setPen(QPen(QColor(0x3c, 0x40, 0x43), 1, Qt::DashLine));
  painter.drawLine(QPointF(area.center().x(), area.top()), QPointF(area.center().x(), area.bottom()));
  // The dashed centre line is drawn even when there are no shots.
  if (shots_.empty()) return;

  // Where the pointer is after each shot: left and up are negative.
  std::vector<QPointF> points;
  points.reserve(shots_.size() + 1);
  QPointF at(0, 0);
  points.push_back(at);
  for (const RecoilShot& shot : shots_) {
    at += QPointF(shot.left ? -shot.x : shot.x, shot.up ? -shot.y : shot.y);
    points.push_back(at);
  }
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const QPointF& p : points) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  // One scale for both axes, so a pattern keeps its shape; the start sits
  // on the centre line.
  const double halfWidth = std::max({-minX, maxX, 1.0});
  const double height = std::max(maxY - minY, 1.0);
  const double scale = std::min(area.width() / 2 / halfWidth, area.height() / height);
  const auto place = [&](const QPointF& p) {
    return QPointF(area.center().x() + p.x() * scale, area.top() + (p.y() - minY) * scale);
  };

  QPainterPath path(place(points.front()));
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(place(points[i]));
  painter.setPen(QPen(QColor(0x8a, 0xb4, 0xf8), 1.5));
  painter.drawPath(path);
  painter.setPen(Qt::NoPen);
  for (size_t i = 1; i < points.size(); ++i) {
    // Point i is the end of shot i-1, so the starting point gets no dot and a selected_ of -1
    // marks none. The selected dot is larger and in another colour.
    const bool selected = static_cast<int>(i) - 1 == selected_;
    painter.setBrush(selected ? QColor(0xf2, 0x8b, 0x82) : QColor(0xe8, 0xea, 0xed));
    painter.drawEllipse(place(points[i]), selected ? 4.5 : 2.5, selected ? 4.5 : 2.5);
  }
}

}  // namespace tr40::ui
