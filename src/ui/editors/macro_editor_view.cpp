/*
 * Shows and edits a device page's macros: the list of macros kept on disk, the steps of the chosen
 * macro, and the recording of new steps. Three pieces of state go together. list_ reads and writes
 * the macro files. steps_ holds the steps being edited. shownGuid_ records which macro those steps
 * came from. ShowSteps rebuilds the step list widget from steps_ after each change. list_ stays
 * null until SetMacroFolder, and until then the list operations find no macro. TakeDelayEdits
 * pulls delays typed into the rows into steps_ before a save, an insert or the start of a
 * recording. Recorded events have their timestamps mapped onto the program's steady clock.
 */
#include "ui/editors/macro_editor_view.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <chrono>

#include "core/editors/macro_render.h"
#include "ui/lib/control_tree.h"
#include "ui/lib/notify_bridge.h"
#include "ui/lib/ui_language.h"

namespace tr40::ui {
namespace {

// A selection within 50 ms restarts the single-shot timer, so a quick run of changes scrolls only
// once.
constexpr int kScrollTimerMs = 50;

// Built from the data and size, so the view needs no terminating null.
QString Key(std::string_view key) { return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())); }

// The label roles of the style sheet for the step row styles.
QString RoleOf(std::string_view style) {
  if (style == macro_style::kKeyboard) return QStringLiteral("macro_key");
  if (style == macro_style::kMouse) return QStringLiteral("macro_mouse");
  if (style == macro_style::kDown) return QStringLiteral("macro_down");
  if (style == macro_style::kUp) return QStringLiteral("macro_up");
  // Any style not listed gets the plain text role.
  return QStringLiteral("macro_text");
}

void SetRole(QLabel* label, std::string_view style) {
  label->setProperty("role", RoleOf(style));
  // Unpolishing and polishing again makes the style re-read the changed role property; without it
  // the label keeps its old look.
  label->style()->unpolish(label);
  label->style()->polish(label);
}

// One step: the key or button, down or up (or a move's distance), and the
// delay after it, which the user may edit.
QWidget* MakeRow(const MacroStepRow& row, QWidget* parent) {
  const MacroRowView view = RenderMacroEvent(row.event);
  auto* widget = new QWidget(parent);
  widget->setObjectName(QStringLiteral("macro_action"));
  auto* box = new QHBoxLayout(widget);
  box->setContentsMargins(8, 0, 4, 0);
  box->setSpacing(8);
  auto* key = new QLabel(widget);
  key->setObjectName(QStringLiteral("macro_key_label"));
  if (!view.keyNameId.empty()) UiLanguage::Current().SetTextKey(key, Key(view.keyNameId));
  SetRole(key, view.keyStyle);
  auto* action = new QLabel(widget);
  action->setObjectName(QStringLiteral("macro_action_label"));
  // Text that RenderMacroEvent supplies, such as a move's distance, comes first; only down and up
  // steps without text get a language key, and other styles stay blank.
  if (!view.actionText.empty()) {
    action->setText(QString::fromStdString(view.actionText));
  } else if (view.actionStyle == macro_style::kDown || view.actionStyle == macro_style::kUp) {
    UiLanguage::Current().SetTextKey(
        action, view.actionStyle == macro_style::kDown ? QStringLiteral("macro_step_down") : QStringLiteral("macro_step_up"));
  }
  SetRole(action, view.actionStyle);
  auto* delay = new QLineEdit(widget);
  delay->setObjectName(QStringLiteral("macro_delay"));
  delay->setMaxLength(6);
  // The validator and the six-character limit hold a delay to 0 through 999999.
  delay->setValidator(new QIntValidator(0, 999999, delay));
  delay->setFixedWidth(64);
  delay->setProperty("role", QStringLiteral("value"));
  delay->setAccessibleName(UiLanguage::Current().Text(QStringLiteral("macro_delay_name")));
  delay->setText(QString::fromStdString(row.delayText));
  auto* unit = new QLabel(UiLanguage::Current().Text(QStringLiteral("unit_ms")), widget);
  unit->setProperty("role", QStringLiteral("secondary"));
  // Key and action share the spare width equally; the delay field and unit keep their own size.
  box->addWidget(key, 1);
  box->addWidget(action, 1);
  box->addWidget(delay);
  box->addWidget(unit);
  return widget;
}

MacroResult Outcome(MacroStatus status) {
  MacroResult result;
  result.status = status;
  return result;
}

void Enable(QWidget* widget, bool enabled) {
  if (widget != nullptr) widget->setEnabled(enabled);
}

}  // namespace

