/*
 * Turns an SVG drawing into a device picture with controls on it. Build loads the drawing once and
 * makes a DeviceKeyButton for each key_N and light_N element. DrawingArea fits the view box into
 * the widget at the drawing's own aspect ratio. PlaceControls and paintEvent both use that area,
 * so the buttons stay over their elements. A resize re-places the buttons, and the cached pixmap
 * is redrawn on the next paint because its size no longer matches.
 */
#include "ui/controls/device_illustration.h"

#include <QPainter>

#include "core/app/log.h"
#include "ui/controls/device_key_button.h"
#include "ui/lib/skin_paths.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// The highest hotspot number a drawing may carry (a full keyboard has 170 keys).
constexpr int kMaxHotspots = 256;

}  // namespace

DeviceIllustration::DeviceIllustration(QWidget* parent) : SelectPanel(parent) {}

bool DeviceIllustration::Build() {
  if (built_) return renderer_.isValid();
  // Set before loading, so a drawing that fails to load is not tried again; later calls report
  // false through isValid.
  built_ = true;
  const QString drawing = property("drawing").toString();
  if (drawing.isEmpty() || !renderer_.load(SkinFile(drawing))) {
    DebugLine("device drawing " + drawing.toStdString() + " cannot be read");
    return false;
  }
  for (const char* prefix : {"key_", "light_"}) {
    const bool led = prefix[0] == 'l';
    // Ids are probed from 0 to 255 only, so a higher number is never found; gaps in the numbering
    // are simply skipped.
    for (int n = 0; n < kMaxHotspots; ++n) {
      const QString id = QString::fromLatin1(prefix) + QString::number(n);
      if (!renderer_.elementExists(id)) continue;
      auto* button = new DeviceKeyButton(this);
      button->setObjectName(id);
      button->setProperty("literal", true);
      button->setProperty("hotspot", led ? "light" : "key");
      // LEDs show the preview; the buttons are what a user operates.
      if (led) {
        // With mouse events passed through, a press on an LED reaches the panel beneath, so a drag
        // selection can start over it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
      hotspots_.push_back({button, id, n, led});
    }
  }
  Retranslate();
  PlaceControls();
  return true;
}

bool DeviceIllustration::HasElement(const QString& id) const {
  return renderer_.isValid() && renderer_.elementExists(id);
}

void DeviceIllustration::Retranslate() {
  const UiLanguage& language = UiLanguage::Current();
  for (const Hotspot& spot : hotspots_) {
    const QString name = language.Format(
        spot.led ? QStringLiteral("drawing_led_name") : QStringLiteral("drawing_key_name"), spot.number + 1);
    spot.button->setAccessibleName(name);
    spot.button->setToolTip(name);
  }
}

QRectF DeviceIllustration::DrawingArea() const {
  const QRectF view = renderer_.viewBoxF();
  if (view.isEmpty()) return rect();
  const double scale = std::min(width() / view.width(), height() / view.height());
  const QSizeF size = view.size() * scale;
  return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void DeviceIllustration::PlaceControls() {
  if (!renderer_.isValid()) return;
  const QRectF view = renderer_.viewBoxF();
  const QRectF area = DrawingArea();
  // Example: a 400x200 view box in an 800x600 widget gives scale 2 and an area at (0,100). An
  // element with bounds (50,20,10x10) then lands at (100,140,20x20).
  const double scale = view.isEmpty() ? 1.0 : area.width() / view.width();
  for (const Hotspot& spot : hotspots_) {
    // The element's own transform is applied, so a moved or scaled element is placed where it is
    // drawn.
    const QRectF bounds = renderer_.transformForElement(spot.id).mapRect(renderer_.boundsOnElement(spot.id));
    const QRectF placed(area.left() + (bounds.left() - view.left()) * scale,
                        area.top() + (bounds.top() - view.top()) * scale, bounds.width() * scale,
                        bounds.height() * scale);
    spot.button->setGeometry(placed.toAlignedRect());
  }
}

void DeviceIllustration::paintEvent(QPaintEvent*) {
  if (!renderer_.isValid()) return;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (rendered_.size() != pixels || rendered_.devicePixelRatio() != ratio) {
    rendered_ = QPixmap(pixels);
    rendered_.setDevicePixelRatio(ratio);
    rendered_.fill(Qt::transparent);
    QPainter drawing(&rendered_);
    renderer_.render(&drawing, DrawingArea());
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, rendered_);
}

void DeviceIllustration::resizeEvent(QResizeEvent* event) {
  SelectPanel::resizeEvent(event);
  PlaceControls();
}

}  // namespace tr40::ui
