/*
 * Runs the colour dialog. The palette, the preset swatches, the collected swatches and the red,
 * green and blue fields all feed one current colour. The chosen-colour button shows that colour,
 * and OK returns it. Each change arrives in OnNotify by control name and event, goes to a Pick or
 * Take method that sets current_, and mostly ends in ApplyCurrentColour. Presets and collected
 * swatches are written to the colour-option file when their choice or content changes, and that
 * file is read back once, on the first showing. Run keeps at most one picker open and deletes it
 * after its modal loop.
 */
#include "ui/shell/colour_picker.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "ui/controls/colour_palette.h"
#include "ui/controls/colour_swatch.h"
#include "ui/lib/control_tree.h"
#include "ui/lib/layout_colours.h"
#include "ui/lib/skin_paths.h"

namespace tr40::ui {
namespace {

// Dynamic property that marks a collected swatch as filled.
constexpr const char* kUserData = "userData";
// Field order is red, green, blue: components 0 to 2, taken from bit shifts 16, 8 and 0 in
// ShowFields and TakeFields.
constexpr const char* kFieldNames[] = {"color_edit_r", "color_edit_g", "color_edit_b"};
constexpr int kComponentMaximum = 255;

// Only the exact string "1" counts as filled, so a swatch that was never marked reads as empty.
bool Filled(const ColourSwatch* swatch) { return swatch->property(kUserData).toString() == QLatin1String("1"); }

// The rainbow's picture: the skin's raster picture, or its drawing.
QString RainbowImage() {
  // The PNG is used when it exists on disk; otherwise the SVG path is returned without any check.
  const QString png = SkinFile(QStringLiteral("common/base1.png"));
  return QFileInfo::exists(png) ? png : SkinFile(QStringLiteral("common/base1.svg"));
}

}  // namespace

// Every control is looked up once by its layout name. A missing control leaves a null pointer,
// which the later methods check before they touch it.
ColourPicker::ColourPicker(QWidget* owner, ColourOptionFile file)
    : SkinDialog(QStringLiteral("PalletDialog.xml"), QStringLiteral("ColorSelectWnd"),
                 QStringLiteral("color_picker_title"), owner),
      file_(std::move(file)) {
  SetDpiErrorLine("SET_WND DPI SET ERROR");
  SetClosesWithOwner();
  ControlTree& controls = Controls();
  for (int i = 0; i < kColourSwatchCount; ++i) {
    // Both swatch families are numbered from 0 up to kColourSwatchCount - 1 in their names.
    presets_[static_cast<size_t>(i)] = controls.Require<ColourSwatch>(QStringLiteral("color_option_%1").arg(i));
    collected_[static_cast<size_t>(i)] =
        controls.Require<ColourSwatch>(QStringLiteral("collect_color_option_%1").arg(i));
  }
  // Digits only, three at most: a value above 255 can be typed and is then
  // brought into range when the field is left.
  for (size_t i = 0; i < fields_.size(); ++i) {
    fields_[i] = controls.Require<QLineEdit>(QString::fromLatin1(kFieldNames[i]));
    if (fields_[i] != nullptr) {
      fields_[i]->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), fields_[i]));
    }
  }
  palette_ = controls.Require<ColourPalette>(QStringLiteral("Pallet"));
  chosen_ = controls.Require<QPushButton>(QStringLiteral("color_show_btn"));
  rainbowBox_ = controls.Require<QCheckBox>(QStringLiteral("7color"));
  rainbowLayout_ = controls.Require(QStringLiteral("7color_layout"));
  // The three buttons are looked up without keeping the result; OnNotify tells their clicks apart
  // by name.
  for (const char* name : {"okbtn", "laterbtn", "closebtn"}) controls.Require(QString::fromLatin1(name));
  // The palette's signal is none the notify bridge knows.
  if (palette_ != nullptr) {
    // The forwarded event reaches OnNotify as "colorchanged" from "pallet", and TakePalette
    // handles it there.
    connect(palette_, &ColourPalette::colourChanged, this, [this] { Notify("colorchanged", palette_); });
  }
}

