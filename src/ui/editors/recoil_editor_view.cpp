/*
 * Connects the recoil page's widgets, found by object name in the ControlTree, to a
 * RecoilPatternEditor that keeps the pattern files and the current pattern and shot indexes.
 * Choosing a pattern or shot goes to the editor first. The option buttons, picture and shot number
 * then follow the editor's indexes, and LoadShot fills the direction options, fields and graph
 * from the stored shot. SaveShot works the other way: the fields become a RecoilShot, the editor
 * writes it, and the fields and graph are redrawn from the shot. Any widget pointer may be null,
 * so each helper checks it before use.
 */
#include "ui/editors/recoil_editor_view.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "core/profiles/json_file.h"
#include "ui/controls/recoil_graph.h"
#include "ui/lib/control_tree.h"
#include "ui/lib/notify_bridge.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// Each widget write here and in Show is made while a ProgramChange guard on that widget is alive.
void Check(QAbstractButton* button, bool checked) {
  if (button == nullptr) return;
  ProgramChange quiet(button);
  button->setChecked(checked);
}

void Show(QLineEdit* edit, int value) {
  if (edit == nullptr) return;
  ProgramChange quiet(edit);
  edit->setText(QString::number(value));
}

// A missing option reads as unchecked and a missing field as empty text, so ShotFromFields always
// gets five values.
bool Checked(const QAbstractButton* button) { return button != nullptr && button->isChecked(); }
std::string Text(const QLineEdit* edit) { return edit != nullptr ? edit->text().toStdString() : std::string(); }

// The text key is chosen from the option's current checked state, so this must run after Check has
// set that state.
void ShowDirection(QAbstractButton* option, const char* whenChecked, const char* otherwise) {
  if (option != nullptr) UiLanguage::Current().SetTextKey(option, QString::fromLatin1(option->isChecked() ? whenChecked : otherwise));
}

}  // namespace

RecoilEditorView::RecoilEditorView(ControlTree& controls) {
  panel_ = controls.Find(QStringLiteral("shoot_control_panel"));
  // Without the panel nothing else is looked up. The vectors stay empty and every pointer stays
  // null, and each method below allows for that.
  if (panel_ == nullptr) return;
  for (int i = 0; i < kRecoilPatternCount; ++i) {
    patterns_.push_back(controls.Require<QAbstractButton>(QStringLiteral("shoot_gun_op_%1").arg(i)));
    graphs_.push_back(controls.Require<RecoilGraph>(QStringLiteral("shoot_graph_%1").arg(i)));
  }
  for (int i = 0; i < kRecoilShotCount; ++i) {
    shots_.push_back(controls.Require<QAbstractButton>(QStringLiteral("bullet_op_%1").arg(i)));
  }
  pictures_ = controls.Require<QStackedWidget>(QStringLiteral("shoot_image_display_switch"));
  shotNumber_ = controls.Require<QLabel>(QStringLiteral("bullet_select_index"));
  xLeft_ = controls.Require<QAbstractButton>(QStringLiteral("bullet_x_check"));
  yUp_ = controls.Require<QAbstractButton>(QStringLiteral("bullet_y_check"));
  x_ = controls.Require<QLineEdit>(QStringLiteral("bullet_x_eidt"));
  y_ = controls.Require<QLineEdit>(QStringLiteral("bullet_y_eidt"));
  delay_ = controls.Require<QLineEdit>(QStringLiteral("bullet_delay_eidt"));
  // These controls only have to exist; the pointers Require returns are dropped.
  for (const char* name : {"shootdate_import_btn", "shootdate_export_btn", "shootdate_save_btn", "shootdate_reset_btn",
                           "bullet_selected_prev", "bullet_selected_next", "bullet_edit_layout"}) {
    (void)controls.Require(QString::fromLatin1(name));
  }
}

