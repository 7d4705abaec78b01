/*
 * Edits the music-reactive lighting colours of four groups. Edit allows one dialog at a time,
 * tracked by a guarded static, and fills it with the record from the file's device. It runs the
 * dialog modally and, on acceptance, sends the colour to the recorder and saves the record. Inside
 * the dialog, OnNotify routes tab selection to ChooseGroup, slider moves to TakeSlider and
 * name-field focus loss to TakeName. Each writes into styles_ and redraws through ShowLevels,
 * ShowNames and ShowColours. Widget changes made by the program are wrapped in ProgramChange.
 */
#include "ui/shell/music_window.h"

#include <QAbstractSlider>
#include <QLabel>
#include <QLineEdit>

#include "ui/controls/colour_swatch.h"
#include "ui/lib/control_tree.h"
#include "ui/lib/ui_language.h"
#include "ui/shell/audio_recorder_link.h"
#include "ui/shell/message_box.h"

namespace tr40::ui {
namespace {

// Positions 0, 1, 2 match the component order of each group's levels, which GroupColour places as
// red, green and blue.
constexpr const char* kSliderNames[3] = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};
constexpr const char* kValueNames[3] = {"audio_r_value", "audio_g_value", "audio_b_value"};
// A name longer than this is cut where the field shows it.
constexpr int kNameLength = 32;

// The dialog Edit has open, or null; the QPointer clears itself when the dialog is deleted.
QPointer<MusicWindow>& Open() {
  static QPointer<MusicWindow> open;
  return open;
}

// The language key of a group's default name (groups 0..3 → 1..4).
QString DefaultNameKey(int group) { return QStringLiteral("audio_group_name_%1").arg(group + 1); }

// Packs an opaque 0xAARRGGBB colour: alpha 0xFF, then each level converted by
// AudioLevelToComponent. For example, components 0x12, 0x34 and 0x56 give 0xFF123456.
uint32_t GroupColour(const std::array<int, 3>& levels) {
  return 0xFF000000u | static_cast<uint32_t>(AudioLevelToComponent(levels[0])) << 16 |
         static_cast<uint32_t>(AudioLevelToComponent(levels[1])) << 8 |
         static_cast<uint32_t>(AudioLevelToComponent(levels[2]));
}

}  // namespace

MusicWindow::MusicWindow(QWidget* owner)
    : SkinDialog(QStringLiteral("music.xml"), QStringLiteral("MusicWnd"), QStringLiteral("music_title"), owner) {
  SetDpiErrorLine("MUSIC_WND DPI SET ERROR");
  SetClosesWithOwner();
  ControlTree& controls = Controls();
  for (int group = 0; group < kAudioGroupCount; ++group) {
    const auto index = static_cast<size_t>(group);
    // Layout names count 1..4 while the arrays count 0..3; every later use checks these pointers
    // for null.
    tabs_[index] = controls.Require<ColourSwatch>(QStringLiteral("audio_select_tab%1").arg(group + 1));
    names_[index] = controls.Require<QLineEdit>(QStringLiteral("audio_edit_name%1").arg(group + 1));
    if (names_[index] != nullptr) names_[index]->setMaxLength(kNameLength);
  }
  for (size_t component = 0; component < 3; ++component) {
    sliders_[component] = controls.Require<QAbstractSlider>(QString::fromLatin1(kSliderNames[component]));
    values_[component] = controls.Require<QLabel>(QString::fromLatin1(kValueNames[component]));
    // The slider range matches the clamp in TakeSlider, so a slider value and a stored level share
    // 0..kAudioLevelMax.
    if (sliders_[component] != nullptr) sliders_[component]->setRange(0, kAudioLevelMax);
  }
  preview_ = controls.Require<ColourSwatch>(QStringLiteral("audio_colour_preview"));
  for (const char* name : {"okbtn", "cancelbtn", "closebtn"}) controls.Require(QString::fromLatin1(name));
  // Runs the default-constructed record through SetStyles, so chosen is range-checked and every
  // widget is filled before a caller's record arrives.
  SetStyles(styles_);
}