// An index out of range or a missing swatch counts as empty rather than failing.
bool ColourPicker::CollectedFilled(int index) const {
  if (index < 0 || index >= kColourSwatchCount) return false;
  const ColourSwatch* swatch = collected_[static_cast<size_t>(index)];
  return swatch != nullptr && Filled(swatch);
}

// ShowChosen sets shown_ first, so an OK right after this returns argb. It also repaints without
// the rainbow picture but leaves rainbow_ as it is.
void ColourPicker::SetCurrentColour(uint32_t argb) {
  ShowChosen(argb);
  if (palette_ != nullptr) palette_->SetColour(argb);
  current_ = argb;
  ShowFields(argb);
}

void ColourPicker::EnableRainbowOption(bool enabled) {
  if (rainbowBox_ != nullptr) rainbowBox_->setEnabled(enabled);
  if (rainbowLayout_ != nullptr) rainbowLayout_->setVisible(enabled);
  // No opener can take a rainbow it did not offer.
  if (!enabled) ClearRainbow();
}

// WindowInit runs on the first showing only, so the colour and rainbow settings that Run makes
// before exec are already in place when the file is read.
void ColourPicker::showEvent(QShowEvent* event) {
  if (!initialised_) {
    initialised_ = true;
    WindowInit();
  }
  SkinDialog::showEvent(event);
}

void ColourPicker::WindowInit() {
  const ColourOptions options = ColourOptions::FromDocument(file_.Load());
  SetCurrentColour(current_);
  if (rainbowBox_ != nullptr) {
    ProgramChange quiet(rainbowBox_);
    rainbowBox_->setChecked(rainbow_);
  }
  ShowRainbow(rainbow_);
  // Without a file, the preset index stays at 4 and the collected index at 0.
  if (!options.present) return;
  // The presets keep the layout's colours; only the last pick is taken.
  if (options.presetSelected) presetIndex_ = *options.presetSelected;
  for (size_t i = 0; i < collected_.size(); ++i) {
    ColourSwatch* swatch = collected_[i];
    const std::optional<CollectedColour>& entry = options.collected[i];
    if (swatch == nullptr || !entry) continue;
    // An empty entry paints the swatch white and clears its mark; a filled entry takes its stored
    // colour and the "1" mark.
    swatch->SetColour(entry->filled ? entry->colour : 0xFFFFFFFF);
    swatch->setProperty(kUserData, entry->filled ? QStringLiteral("1") : QString());
  }
  // No collected swatch is current until the user picks one: a colour
  // change must not overwrite the swatch that was current last time.
  if (options.collectedSelected) collectedIndex_ = -1;
}

void ColourPicker::OnNotify(const Notification& notification) {
  const QString& event = notification.event;
  const QString name = notification.name.toLower();
  if (event == QLatin1String("click")) {
    // Close and later both dismiss the dialog with result 0.
    if (name == QLatin1String("closebtn") || name == QLatin1String("laterbtn")) return done(0);
    if (name == QLatin1String("okbtn")) {
      // Without a palette the dialog closes with 2 and current_ is left as it was.
      if (palette_ == nullptr) return done(2);
      // OK returns what the chosen-colour button shows; with no such button the returned colour is
      // 0.
      current_ = chosen_ != nullptr ? shown_ : 0;
      return done(1);
    }
    return;
  }
  if (event == QLatin1String("selectchanged")) {
    if (name == QLatin1String("7color")) {
      rainbow_ = rainbowBox_ != nullptr && rainbowBox_->isChecked();
      return ShowRainbow(rainbow_);
    }
    // An empty optional means the name is not of that family; indices at or past
    // kColourSwatchCount are ignored.
    const auto inRange = [](std::optional<int> index) { return index && *index < kColourSwatchCount; };
    if (const auto index = FamilyIndex(notification.name, QStringLiteral("color_option_")); inRange(index)) {
      return PickPreset(*index);
    }
    if (const auto index = FamilyIndex(notification.name, QStringLiteral("collect_color_option_")); inRange(index)) {
      return PickCollected(*index);
    }
    return;
  }
  if (event == QLatin1String("killfocus")) {
    for (const char* field : kFieldNames) {
      // Leaving any one of the three fields re-reads all three.
      if (name == QLatin1String(field)) return TakeFields();
    }
    return;
  }
  // The name was lower-cased above, so "pallet" matches the "Pallet" control.
  if (event == QLatin1String("colorchanged") && name == QLatin1String("pallet")) TakePalette();
}