void RecoilEditorView::SetUp(const std::filesystem::path& dataFolder, const std::filesystem::path& defaultFolder) {
  editor_.SetDataFolder(dataFolder);
  editor_.SetDefaultFolder(defaultFolder);
  // The folders must be set before InitPatterns runs.
  editor_.InitPatterns();
  // The pattern comes first, then the shot, and each of these calls reloads the shown shot.
  SelectPattern(0);
  SelectShot(0);
}

void RecoilEditorView::SelectPattern(int pattern) {
  editor_.SelectPattern(pattern);
  // The buttons follow the editor's index rather than the argument.
  for (int i = 0; i < static_cast<int>(patterns_.size()); ++i) Check(patterns_[i], i == editor_.PatternIndex());
  // The picture changes only when the stack has a page for that index; otherwise the previous page
  // stays shown.
  if (pictures_ != nullptr && editor_.PatternIndex() < pictures_->count()) {
    pictures_->setCurrentIndex(editor_.PatternIndex());
  }
  LoadShot();
}

void RecoilEditorView::SelectShot(int shot) {
  editor_.SelectShot(shot);
  for (int i = 0; i < static_cast<int>(shots_.size()); ++i) Check(shots_[i], i == editor_.ShotIndex());
  // The label counts from one, so shot index 0 shows "1".
  if (shotNumber_ != nullptr) shotNumber_->setText(QString::number(editor_.ShotIndex() + 1));
  LoadShot();
}

void RecoilEditorView::LoadShot() {
  const RecoilShot shot = editor_.LoadShot();
  Check(xLeft_, shot.left);
  Check(yUp_, shot.up);
  UpdateDirectionTexts();
  Show(x_, shot.x);
  Show(y_, shot.y);
  Show(delay_, shot.delay);
  ShowGraph();
}

int RecoilEditorView::SaveShot() {
  // The fields are parsed into a shot and then rewritten from that shot, so the user's typing is
  // replaced by the values that were actually kept.
  const RecoilShot shot = ShotFromFields(Checked(xLeft_), Text(x_), Checked(yUp_), Text(y_), Text(delay_));
  const int result = editor_.SaveShot(shot);
  Show(x_, shot.x);
  Show(y_, shot.y);
  Show(delay_, shot.delay);
  ShowGraph();
  return result;
}

void RecoilEditorView::UpdateDirectionTexts() {
  ShowDirection(xLeft_, "mouse_move_to_left_text", "mouse_move_to_right_text");
  ShowDirection(yUp_, "mouse_move_to_up_text", "mouse_move_to_down_text");
}

int RecoilEditorView::ResetPattern() {
  const int result = editor_.ResetPattern(editor_.PatternIndex());
  // Choosing the current shot again reloads the buttons, fields and graph from the reset file.
  SelectShot(editor_.ShotIndex());
  return result;
}

PatternFileStatus RecoilEditorView::ImportPattern(const std::filesystem::path& source) {
  const PatternFileStatus status = editor_.ImportPattern(source);
  // Choosing the shot again shows the imported data in the same way.
  SelectShot(editor_.ShotIndex());
  return status;
}

PatternFileStatus RecoilEditorView::ExportPattern(const std::filesystem::path& target) const {
  return editor_.ExportPattern(target);
}

void RecoilEditorView::ShowGraph() {
  const int pattern = editor_.PatternIndex();
  // A pattern index without a graph is skipped, as happens when there is no panel and graphs_ is
  // empty.
  if (pattern >= static_cast<int>(graphs_.size()) || graphs_[pattern] == nullptr) return;
  // The file is read again on every call, so the graph shows what is stored and not field edits
  // that have not been saved.
  const Json::Value document = JsonFile().ReadJson(editor_.PatternFile(pattern));
  std::vector<RecoilShot> shots;
  shots.reserve(kRecoilShotCount);
  for (int shot = 0; shot < kRecoilShotCount; ++shot) shots.push_back(ReadShot(document, shot));
  graphs_[pattern]->SetShots(std::move(shots));
  graphs_[pattern]->SetSelected(editor_.ShotIndex());
}

}  // namespace tr40::ui
