#include "core/editors/macro_recorder.h"

#include <string>
#include <utility>

#include "core/editors/key_tables_keycodes.h"
#include "core/editors/macro_render.h"

namespace tr40 {
namespace {

size_t Slot(StepPlacement placement) { return static_cast<size_t>(placement); }

bool IsPress(uint32_t message) { return message == input_message::kKeyDown || message == input_message::kSysKeyDown; }

// The mouse table row a grabbed message names: a plain button by its
// message, an extra button by the number in the mouse data's high word.
const MouseEventRow* FindMouseRow(uint32_t message, uint32_t mouseData) {
  const std::span<const MouseEventRow> table = MouseEventTable();
  for (const MouseEventRow& row : table.first(kMouseMessageRows)) {
    if (row.message == message) return &row;
  }
  if (message != input_message::kExtraDown && message != input_message::kExtraUp) return nullptr;
  size_t row = kFirstExtraButtonRow;
  switch (mouseData >> 16) {
    case kExtraButtonForward:
      break;
    case kExtraButtonBack:
      row += 2;
      break;
    default:
      return nullptr;
  }
  if (message == input_message::kExtraUp) ++row;
  return &table[row];
}

}  // namespace

bool ScreenRect::Contains(int x, int y) const {
  return x >= left && y >= top && int64_t{x} < int64_t{left} + width && int64_t{y} < int64_t{top} + height;
}

FixedDelayCheck CheckFixedDelay(std::string_view text) {
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > kMaxDelay) break;  // already too long; the rest cannot bring it back
  }
  if (value > kMaxDelay) return {kMaxDelay, macro_message::kFixedDelayTooLong};
  if (value < kMinFixedDelay) return {kMinFixedDelay, macro_message::kFixedDelayTooShort};
  return {static_cast<int>(value), {}};
}

void MacroRecorder::Start(RecordTiming timing, int fixedDelay, uint64_t nowMs) {
  timing_ = timing;
  fixedDelay_ = fixedDelay;
  lastEventMs_ = nowMs;
}

bool MacroRecorder::OnKey(StepPlacement placement, uint32_t message, const KeyboardEventRecord& record,
                          MacroSteps& steps, uint64_t nowMs) {
  const bool pressed = IsPress(message);
  const PressedKey key{record.scanCode, (record.flags & 1) != 0};

  PressedKey& last = lastKey_[Slot(placement)];
  if (pressed) {
    if (key == last) return false;  // a press of the key already held is the keyboard's auto-repeat
    last = key;
  } else if (key == last) {
    last = {};
  }

  if (key.scanCode > 0xFF) return false;
  const std::optional<size_t> found = FindScannedKey(static_cast<uint8_t>(key.scanCode), key.extended);
  if (!found) return false;
  const KeyFunction function = KeyScanTable()[*found].function;
  MacroEvent event;
  event.down = pressed;
  if (function.param2 != 0) {
    event.button = function.param2;
    event.type = macro_type::kKey;
  } else {
    event.button = function.param1;
    event.type = macro_type::kModifier;
  }
  return Place(placement, std::move(event), steps, nowMs);
}

bool MacroRecorder::OnMouse(StepPlacement placement, uint32_t message, const MouseEventRecord& record,
                            MacroSteps& steps, uint64_t nowMs, const std::optional<ScreenRect>& stopButton) {
  const MouseEventRow* row = FindMouseRow(message, record.mouseData);
  if (row == nullptr) return false;

  uint32_t& last = lastMouseMessage_[Slot(placement)];
  if (message == last) return false;  // a second press without a release, or two releases
  last = message;

  if ((message == input_message::kLeftDown || message == input_message::kLeftUp) && stopButton &&
      stopButton->Contains(record.x, record.y)) {
    return false;  // the click that ends the recording
  }

  return Place(placement, {(row->typeByte & 0x80) != 0, row->button, row->typeByte & 0x7F, {}}, steps, nowMs);
}

int MacroRecorder::NextDelay(uint64_t nowMs) {
  switch (timing_) {
    case RecordTiming::kRecordDelays: {
      // Signed, so that a clock that went back reads as the shortest delay.
      const int64_t elapsed = static_cast<int64_t>(nowMs - lastEventMs_);
      lastEventMs_ = nowMs;
      if (elapsed >= kMaxDelay) return kMaxDelay;
      if (elapsed <= kMinShownDelay) return kMinShownDelay;
      return static_cast<int>(elapsed);
    }
    case RecordTiming::kConstantDelay:
      return fixedDelay_;
    case RecordTiming::kIgnoreDelays:
      break;
  }
  return 0;
}

bool MacroRecorder::Place(StepPlacement placement, MacroEvent event, MacroSteps& steps, uint64_t nowMs) {
  if (steps.Count() >= kMaxMacroEvents) return false;
  const int selected = steps.Selected();
  int at = 0;
  switch (placement) {
    case StepPlacement::kAppend:
      at = steps.Count();
      break;
    case StepPlacement::kInsertBefore:
      if (selected < 0) return false;
      at = selected;
      break;
    case StepPlacement::kInsertAfter:
      if (selected < 0) return false;
      at = selected + 1;
      break;
    case StepPlacement::kReplaceSelected:
      if (selected < 0) return false;
      steps.SetKey(selected, event.button, event.type);
      return true;
  }

  const int delay = NextDelay(nowMs);
  const bool first = at == 0;
  // The new row's placeholder until the next step gives it its delay.
  const bool constant = !first && timing_ == RecordTiming::kConstantDelay;
  std::string shown = constant ? std::to_string(fixedDelay_) : std::string("10");
  event.delay = constant ? shown : std::string("0");
  steps.InsertRow(at, MacroStepRow{std::move(event), std::move(shown)});
  if (!first) steps.SetDelay(at - 1, delay);
  // Inserting before keeps the selected row selected (it moved down by one),
  // so that further steps go in front of it too.
  if (placement != StepPlacement::kInsertBefore) steps.Select(at);
  return true;
}

}  // namespace tr40