void ColourPicker::PickPreset(int index) {
  const ColourSwatch* swatch = presets_[static_cast<size_t>(index)];
  if (swatch == nullptr) return;
  presetIndex_ = index;
  // The preset choice is saved together with every preset's colour before the colour is applied.
  WritePresets();
  current_ = swatch->Colour();
  if (palette_ != nullptr) palette_->SetColour(current_);
  // If a collected swatch is current and checked, this also copies the preset's colour into it.
  ApplyCurrentColour();
  ShowFields(current_);
}

void ColourPicker::PickCollected(int index) {
  const ColourSwatch* swatch = collected_[static_cast<size_t>(index)];
  if (swatch == nullptr) return;
  collectedIndex_ = index;
  // An empty swatch only becomes current: the next colour change fills it.
  if (!Filled(swatch)) return;
  // ApplyCurrentColour is skipped because the swatch already holds this colour; showing the colour
  // and clearing the rainbow are done here directly.
  WriteCollected();
  current_ = swatch->Colour();
  ShowChosen(current_);
  ClearRainbow();
  if (palette_ != nullptr) palette_->SetColour(current_);
  ShowFields(current_);
}

void ColourPicker::TakeFields() {
  uint32_t components[3] = {0, 0, 0};
  for (size_t i = 0; i < fields_.size(); ++i) {
    QLineEdit* field = fields_[i];
    if (field == nullptr) continue;
    const QString text = field->text().trimmed();
    // The validator allows at most three digits, so values run from 0 to 999 before clamping.
    int value = text.toInt();
    if (text.isEmpty()) {
      value = 0;
      field->setText(QStringLiteral("0"));
    } else if (value > kComponentMaximum) {
      value = kComponentMaximum;
      field->setText(QString::number(kComponentMaximum));
    }
    components[i] = static_cast<uint32_t>(value);
  }
  // Alpha is always opaque. For example, fields "255", "" and "300" give 255, 0 (field rewritten
  // to "0") and 255, which makes 0xFFFF00FF.
  current_ = 0xFF000000u | components[0] << 16 | components[1] << 8 | components[2];
  if (palette_ != nullptr) palette_->SetColour(current_);
  ApplyCurrentColour();
}

void ColourPicker::TakePalette() {
  // Reached only from the palette's own colorchanged notification.
  current_ = palette_->Colour();
  ApplyCurrentColour();
  ShowFields(current_);
}

void ColourPicker::ApplyCurrentColour() {
  // collectedIndex_ is -1 after a saved choice is loaded, so nothing is painted until the user
  // picks a swatch. The picked swatch must also still be checked.
  if (collectedIndex_ >= 0 && collectedIndex_ < kColourSwatchCount) {
    ColourSwatch* swatch = collected_[static_cast<size_t>(collectedIndex_)];
    if (swatch != nullptr && swatch->isChecked()) {
      swatch->SetColour(current_);
      swatch->setProperty(kUserData, QStringLiteral("1"));
      WriteCollected();
    }
  }
  ShowChosen(current_);
  ClearRainbow();
}