MacroEditorView::MacroEditorView(ControlTree& controls, QObject* parent) : QObject(parent) {
  // As in the key editor, the controls are looked up only when the panel exists, so a page without
  // one leaves every pointer null.
  panel_ = controls.Find(QStringLiteral("macro_control_panel"));
  if (panel_ == nullptr) return;
  names_ = controls.Require<QListWidget>(QStringLiteral("macro_name_list"));
  nameEdit_ = controls.Require<QLineEdit>(QStringLiteral("macro_edit_macroname"));
  steps_list_ = controls.Require<QListWidget>(QStringLiteral("macro_action_list"));
  nameTab_ = controls.Require(QStringLiteral("macro_name_tab"));
  actionLayout_ = controls.Require(QStringLiteral("macro_action_layout"));
  stepCommands_ = controls.Require(QStringLiteral("macro_tab_macroaction_edit"));
  delayCommands_ = controls.Require(QStringLiteral("macro_tab_macrodelay_edit"));
  moveLayout_ = controls.Require(QStringLiteral("mouse_move_layout"));
  start_ = controls.Require<QAbstractButton>(QStringLiteral("macro_btn_starredio"));
  stop_ = controls.Require<QAbstractButton>(QStringLiteral("macro_btn_stopredio"));
  fixedDelayCheck_ = controls.Require<QAbstractButton>(QStringLiteral("macro_check_time"));
  fixedDelay_ = controls.Require<QLineEdit>(QStringLiteral("macro_fixed_time_edit"));
  grabNote_ = controls.Require(QStringLiteral("macro_grab_note"));
  for (const char* name : {"macro_btn_export", "macro_btn_name_sub", "macro_btn_name_edit"}) {
    macroCommands_.push_back(controls.Require(QString::fromLatin1(name)));
  }
  for (const char* name : {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit", "mouse_y_down_edit"}) {
    moveEdits_.push_back(controls.Require<QLineEdit>(QString::fromLatin1(name)));
  }
  for (QLineEdit* edit : moveEdits_) {
    // Move distances are held to 0 through 999.
    if (edit != nullptr) edit->setValidator(new QIntValidator(0, 999, edit));
  }
  if (fixedDelay_ != nullptr) fixedDelay_->setValidator(new QIntValidator(0, 999999, fixedDelay_));
  scrollTimer_.setSingleShot(true);
  connect(&scrollTimer_, &QTimer::timeout, this, [this] {
    // Scrolls to whichever row is current when the timer fires, not the one that was current when
    // it started.
    if (steps_list_ != nullptr && steps_list_->currentItem() != nullptr) steps_list_->scrollToItem(steps_list_->currentItem());
  });
}

MacroEditorView::~MacroEditorView() = default;

void MacroEditorView::SetMacroFolder(const std::filesystem::path& folder) {
  list_ = std::make_unique<MacroList>(folder);
}

void MacroEditorView::LoadMacroList() {
  if (list_ == nullptr || names_ == nullptr) return;
  list_->Load();
  ProgramChange quiet(names_);
  names_->clear();
  // No macro is chosen now, so no steps are shown.
  shownGuid_.clear();
  steps_.Clear();
  ShowSteps();
  for (const MacroIndexEntry& entry : list_->Entries()) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.name), names_);
    item->setToolTip(item->text());
    // Rows follow the order of Entries(), so a row number indexes Entries() directly; the guid is
    // kept in UserRole.
    item->setData(Qt::UserRole, QString::fromStdString(entry.guid));
  }
  // Nothing is chosen after a reload, so the commands for a chosen macro are turned off.
  SetMacroCommandsEnabled(false);
}

bool MacroEditorView::StepsShown() const {
  const int macro = SelectedMacro();
  // True only when the chosen row's macro is the one whose steps were loaded; choosing another
  // row, or none, makes it false even while steps are shown.
  return macro >= 0 && !shownGuid_.empty() && list_->Entries()[static_cast<size_t>(macro)].guid == shownGuid_;
}

void MacroEditorView::ChooseMacro(int row) {
  if (names_ == nullptr) return;
  {
    ProgramChange quiet(names_);
    names_->setCurrentRow(row);
  }
  // SelectMacro is called directly, so loading the steps does not depend on the list's own
  // selection signal.
  SelectMacro();
}

int MacroEditorView::SelectedMacro() const {
  if (names_ == nullptr || list_ == nullptr) return -1;
  const int row = names_->currentRow();
  // A current row that is not also selected counts as no macro, as does a row beyond the entries,
  // such as row 3 of a three-entry list.
  return row >= 0 && row < list_->Count() && names_->currentItem() != nullptr && names_->currentItem()->isSelected()
             ? row
             : -1;
}

