#include "ui/lib/layout_colours.h"

#include <QColor>
#include <QWidget>

#include "ui/controls/colour_swatch.h"

namespace tr40::ui {

std::optional<uint32_t> LayoutColour(const QWidget* control) {
  const QVariant value = control->property("colour");
  if (!value.isValid()) return std::nullopt;
  const QColor colour = QColor::fromString(value.toString());
  if (!colour.isValid()) return std::nullopt;
  return static_cast<uint32_t>(colour.rgba());
}

void ApplyLayoutColours(QWidget* root) {
  QList<ColourSwatch*> swatches = root->findChildren<ColourSwatch*>();
  if (auto* self = qobject_cast<ColourSwatch*>(root)) swatches.prepend(self);
  for (ColourSwatch* swatch : swatches) {
    if (const std::optional<uint32_t> colour = LayoutColour(swatch)) swatch->SetColour(*colour);
  }
}

QString ColourName(uint32_t argb) { return QColor::fromRgba(argb).name(QColor::HexArgb).toUpper(); }

}  // namespace tr40::ui
