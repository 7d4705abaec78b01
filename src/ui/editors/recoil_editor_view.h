#pragma once

#include <QPointer>
#include <filesystem>
#include <vector>

#include "core/editors/recoil_pattern.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;

namespace tr40::ui {

class ControlTree;
class RecoilGraph;

// The mouse page's recoil pattern editor: four pattern options with the
// pattern's path, thirty shot options, a shot's moves and delay, and the
// file commands. The pattern files are RecoilPatternEditor's; this view
// shows the selected shot and reads the user's edits back.
class RecoilEditorView {
 public:
  // Without "ShootControlItem"'s controls the page has no recoil editor.
  explicit RecoilEditorView(ControlTree& controls);
  bool Present() const { return panel_ != nullptr; }

  // The page's set-up: missing pattern files from the defaults, then
  // pattern 0, shot 0.
  void SetUp(const std::filesystem::path& dataFolder, const std::filesystem::path& defaultFolder);

  void SelectPattern(int pattern);  // keeps the shot number, shows the pattern's shot
  void SelectShot(int shot);
  void PreviousShot() { SelectShot(editor_.ShotIndex() - 1); }
  void NextShot() { SelectShot(editor_.ShotIndex() + 1); }
  // Writes the shot the fields describe; fields beyond what the mouse plays
  // are held to it and show what was stored. -1 when the file could not be written.
  int SaveShot();
  // The direction options name the direction they stand for.
  void UpdateDirectionTexts();
  int ResetPattern();
  PatternFileStatus ImportPattern(const std::filesystem::path& source);
  PatternFileStatus ExportPattern(const std::filesystem::path& target) const;

  const RecoilPatternEditor& Editor() const { return editor_; }

 private:
  void LoadShot();
  void ShowGraph();

  RecoilPatternEditor editor_;
  QPointer<QWidget> panel_;
  std::vector<QAbstractButton*> patterns_;
  std::vector<QAbstractButton*> shots_;
  QStackedWidget* pictures_ = nullptr;
  std::vector<RecoilGraph*> graphs_;
  QLabel* shotNumber_ = nullptr;
  QAbstractButton* xLeft_ = nullptr;
  QAbstractButton* yUp_ = nullptr;
  QLineEdit* x_ = nullptr;
  QLineEdit* y_ = nullptr;
  QLineEdit* delay_ = nullptr;
};

}  // namespace tr40::ui