QString MusicWindow::ShownName(int group, const std::string& stored) {
  // An empty name or the stored default shows as the current language's name for the group; any
  // other name shows as typed.
  if (stored.empty() || stored == DefaultAudioGroupName(group)) {
    return UiLanguage::Current().Text(DefaultNameKey(group));
  }
  return QString::fromStdString(stored);
}

std::string MusicWindow::StoredName(int group, const QString& text) {
  // A blank or whitespace-only text, or the translated default, stores the language-independent
  // default, so switching language later still translates it.
  if (text.trimmed().isEmpty() || text == UiLanguage::Current().Text(DefaultNameKey(group))) {
    return DefaultAudioGroupName(group);
  }
  return text.toStdString();
}

void MusicWindow::SetStyles(const AudioLightStyles& styles) {
  styles_ = styles;
  // An out-of-range chosen group falls back to 0 before it indexes tabs_ and levels.
  if (styles_.chosen < 0 || styles_.chosen >= kAudioGroupCount) styles_.chosen = 0;
  if (ColourSwatch* tab = tabs_[static_cast<size_t>(styles_.chosen)]) {
    // Checks the tab in code, as SettingsWindow::SelectLanguage does for its combo, so no
    // selectchanged comes back.
    ProgramChange quiet(tab);
    tab->setChecked(true);
  }
  ShowNames();
  ShowLevels();
  ShowColours();
}

void MusicWindow::ApplyLanguage() {
  SkinDialog::ApplyLanguage();
  ShowNames();
}

void MusicWindow::ShowNames() {
  for (int group = 0; group < kAudioGroupCount; ++group) {
    QLineEdit* field = names_[static_cast<size_t>(group)];
    if (field == nullptr) continue;
    ProgramChange quiet(field);
    field->setText(ShownName(group, styles_.names[static_cast<size_t>(group)]));
    // Puts the cursor at the start so a long name shows its beginning.
    field->setCursorPosition(0);
  }
}

void MusicWindow::ShowLevels() {
  // Only the chosen group's levels reach the sliders; the other groups show only through their tab
  // colours.
  const std::array<int, 3>& levels = styles_.levels[static_cast<size_t>(styles_.chosen)];
  for (size_t component = 0; component < 3; ++component) {
    if (QAbstractSlider* slider = sliders_[component]) {
      ProgramChange quiet(slider);
      slider->setValue(levels[component]);
    }
    // Set as literal text, so the number is shown as it is and not looked up as a key.
    if (QLabel* value = values_[component]) UiLanguage::SetLiteralText(value, QString::number(levels[component]));
  }
}

void MusicWindow::ShowColours() {
  for (size_t group = 0; group < tabs_.size(); ++group) {
    // Every tab shows its own group's colour, while the preview follows the chosen group.
    if (tabs_[group] != nullptr) tabs_[group]->SetColour(GroupColour(styles_.levels[group]));
  }
  if (preview_ != nullptr) preview_->SetColour(GroupColour(styles_.levels[static_cast<size_t>(styles_.chosen)]));
}

void MusicWindow::showEvent(QShowEvent* event) {
  // Recorded before the base class runs, so the focus goes to the chosen tab on the first show
  // only.
  const bool first = !shownOnce_;
  shownOnce_ = true;
  SkinDialog::showEvent(event);
  if (ColourSwatch* tab = tabs_[static_cast<size_t>(styles_.chosen)]; first && tab != nullptr) {
    tab->setFocus(Qt::OtherFocusReason);
  }
}