void MacroEditorView::SelectMacro() {
  const int macro = SelectedMacro();
  if (macro < 0) {
    shownGuid_.clear();
    steps_.Clear();
    ShowSteps();
    return;
  }
  const MacroIndexEntry& entry = list_->Entries()[static_cast<size_t>(macro)];
  // An entry with an empty guid leaves the shown steps, shownGuid_ and the commands as they were.
  if (entry.guid.empty()) return;
  SetMacroCommandsEnabled(true);
  const std::optional<MacroFile> file = list_->Read(macro);
  // An unreadable file loads no steps but is still tied to this macro's guid, so a later save
  // writes whatever steps were added.
  steps_.Load(file ? file->events : std::vector<MacroEvent>{});
  shownGuid_ = entry.guid;
  ShowSteps();
  if (nameEdit_ != nullptr) {
    ProgramChange quiet(nameEdit_);
    nameEdit_->setText(QString::fromStdString(entry.name));
  }
}

MacroResult MacroEditorView::AddMacro(MessageSink& messages) {
  if (list_ == nullptr) return Outcome(MacroStatus::kNoMacro);
  MacroResult result = list_->Add(messages);
  // Any other status returns without reloading, so the list and the current choice stay as they
  // were.
  if (result.status != MacroStatus::kDone) return result;
  LoadMacroList();
  // result.position is the added macro's row in the reloaded list.
  ChooseMacro(result.position);
  return result;
}

MacroResult MacroEditorView::RenameMacro() {
  const int macro = SelectedMacro();
  if (macro < 0) return Outcome(MacroStatus::kNoMacro);
  MacroResult result = list_->Rename(macro, nameEdit_ != nullptr ? nameEdit_->text().toStdString() : std::string());
  // The name is read back from the entry, so the row and the field show what the list kept,
  // whether or not the rename succeeded.
  const std::string& name = list_->Entries()[static_cast<size_t>(macro)].name;
  if (QListWidgetItem* item = names_->item(macro)) {
    item->setText(QString::fromStdString(name));
    item->setToolTip(item->text());
  }
  if (nameEdit_ != nullptr) {
    ProgramChange quiet(nameEdit_);
    nameEdit_->setText(QString::fromStdString(name));
  }
  return result;
}

MacroResult MacroEditorView::DeleteMacro(const DeviceProfiles& profiles, const std::vector<KeyAssignment>& activeKeys,
                                         MessageSink& messages) {
  const int macro = SelectedMacro();
  if (macro < 0) {
    // The confirmation comes first, as for a macro that is there.
    if (!messages.Confirm(macro_message::kDeleteConfirm)) return Outcome(MacroStatus::kCancelled);
    return Outcome(MacroStatus::kNoMacro);
  }
  MacroResult result = list_->Delete(macro, profiles, activeKeys, messages);
  if (result.status != MacroStatus::kDone) return result;
  // Reloading clears the choice; the first macro is then chosen, or with none left the steps,
  // commands and name field are cleared.
  LoadMacroList();
  steps_.Clear();
  if (list_->Count() > 0) {
    ChooseMacro(0);
  } else {
    ShowSteps();
    SetMacroCommandsEnabled(false);
    if (nameEdit_ != nullptr) nameEdit_->clear();
  }
  return result;
}

MacroResult MacroEditorView::ImportMacro(const std::filesystem::path& source, MessageSink& messages) {
  if (list_ == nullptr) return Outcome(MacroStatus::kNoMacro);
  MacroResult result = list_->Import(source, messages);
  if (result.status != MacroStatus::kDone) return result;
  LoadMacroList();
  ChooseMacro(result.position);
  return result;
}

MacroResult MacroEditorView::ExportMacro(const std::filesystem::path& destination) const {
  const int macro = SelectedMacro();
  // An empty destination is reported the same way as no chosen macro.
  if (macro < 0 || destination.empty()) return Outcome(MacroStatus::kNoMacro);
  return list_->Export(macro, destination);
}

