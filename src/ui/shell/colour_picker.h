#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/app/colour_options.h"
#include "ui/lib/skin_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tr40::ui {

class ColourPalette;
class ColourSwatch;

// The colour picker over "PalletDialog.xml": a palette, 20 preset swatches
// (their colours come from the layout), 20 swatches the user fills
// (collected colours, kept in the collected-colour file), the chosen colour
// and its red, green and blue fields. Results: 1 accepted, 2 accepted in a
// layout without a palette, 0 dismissed.
class ColourPicker : public SkinDialog {
  Q_OBJECT
 public:
  explicit ColourPicker(QWidget* owner, ColourOptionFile file = ColourOptionFile::Standard());

  // Shows the colour everywhere (chosen colour, palette, fields) and makes it current.
  void SetCurrentColour(uint32_t argb);
  uint32_t GetChosenColour() const { return current_; }
  // The rainbow choice: offered or not (when not, also cleared).
  void EnableRainbowOption(bool enabled);
  bool RainbowChosen() const { return rainbow_; }

  int CurrentPresetIndex() const { return presetIndex_; }
  // -1 while no collected swatch is current.
  int CurrentCollectedIndex() const { return collectedIndex_; }
  // Whether collected swatch i holds a colour.
  bool CollectedFilled(int index) const;

  // Opens the picker for the colour of a DPI stage: the chosen colour when
  // the user accepted, none otherwise (also when a picker is open already).
  static std::optional<uint32_t> Run(QWidget* owner, int dpi, uint32_t colour);

 protected:
  void showEvent(QShowEvent* event) override;
  void OnNotify(const Notification& notification) override;

 private:
  // The first showing: the collected-colour file and the colour given by the opener.
  void WindowInit();
  void PickPreset(int index);
  void PickCollected(int index);
  void TakeFields();
  void TakePalette();
  // After every change made in the dialog: the current collected swatch
  // (when one is chosen) takes the colour, and the chosen colour shows it.
  void ApplyCurrentColour();
  // The chosen colour shows `argb` (without the rainbow's picture).
  void ShowChosen(uint32_t argb);
  // Takes the rainbow back, check box included.
  void ClearRainbow();
  // The chosen colour shows the rainbow's picture over its colour, or not.
  void ShowRainbow(bool rainbow);
  void PaintChosen(bool rainbow);
  void ShowFields(uint32_t argb);
  void WritePresets() const;
  void WriteCollected() const;

  ColourOptionFile file_;
  std::array<ColourSwatch*, kColourSwatchCount> presets_{};
  std::array<ColourSwatch*, kColourSwatchCount> collected_{};
  std::array<QLineEdit*, 3> fields_{};
  ColourPalette* palette_ = nullptr;
  QPushButton* chosen_ = nullptr;
  QCheckBox* rainbowBox_ = nullptr;
  QWidget* rainbowLayout_ = nullptr;

  uint32_t current_ = 0xFF000000;
  uint32_t shown_ = 0xFF000000;  // the colour "color_show_btn" shows
  int presetIndex_ = 4;
  int collectedIndex_ = 0;
  bool rainbow_ = false;
  bool initialised_ = false;
};

}  // namespace tr40::ui
