/*
 * Draws a button of a device drawing, with an LED painted over the normal button while it is lit.
 * SetLight repaints only on a real change, and a double click emits doubleClicked only while the
 * button is enabled.
 */
#include "ui/controls/device_key_button.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tr40::ui {

DeviceKeyButton::DeviceKeyButton(QWidget* parent) : QPushButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

bool DeviceKeyButton::SetLight(uint32_t rgb, uint8_t alpha, bool lit) {
  // An unchanged light neither repaints nor counts as a change.
  if (rgb == rgb_ && alpha == alpha_ && lit == lit_) return false;
  rgb_ = rgb;
  alpha_ = alpha;
  lit_ = lit;
  update();
  return true;
}

void DeviceKeyButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!lit_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // 0x336699 splits into red 0x33, green 0x66 and blue 0x99; alpha_ is applied as given.
  const QColor colour(static_cast<int>(rgb_ >> 16 & 0xFF), static_cast<int>(rgb_ >> 8 & 0xFF),
                      static_cast<int>(rgb_ & 0xFF), alpha_);
  const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
  // A faint glow, then the LED itself as a rounded shape in its colour.
  QRadialGradient glow(area.center(), std::max(area.width(), area.height()) / 2);
  QColor halo = colour;
  // The halo takes a third of the alpha: 255 gives 85.
  halo.setAlpha(colour.alpha() / 3);
  glow.setColorAt(0, halo);
  glow.setColorAt(1, Qt::transparent);
  painter.fillRect(area, glow);
  // The core is inset by a fifth of each side: a 20x20 area gives a 12x12 core with a corner
  // radius of 4.
  const QRectF core = area.adjusted(area.width() * 0.2, area.height() * 0.2, -area.width() * 0.2, -area.height() * 0.2);
  QPainterPath shape;
  const qreal radius = std::min(core.width(), core.height()) / 3;
  shape.addRoundedRect(core, radius, radius);
  painter.fillPath(shape, colour);
}

void DeviceKeyButton::mouseDoubleClickEvent(QMouseEvent* event) {
  QPushButton::mouseDoubleClickEvent(event);
  if (isEnabled()) emit doubleClicked();
}

}  // namespace tr40::ui