MacroResult MacroEditorView::SaveMacro(MessageSink& messages) {
  // Only the steps of the macro they were read from go back to its file:
  // steps never loaded are no reason to empty a macro.
  if (!StepsShown()) return Outcome(MacroStatus::kNoMacro);
  const int macro = SelectedMacro();
  TakeDelayEdits();
  std::vector<MacroEvent> events = steps_.EventsForSave();
  // The save is given every event; trimmed only decides whether the shown steps must be cut back
  // to kMaxMacroEvents to match.
  const bool trimmed = events.size() > static_cast<size_t>(kMaxMacroEvents);
  MacroResult result = list_->Save(macro, events, messages);
  if (trimmed) {
    // The selected step is noted before the reload and restored afterwards, so the cut does not
    // move it.
    const int selected = steps_.Selected();
    events.resize(static_cast<size_t>(kMaxMacroEvents));
    steps_.Load(events);
    steps_.Select(selected);
  }
  ShowSteps();
  return result;
}

// The comma expression redraws only when the move changed something, and still returns true.
bool MacroEditorView::MoveUp() { return steps_.MoveUp() && (ShowSteps(), true); }
bool MacroEditorView::MoveDown() { return steps_.MoveDown() && (ShowSteps(), true); }
bool MacroEditorView::MoveToTop() { return steps_.MoveToTop() && (ShowSteps(), true); }
bool MacroEditorView::MoveToBottom() { return steps_.MoveToBottom() && (ShowSteps(), true); }
bool MacroEditorView::DeleteStep() { return steps_.DeleteSelected() && (ShowSteps(), true); }

bool MacroEditorView::DeleteAllSteps() {
  // An empty list returns false without a redraw.
  if (steps_.Count() == 0) return false;
  steps_.DeleteAll();
  ShowSteps();
  return true;
}

bool MacroEditorView::InsertMouseAction(uint32_t message, int parameter) {
  if (!StepsShown()) return false;
  TakeDelayEdits();
  // Only a move takes a distance, read from the edit for its direction; other messages pass 0.
  const int distance = message == input_message::kMouseMove ? MoveDistance(parameter) : 0;
  if (!steps_.InsertMouseAction(message, parameter, distance, recorder_.FixedDelay())) return false;
  ShowSteps();
  return true;
}

int MacroEditorView::MoveDistance(int parameter) const {
  if (parameter < 0 || parameter >= static_cast<int>(moveEdits_.size()) || moveEdits_[parameter] == nullptr) return 0;
  // The parameter indexes the edits in the order left, right, up, down; an empty or non-numeric
  // field gives 0.
  return moveEdits_[parameter]->text().toInt();
}

bool MacroEditorView::FixedDelayChosen() const { return fixedDelayCheck_ != nullptr && fixedDelayCheck_->isChecked(); }

void MacroEditorView::StartRecording(RecordTiming timing, MessageSink& messages) {
  TakeDelayEdits();
  int fixedDelay = recorder_.FixedDelay();
  if (timing == RecordTiming::kConstantDelay && fixedDelay_ != nullptr) {
    const FixedDelayCheck check = CheckFixedDelay(fixedDelay_->text().toStdString());
    // The field is rewritten, with the cursor at its end, when the checked value differs from the
    // recorder's current delay or comes with a message.
    if (check.value != fixedDelay || !check.message.empty()) {
      if (!check.message.empty()) messages.Show(check.message);
      ProgramChange quiet(fixedDelay_);
      fixedDelay_->setText(QString::number(check.value));
      fixedDelay_->setCursorPosition(static_cast<int>(fixedDelay_->text().size()));
      fixedDelay = check.value;
    }
  }
  // The start is stamped with the program's steady clock, since no event has arrived yet.
  recorder_.Start(timing, fixedDelay, SteadyMs());
  // Cleared so that the first event of this recording sets the offset anew.
  clockOffset_.reset();
  recording_ = true;
  Enable(nameTab_, false);
  Enable(stepCommands_, false);
  Enable(delayCommands_, false);
  Enable(steps_list_, false);
  if (start_ != nullptr) start_->setVisible(false);
  if (stop_ != nullptr) stop_->setVisible(true);
}

void MacroEditorView::StopRecording() {
  recording_ = false;
  Enable(nameTab_, true);
  Enable(delayCommands_, true);
  Enable(steps_list_, true);
  // Step commands come back only when the recording produced steps.
  Enable(stepCommands_, steps_.Count() > 0);
  if (stop_ != nullptr) stop_->setVisible(false);
  if (start_ != nullptr) start_->setVisible(true);
}

bool MacroEditorView::OnKey(StepPlacement placement, uint32_t message, const KeyboardEventRecord& record,
                            uint64_t nowMs) {
  if (!recorder_.OnKey(placement, message, record, steps_, RecorderTime(nowMs))) return false;
  ShowSteps();
  return true;
}

