#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/editors/macro_file.h"

namespace tr40 {

// How recorded steps are timed.
enum class RecordTiming { kRecordDelays = 1, kConstantDelay = 2, kIgnoreDelays = 3 };

// Where recorded steps go: appended, before the selected row, after it, or
// replacing its key.
enum class StepPlacement { kAppend, kInsertBefore, kInsertAfter, kReplaceSelected };

// One row of the step list: the stored step and what the row's delay edit
// shows. The edit's text goes into the step's "Delay" only when the list is
// saved.
struct MacroStepRow {
  MacroEvent event;
  std::string delayText;
  bool operator==(const MacroStepRow&) const = default;
};

// The selected macro's steps as the editor shows them, with the selected
// row (-1 for none). The window draws each row from its event
// (RenderMacroEvent) and its delay text; every change goes through here.
class MacroSteps {
 public:
  // Every event of the macro (no limit here); each delay edit shows the
  // stored delay held to 10..65535. Row 0 is selected when there is one.
  void Load(const std::vector<MacroEvent>& events);
  // No rows, nothing selected.
  void Clear();

  const std::vector<MacroStepRow>& Rows() const { return rows_; }
  int Count() const { return static_cast<int>(rows_.size()); }
  int Selected() const { return selected_; }
  // A row out of range selects nothing.
  void Select(int row);

  // The user typed into the delay edit of `row`; ignored for a row out of
  // range.
  void SetDelayText(int row, std::string text);

  // The steps to save: per row, an empty delay text becomes "0"; "Delay"
  // becomes the number the text starts with, written "%d" (no digits read
  // as 0, a number too long for an int is held at the largest int), and the
  // edit shows that number too. All rows, in order; the 60-step limit is
  // applied when the macro is written.
  std::vector<MacroEvent> EventsForSave();

  // Row operations; false when nothing changed (no selection, or the row is
  // already at that end). The moved row stays selected.
  bool MoveUp();
  bool MoveDown();
  bool MoveToTop();
  bool MoveToBottom();
  // Removes the selected row; false without a selection. The row that takes
  // its place is selected, or the new last row when the last one was
  // removed, or nothing when the list is now empty.
  bool DeleteSelected();
  void DeleteAll();

  // A mouse step from the context menu or the move buttons. `message` is a
  // button message (left, right or middle down/up), an extra-button message
  // with `parameter` 0 forward or 1 back, or the move message with
  // `parameter` 0 left, 1 right, 2 up, 3 down and `distance` (its low 8
  // bits) as the step's button. "Delay" is `fixedDelay` and the edit shows
  // it. The step goes after the selected row (after row 0 with no
  // selection, at 0 in an empty list), and then the last row is selected, so
  // that a click's release lands at the end of the list. False, and nothing
  // changed, for any other message or parameter or with 60 rows or more.
  bool InsertMouseAction(uint32_t message, int parameter, int distance, int fixedDelay);

  // ---- edits of a recording

  // Puts `row` at `at` (held to 0..Count()); the selected row stays
  // selected.
  void InsertRow(int at, MacroStepRow row);
  // "Delay" of `row` becomes `delay` and its edit shows it.
  void SetDelay(int row, int delay);
  // `row` takes another key or button: its "Action" and "Delay" stay.
  void SetKey(int row, int button, int type);

 private:
  bool Valid(int row) const { return row >= 0 && row < Count(); }
  // Moves the selected row to `to` and keeps it selected.
  bool MoveSelectedTo(int to);

  std::vector<MacroStepRow> rows_;
  int selected_ = -1;
};

}  // namespace tr40
