#pragma once

#include <QPointer>
#include <array>

#include "core/editors/audio_light_styles.h"
#include "ui/lib/skin_dialog.h"

class QAbstractSlider;
class QLabel;
class QLineEdit;

namespace tr40::ui {

class ColourSwatch;
class RecorderCommands;

// The colour groups of the music-reactive lighting over "music.xml": four
// groups, each a tab showing its colour and a name field, and the chosen
// group's red, green and blue levels 0..9. The dialog edits its own copy of
// the record; "okbtn" ends it with 1, "closebtn", "cancelbtn", Escape and
// closing the window with 0.
class MusicWindow : public SkinDialog {
  Q_OBJECT
 public:
  explicit MusicWindow(QWidget* owner);

  // The record shown and edited.
  void SetStyles(const AudioLightStyles& styles);
  const AudioLightStyles& Styles() const { return styles_; }

  // The texts again, the default names of the groups among them.
  void ApplyLanguage() override;

  // What a name field shows for a stored name: a group's default name (or
  // none) as the current language names that group, else the name.
  static QString ShownName(int group, const std::string& stored);
  // What a name field's text stores: an empty text, or the group's default
  // name in the current language, as the group's default name.
  static std::string StoredName(int group, const QString& text);

  // EditAudioLight: the dialog over `owner` on the record of `file`; when the
  // user accepts, the recorder gets the chosen colour and the file the
  // record. One dialog at a time: while one is open this returns false at
  // once. True when the user accepted.
  static bool Edit(QWidget* owner, int dpi, AudioLightFile& file, RecorderCommands& recorder);
  // The dialog Edit shows, while it is open (language switches reach it).
  static MusicWindow* OpenWindow();

 protected:
  void OnNotify(const Notification& notification) override;
  // The keyboard starts on the chosen group's tab.
  void showEvent(QShowEvent* event) override;

 private:
  void ChooseGroup(int group);
  void TakeSlider(int component);
  void TakeName(int group);
  // The chosen group's levels to the sliders and their labels.
  void ShowLevels();
  void ShowNames();
  void ShowColours();

  AudioLightStyles styles_;
  std::array<ColourSwatch*, kAudioGroupCount> tabs_{};
  std::array<QLineEdit*, kAudioGroupCount> names_{};
  std::array<QAbstractSlider*, 3> sliders_{};
  std::array<QLabel*, 3> values_{};
  ColourSwatch* preview_ = nullptr;
  bool shownOnce_ = false;
};

}  // namespace tr40::ui
