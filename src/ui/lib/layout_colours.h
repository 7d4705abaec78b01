#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace tr40::ui {

// A colour a layout gives a control in its dynamic property "colour"
// ("#AARRGGBB" or "#RRGGBB", which is opaque). None when the control has no
// such property or it is no colour.
std::optional<uint32_t> LayoutColour(const QWidget* control);

// Gives every ColourSwatch of the tree the colour its layout names. Layout
// files cannot call SetColour, so a dialog calls this once it is built.
void ApplyLayoutColours(QWidget* root);

// "#AARRGGBB", the form the layouts use.
QString ColourName(uint32_t argb);

}  // namespace tr40::ui
