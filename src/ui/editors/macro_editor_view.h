#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/language.h"
#include "core/editors/macro_list.h"
#include "core/editors/macro_recorder.h"
#include "core/editors/macro_steps.h"
#include "core/hook/input_records.h"

class QAbstractButton;
class QLineEdit;
class QListWidget;
class QWidget;

namespace tr40::ui {

class ControlTree;

// The macro editor of a device page: the macro list on the left, the steps
// of the selected macro on the right, the recorder's buttons and the
// mouse-move inserts. The files are MacroList's, the steps MacroSteps', the
// recording rules MacroRecorder's; this view shows them and reads the
// user's edits back. Every edit of the steps is saved at once by the window.
class MacroEditorView : public QObject {
  Q_OBJECT
 public:
  explicit MacroEditorView(ControlTree& controls, QObject* parent = nullptr);
  ~MacroEditorView() override;
  bool Present() const { return panel_ != nullptr; }

  // Step rows are made at run time; this connects each new one to the
  // window's notifications.
  void SetRowAttacher(std::function<void(QWidget*)> attach) { attach_ = std::move(attach); }

  void SetMacroFolder(const std::filesystem::path& folder);
  void LoadMacroList();
  std::vector<std::string> MacroNames() const { return list_ ? list_->Names() : std::vector<std::string>{}; }
  int SelectedMacro() const;
  // Whether the step list shows the chosen macro's steps as read from its
  // file (and edited since): only then may they be saved or recorded into.
  bool StepsShown() const;
  const MacroSteps& Steps() const { return steps_; }

  // Shows the selected macro as stored (drops an edit in progress).
  void SelectMacro();
  // Chooses a row of the macro list and shows that macro.
  void ChooseMacro(int row);
  MacroResult AddMacro(MessageSink& messages);
  // Renames the selected macro to the name field's text; on a refusal the
  // field shows the current name again.
  MacroResult RenameMacro();
  MacroResult DeleteMacro(const DeviceProfiles& profiles, const std::vector<KeyAssignment>& activeKeys,
                          MessageSink& messages);
  MacroResult ImportMacro(const std::filesystem::path& source, MessageSink& messages);
  MacroResult ExportMacro(const std::filesystem::path& destination) const;
  // Writes the selected macro with the delays as their edits show them.
  MacroResult SaveMacro(MessageSink& messages);

  // Row commands of the step list; false when nothing changed.
  bool MoveUp();
  bool MoveDown();
  bool MoveToTop();
  bool MoveToBottom();
  bool DeleteStep();
  bool DeleteAllSteps();
  // message and parameter as the context menu and the move buttons give them.
  bool InsertMouseAction(uint32_t message, int parameter);

  // Recording: the fixed delay is checked first (a refusal is told through
  // `messages` and the field corrected).
  void StartRecording(RecordTiming timing, MessageSink& messages);
  void StopRecording();
  bool Recording() const { return recording_; }
  // The steps are as many as a macro holds: the recording has nothing left to add.
  bool Full() const { return steps_.Count() >= kMaxMacroEvents; }
  bool FixedDelayChosen() const;
  // The recorder's receivers; `nowMs` is the event's time (the display
  // server's clock).
  bool OnKey(StepPlacement placement, uint32_t message, const KeyboardEventRecord& record, uint64_t nowMs);
  bool OnMouse(StepPlacement placement, uint32_t message, const MouseEventRecord& record, uint64_t nowMs);
  // The step list's row the user picked in the list.
  void SelectStep(int row);
  // The one line that says the recorder sees only this window's input.
  void ShowGrabNote(bool shown);

  // The step rows' texts in the current language.
  void Retranslate();

 private:
  void ShowSteps();
  void ShowSelection();
  void SetStepCommandsEnabled(bool enabled);
  void SetMacroCommandsEnabled(bool enabled);
  void TakeDelayEdits();
  int MoveDistance(int parameter) const;
  std::optional<ScreenRect> StopButtonOnScreen() const;
  static int64_t SteadyMs();
  // An event's time on the clock the recording started by.
  uint64_t RecorderTime(uint64_t eventMs);

  QPointer<QWidget> panel_;
  QListWidget* names_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QListWidget* steps_list_ = nullptr;
  QWidget* nameTab_ = nullptr;
  QWidget* actionLayout_ = nullptr;
  QWidget* stepCommands_ = nullptr;
  QWidget* delayCommands_ = nullptr;
  QWidget* moveLayout_ = nullptr;
  QAbstractButton* start_ = nullptr;
  QAbstractButton* stop_ = nullptr;
  QAbstractButton* fixedDelayCheck_ = nullptr;
  QLineEdit* fixedDelay_ = nullptr;
  std::vector<QWidget*> macroCommands_;
  std::vector<QLineEdit*> moveEdits_;
  QWidget* grabNote_ = nullptr;
  QTimer scrollTimer_;  // brings the selected step into view after a change

  std::unique_ptr<MacroList> list_;
  MacroSteps steps_;
  MacroRecorder recorder_;
  std::string shownGuid_;  // the macro whose steps the step list holds
  bool recording_ = false;
  std::optional<int64_t> clockOffset_;  // program clock - event clock, from the first event
  std::function<void(QWidget*)> attach_;
};

}  // namespace tr40::ui
