/*
 * Keeps the editor's step rows and the selected index together, so each insertion, deletion and
 * move updates selected_ along with rows_. Each row pairs the stored event with the delay edit's
 * text. The two can differ until EventsForSave writes the text's number back into both. Mouse
 * inserts build their event from MouseEventTable, the same rows the renderer reads, while a
 * recording goes through InsertRow, SetDelay and SetKey.
 */
#include "core/editors/macro_steps.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "core/editors/macro_render.h"
#include "core/hook/input_records.h"

namespace tr40 {
namespace {

// The number a delay edit's text starts with; 0 without digits.
int LeadingNumber(std::string_view text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Each step is held at INT_MAX, and INT_MAX times 10 still fits in int64_t, so no digit can
    // overflow the value.
    value = std::min<int64_t>(value * 10 + (c - '0'), INT_MAX);
  }
  return static_cast<int>(value);
}

// The step a mouse insert makes, before its delay is set.
std::optional<MacroEvent> MouseActionEvent(uint32_t message, int parameter, int distance) {
  const std::span<const MouseEventRow> table = MouseEventTable();
  const MouseEventRow* row = nullptr;
  int button = 0;
  if (message == input_message::kMouseMove) {
    // Only 0..3 name a move row (left, right, up, down).
    if (parameter < 0 || parameter >= static_cast<int>(kMouseMoveRows)) return std::nullopt;
    row = &table[kFirstMouseMoveRow + static_cast<size_t>(parameter)];
    // Only the low byte is kept: a distance of 300 is stored as 44.
    button = distance & 0xFF;
  } else if (message == input_message::kExtraDown || message == input_message::kExtraUp) {
    if (parameter != 0 && parameter != 1) return std::nullopt;  // 0 forward, 1 back
    // Two rows per extra button, down then up. For example, parameter 1 with the up message gives
    // row 6 + 2 + 1 = 9, the back button's release.
    row = &table[kFirstExtraButtonRow + 2 * static_cast<size_t>(parameter) +
                 (message == input_message::kExtraUp ? 1 : 0)];
    button = row->button;
  } else {
    for (const MouseEventRow& candidate : table.first(kMouseMessageRows)) {
      if (candidate.message == message) {
        row = &candidate;
        break;
      }
    }
    if (row == nullptr) return std::nullopt;
    button = row->button;
  }
  return MacroEvent{(row->typeByte & 0x80) != 0, button, row->typeByte & 0x7F, {}};
}

}  // namespace

void MacroSteps::Load(const std::vector<MacroEvent>& events) {
  rows_.clear();
  rows_.reserve(events.size());
  for (const MacroEvent& event : events) {
    // The edit shows the held value, but the event keeps its stored "Delay" text until the next
    // save.
    rows_.push_back({event, std::to_string(ShownMacroDelay(event.delay))});
  }
  selected_ = rows_.empty() ? -1 : 0;
}

void MacroSteps::Clear() {
  rows_.clear();
  selected_ = -1;
}

void MacroSteps::Select(int row) { selected_ = Valid(row) ? row : -1; }

void MacroSteps::SetDelayText(int row, std::string text) {
  if (Valid(row)) rows_[static_cast<size_t>(row)].delayText = std::move(text);
}

std::vector<MacroEvent> MacroSteps::EventsForSave() {
  std::vector<MacroEvent> events;
  events.reserve(rows_.size());
  for (MacroStepRow& row : rows_) {
    // For example, "" gives "0", "12ab" gives "12" and "x" gives "0". The row's text is rewritten
    // too, so the edit shows what is stored.
    const std::string delay = std::to_string(LeadingNumber(row.delayText.empty() ? "0" : row.delayText));
    row.event.delay = delay;
    row.delayText = delay;
    events.push_back(row.event);
  }
  return events;
}

bool MacroSteps::MoveSelectedTo(int to) {
  if (!Valid(selected_) || to == selected_) return false;
  const auto from = rows_.begin() + selected_;
  const auto target = rows_.begin() + to;
  if (to < selected_) {
    // Moving up: with row 3 selected and `to` 1, rows 1..3 rotate, so row 3 lands at 1 and rows 1
    // and 2 move down by one. Moving down rotates the other way.
    std::rotate(target, from, from + 1);
  } else {
    std::rotate(from, from + 1, target + 1);
  }
  selected_ = to;
  return true;
}

bool MacroSteps::MoveUp() { return selected_ > 0 && MoveSelectedTo(selected_ - 1); }
bool MacroSteps::MoveDown() { return Valid(selected_ + 1) && MoveSelectedTo(selected_ + 1); }
bool MacroSteps::MoveToTop() { return MoveSelectedTo(0); }
bool MacroSteps::MoveToBottom() { return MoveSelectedTo(Count() - 1); }

bool MacroSteps::DeleteSelected() {
  if (!Valid(selected_)) return false;
  rows_.erase(rows_.begin() + selected_);
  // After the last row is erased, the old index equals the new Count. The min brings it to the new
  // last row, or to -1 when the list is now empty.
  selected_ = std::min(selected_, Count() - 1);
  return true;
}

void MacroSteps::DeleteAll() { Clear(); }

bool MacroSteps::InsertMouseAction(uint32_t message, int parameter, int distance, int fixedDelay) {
  std::optional<MacroEvent> event = MouseActionEvent(message, parameter, distance);
  if (!event || Count() >= kMaxMacroEvents) return false;
  event->delay = std::to_string(fixedDelay);
  // For example, with three rows and row 0 selected the step goes in at 1. With no selection it
  // also goes in at 1.
  const int at = rows_.empty() ? 0 : (selected_ >= 0 ? selected_ : 0) + 1;
  // Cleared first so that InsertRow does not shift the selection; afterwards the last row is
  // selected, whatever `at` was.
  selected_ = -1;
  InsertRow(at, {*event, event->delay});
  selected_ = Count() - 1;
  return true;
}

void MacroSteps::InsertRow(int at, MacroStepRow row) {
  at = std::clamp(at, 0, Count());
  rows_.insert(rows_.begin() + at, std::move(row));
  // A selected row at or after `at` has moved down by one, so the index follows it.
  if (selected_ >= at) ++selected_;
}

void MacroSteps::SetDelay(int row, int delay) {
  if (!Valid(row)) return;
  MacroStepRow& target = rows_[static_cast<size_t>(row)];
  target.event.delay = std::to_string(delay);
  target.delayText = target.event.delay;
}

void MacroSteps::SetKey(int row, int button, int type) {
  if (!Valid(row)) return;
  MacroEvent& event = rows_[static_cast<size_t>(row)].event;
  event.button = button;
  event.type = type;
}

}  // namespace tr40