bool MacroEditorView::OnMouse(StepPlacement placement, uint32_t message, const MouseEventRecord& record,
                              uint64_t nowMs) {
  // The stop button's screen rectangle goes along only while the button is visible.
  if (!recorder_.OnMouse(placement, message, record, steps_, RecorderTime(nowMs), StopButtonOnScreen())) return false;
  ShowSteps();
  return true;
}

int64_t MacroEditorView::SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

uint64_t MacroEditorView::RecorderTime(uint64_t eventMs) {
  // Events carry the display server's time; the start of a recording has
  // only the program's clock. The first event ties the two together, so the
  // step before it counts from the start and every later gap is the one the
  // server saw.
  const auto event = static_cast<int64_t>(eventMs);
  // For example, a first event at 5000 ms while the steady clock reads 120000 sets the offset to
  // 115000, and an event at 5250 then maps to 120250.
  if (!clockOffset_) clockOffset_ = SteadyMs() - event;
  return static_cast<uint64_t>(event + *clockOffset_);
}

std::optional<ScreenRect> MacroEditorView::StopButtonOnScreen() const {
  if (stop_ == nullptr || !stop_->isVisible()) return std::nullopt;
  const QPoint topLeft = stop_->mapToGlobal(QPoint(0, 0));
  // Measured in global screen coordinates, the same space as the recorded mouse events.
  return ScreenRect{topLeft.x(), topLeft.y(), stop_->width(), stop_->height()};
}

void MacroEditorView::SelectStep(int row) {
  steps_.Select(row);
  ShowSelection();
}

void MacroEditorView::ShowGrabNote(bool shown) {
  if (grabNote_ != nullptr) grabNote_->setVisible(shown);
}

void MacroEditorView::Retranslate() {
  if (steps_list_ == nullptr) return;
  for (QLabel* label : steps_list_->findChildren<QLabel*>()) UiLanguage::Current().Apply(label);
}

void MacroEditorView::TakeDelayEdits() {
  if (steps_list_ == nullptr) return;
  // Only rows present in both the widget list and steps_ are read, so a list out of step with the
  // model never indexes past steps_.
  const int rows = std::min(steps_list_->count(), steps_.Count());
  for (int row = 0; row < rows; ++row) {
    QWidget* widget = steps_list_->itemWidget(steps_list_->item(row));
    auto* edit = widget != nullptr ? widget->findChild<QLineEdit*>(QStringLiteral("macro_delay")) : nullptr;
    if (edit == nullptr) continue;
    // A delay the mouse cannot wait is held to what it can; the field shows it.
    std::string text = edit->text().toStdString();
    // The delay is passed through ShownMacroDelay and written back as a number; an empty field
    // stays empty.
    if (!text.empty()) text = std::to_string(ShownMacroDelay(text));
    if (text != edit->text().toStdString()) {
      ProgramChange quiet(edit);
      edit->setText(QString::fromStdString(text));
    }
    // Only a changed delay is written into steps_.
    if (text != steps_.Rows()[static_cast<size_t>(row)].delayText) steps_.SetDelayText(row, text);
  }
}

void MacroEditorView::ShowSteps() {
  if (steps_list_ == nullptr) return;
  ProgramChange quiet(steps_list_);
  steps_list_->clear();
  for (const MacroStepRow& row : steps_.Rows()) {
    auto* item = new QListWidgetItem(steps_list_);
    QWidget* widget = MakeRow(row, steps_list_);
    // Each row is 32 pixels high; its width follows the list.
    item->setSizeHint(QSize(0, 32));
    steps_list_->setItemWidget(item, widget);
    const auto labels = widget->findChildren<QLabel*>();
    QStringList words;
    for (const QLabel* label : labels) words << label->text();
    item->setData(Qt::AccessibleTextRole, words.join(QLatin1Char(' ')));
    // attach_ is optional; when set, it gets each new row widget.
    if (attach_) attach_(widget);
  }
  // During a recording the step commands stay as StartRecording left them.
  if (!recording_) Enable(stepCommands_, steps_.Count() > 0);
  ShowSelection();
}

void MacroEditorView::ShowSelection() {
  if (steps_list_ == nullptr) return;
  ProgramChange quiet(steps_list_);
  const int row = steps_.Selected();
  steps_list_->setCurrentRow(row);
  // The scroll is queued only when a step is selected.
  if (row >= 0) scrollTimer_.start(kScrollTimerMs);
}

void MacroEditorView::SetMacroCommandsEnabled(bool enabled) {
  Enable(actionLayout_, enabled);
  Enable(moveLayout_, enabled);
  for (QWidget* command : macroCommands_) Enable(command, enabled);
}

}  // namespace tr40::ui