void MusicWindow::OnNotify(const Notification& notification) {
  const QString& event = notification.event;
  const QString& name = notification.name;
  if (event == QLatin1String("click")) {
    if (name == QLatin1String("okbtn")) {
      // A name typed and not yet left counts as left.
      for (int group = 0; group < kAudioGroupCount; ++group) {
        if (QLineEdit* field = names_[static_cast<size_t>(group)]; field != nullptr && field->isModified()) {
          TakeName(group);
        }
      }
      return done(1);
    }
    // Any other click falls through to the return without effect.
    if (name == QLatin1String("closebtn") || name == QLatin1String("cancelbtn")) done(0);
    return;
  }
  if (event == QLatin1String("selectchanged")) {
    // The tab family number picks the group one lower; for example "audio_select_tab3" gives 3 and
    // chooses group 2.
    if (const auto tab = FamilyIndex(name, QStringLiteral("audio_select_tab")); tab && *tab >= 1 && *tab <= 4) {
      ChooseGroup(*tab - 1);
    }
    return;
  }
  // The moving value is taken as well as the final one, so the colours follow a drag.
  if (event == QLatin1String("valuechanged") || event == QLatin1String("movevaluechanged")) {
    for (int component = 0; component < 3; ++component) {
      if (name == QLatin1String(kSliderNames[component])) return TakeSlider(component);
    }
    return;
  }
  if (event == QLatin1String("killfocus")) {
    if (const auto field = FamilyIndex(name, QStringLiteral("audio_edit_name")); field && *field >= 1 && *field <= 4) {
      TakeName(*field - 1);
    }
  }
}

void MusicWindow::ChooseGroup(int group) {
  // Names do not depend on the chosen group, so only levels and colours are redrawn.
  styles_.chosen = group;
  ShowLevels();
  ShowColours();
}

void MusicWindow::TakeSlider(int component) {
  QAbstractSlider* slider = sliders_[static_cast<size_t>(component)];
  if (slider == nullptr) return;
  // Clamped in case the slider's range differs from the stored range.
  const int level = std::clamp(slider->value(), 0, kAudioLevelMax);
  // Writes into the chosen group only; the other groups keep their levels.
  styles_.levels[static_cast<size_t>(styles_.chosen)][static_cast<size_t>(component)] = level;
  if (QLabel* value = values_[static_cast<size_t>(component)])
    UiLanguage::SetLiteralText(value, QString::number(level));
  ShowColours();
}

void MusicWindow::TakeName(int group) {
  QLineEdit* field = names_[static_cast<size_t>(group)];
  if (field == nullptr) return;
  std::string& stored = styles_.names[static_cast<size_t>(group)];
  stored = StoredName(group, field->text());
  // An emptied field shows the default name it now holds.
  const QString shown = ShownName(group, stored);
  ProgramChange quiet(field);
  if (field->text() != shown) field->setText(shown);
  // Clearing the modified flag keeps the okbtn loop from taking this name a second time.
  field->setModified(false);
}

MusicWindow* MusicWindow::OpenWindow() { return Open(); }

bool MusicWindow::Edit(QWidget* owner, int dpi, AudioLightFile& file, RecorderCommands& recorder) {
  // While a dialog is open, a second call returns false without showing anything.
  if (Open() != nullptr) return false;
  // On the heap and guarded: the owner may go (the program ends) while the
  // dialog waits, and it takes its children with it.
  QPointer<MusicWindow> dialog = new MusicWindow(owner);
  // Set before exec, so OpenWindow returns this dialog during the modal loop.
  Open() = dialog;
  dialog->SetDialogDpi(dpi);
  dialog->SetStyles(AudioLightStyles::FromDevice(file.Device()));
  // A dialog whose layout did not load is not shown and counts as cancelled.
  const int result = dialog->Loaded() ? dialog->exec() : 0;
  // If the owner destroyed the dialog during exec, nothing is sent or saved.
  if (dialog == nullptr) return false;
  // Copied before the delete, because the dialog's record goes with it.
  const AudioLightStyles styles = dialog->Styles();
  delete dialog;
  if (result != 1) return false;
  // The recorder gets the colour before the file is saved; a failed save is only reported, and the
  // call still returns true.
  recorder.SendColour(AudioColourMessage(styles));
  if (!file.Save(styles)) {
    ShowMessageBox(owner, QString(), QStringLiteral("message_audio_file_not_saved"), dpi, true, kMessageConfirmOnly);
  }
  return true;
}

}  // namespace tr40::ui