void ColourPicker::ClearRainbow() {
  rainbow_ = false;
  // The check box says what the flag says: a colour replaced the rainbow.
  if (rainbowBox_ != nullptr) {
    ProgramChange quiet(rainbowBox_);
    rainbowBox_->setChecked(false);
  }
  ShowRainbow(false);
}

void ColourPicker::ShowChosen(uint32_t argb) {
  shown_ = argb;
  PaintChosen(false);
}

void ColourPicker::ShowRainbow(bool rainbow) { PaintChosen(rainbow); }

void ColourPicker::PaintChosen(bool rainbow) {
  if (chosen_ == nullptr) return;
  // The chosen colour is data, not style: it goes on this one button only.
  const QColor colour = QColor::fromRgba(shown_);
  QString sheet = QStringLiteral("QPushButton#color_show_btn { background-color: rgba(%1, %2, %3, %4);")
                      .arg(colour.red())
                      .arg(colour.green())
                      .arg(colour.blue())
                      .arg(colour.alpha());
  if (rainbow) {
    QString path = RainbowImage();
    // Backslashes and double quotes are escaped because the path sits inside a double-quoted url()
    // in the style sheet.
    path.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    // The picture is stretched over the whole button with no border slices, and drawn over the
    // background colour.
    sheet += QStringLiteral(" border-image: url(\"%1\") 0 0 0 0 stretch stretch;").arg(path);
  }
  sheet += QLatin1String(" }");
  chosen_->setStyleSheet(sheet);
  // The colour and the rainbow state are also kept as dynamic properties of the button.
  chosen_->setProperty("colour", ColourName(shown_));
  chosen_->setProperty("rainbow", rainbow);
}

void ColourPicker::ShowFields(uint32_t argb) {
  // Alpha is dropped; for example, 0xFF00A8FF fills the fields with 0, 168 and 255.
  const uint32_t components[3] = {argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF};
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i] == nullptr) continue;
    ProgramChange quiet(fields_[i]);
    fields_[i]->setText(QString::number(components[i]));
  }
}

void ColourPicker::WritePresets() const {
  std::array<std::optional<uint32_t>, kColourSwatchCount> colours{};
  for (size_t i = 0; i < presets_.size(); ++i) {
    // A missing preset swatch is written as an empty entry.
    if (presets_[i] != nullptr) colours[i] = presets_[i]->Colour();
  }
  (void)file_.WritePresets(colours, presetIndex_);
}

void ColourPicker::WriteCollected() const {
  std::array<std::optional<CollectedColour>, kColourSwatchCount> swatches{};
  for (size_t i = 0; i < collected_.size(); ++i) {
    // Each collected swatch is saved with its colour and its filled mark, empty ones included.
    if (collected_[i] != nullptr) swatches[i] = CollectedColour{collected_[i]->Colour(), Filled(collected_[i])};
  }
  (void)file_.WriteCollected(swatches, collectedIndex_);
}

std::optional<uint32_t> ColourPicker::Run(QWidget* owner, int dpi, uint32_t colour) {
  // The static QPointer clears itself when its picker is deleted, so a later Run can open again. A
  // call made while a picker is open returns none at once.
  static QPointer<ColourPicker> open;
  if (open != nullptr) return std::nullopt;
  QPointer<ColourPicker> picker = new ColourPicker(owner);
  open = picker;
  picker->SetDialogDpi(dpi);
  picker->SetCurrentColour(colour);
  // Pickers opened through Run never offer the rainbow.
  picker->EnableRainbowOption(false);
  // A layout that did not load counts as dismissed and is never shown.
  const int result = picker->Loaded() ? picker->exec() : 0;
  std::optional<uint32_t> chosen;
  // The QPointer is null if the picker was destroyed while exec ran; then no colour is returned,
  // and the delete below does nothing.
  if (picker != nullptr && result == 1) chosen = picker->GetChosenColour();
  delete picker;
  return chosen;
}

}  // namespace tr40::ui
