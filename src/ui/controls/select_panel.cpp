/*
 * A left-button drag draws a rubber band, which is made on the first move; on release, every
 * DeviceKeyButton inside the panel is marked from it.
 */
#include "ui/controls/select_panel.h"

#include <QMouseEvent>
#include <QRubberBand>

#include "ui/controls/device_key_button.h"

namespace tr40::ui {

SelectPanel::SelectPanel(QWidget* parent) : QWidget(parent) {}

void SelectPanel::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled() || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  start_ = event->position().toPoint();
  dragging_ = true;
}

void SelectPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, this);
  band_->setGeometry(QRect(start_, event->position().toPoint()).normalized());
  band_->show();
}

void SelectPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  const bool dragged = band_ != nullptr && band_->isVisible();
  // A press and release without a move shows no band, so the marks stay as they were and no signal
  // is emitted.
  if (!dragged) return;
  const QRect selection = band_->geometry();
  band_->hide();
  for (DeviceKeyButton* button : findChildren<DeviceKeyButton*>()) {
    // Mapped into the panel's coordinates because buttons may sit below direct children. Every
    // button is set, so earlier marks are cleared.
    const QRect area(button->mapTo(this, QPoint(0, 0)), button->size());
    button->RubberSelected = area.intersects(selection);
  }
  emit selectionEnded();
}

}  // namespace tr40::ui
