#pragma once

#include <QString>
#include <QPixmap>
#include <QSvgRenderer>
#include <vector>

#include "ui/controls/select_panel.h"

namespace tr40::ui {

class DeviceKeyButton;

// A device drawing with its controls on it. The drawing (an SVG of the skin,
// named by the property "drawing") carries the hotspots as element ids:
// "key_N" becomes a button, "light_N" an LED that shows the live preview,
// each placed over its element's bounds. So a new drawing needs no code.
class DeviceIllustration : public SelectPanel {
  Q_OBJECT
 public:
  explicit DeviceIllustration(QWidget* parent = nullptr);

  // Loads the drawing and makes its controls; false when the drawing cannot
  // be read. Runs once; later calls do nothing.
  bool Build();
  bool HasElement(const QString& id) const;
  // The accessible names of the buttons and LEDs in the current language.
  void Retranslate();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRectF DrawingArea() const;
  void PlaceControls();

  QSvgRenderer renderer_;
  // The drawing as painted at the widget's size: the LEDs over it repaint
  // many times a second, and each repaint shows the drawing beneath them.
  QPixmap rendered_;
  bool built_ = false;
  struct Hotspot {
    DeviceKeyButton* button;
    QString id;
    int number;
    bool led;
  };
  std::vector<Hotspot> hotspots_;
};

}  // namespace tr40::ui
