#pragma once

#include <QPoint>
#include <QWidget>

class QRubberBand;

namespace tr40::ui {

// A panel over a device drawing that selects its LED buttons by dragging a
// rectangle: on release every DeviceKeyButton child is marked by whether it
// meets the rectangle, and selectionEnded is emitted.
class SelectPanel : public QWidget {
  Q_OBJECT
 public:
  explicit SelectPanel(QWidget* parent = nullptr);

 signals:
  void selectionEnded();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPoint start_;
  bool dragging_ = false;
  QRubberBand* band_ = nullptr;
};

}  // namespace tr40::ui
