#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/editors/macro_file.h"
#include "core/editors/macro_steps.h"
#include "core/hook/input_records.h"

namespace tr40 {

// Language keys of the fixed-delay edit's corrections.
namespace macro_message {
inline constexpr std::string_view kFixedDelayTooLong = "message_text_38";   // above 65535
inline constexpr std::string_view kFixedDelayTooShort = "message_text_36";  // below 10
}  // namespace macro_message

// A rectangle in screen coordinates; the right and bottom edges lie outside.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool Contains(int x, int y) const;
};

// The fixed delay an edit's text asks for, held to 10..65535, and the
// message that tells of a correction (empty when none was needed).
struct FixedDelayCheck {
  int value = kDefaultFixedDelay;
  std::string_view message;
  bool operator==(const FixedDelayCheck&) const = default;
};

// Reads the number the text starts with (none reads as 0).
FixedDelayCheck CheckFixedDelay(std::string_view text);

// Turns the keyboard and mouse events grabbed while recording into steps of
// a MacroSteps list. Each placement has its own repeat-filter memory (last
// pressed key, last mouse message) for the recorder's whole life; starting
// a recording does not reset it.
class MacroRecorder {
 public:
  // A recording begins at `nowMs` (milliseconds of a steady clock).
  void Start(RecordTiming timing, int fixedDelay, uint64_t nowMs);
  RecordTiming Timing() const { return timing_; }
  int FixedDelay() const { return fixedDelay_; }

  // A keyboard message (key down, system key down: a press; anything else a
  // release). Returns true when a step was added or replaced.
  //
  // A press of the key already held is the keyboard's auto-repeat and is
  // dropped; keys outside KeyScanTable are dropped; with 60 rows or more
  // nothing changes; inserting before or after, or replacing, needs a
  // selected row. A new row's delay edit shows 10 ("Delay" "0"), or the
  // fixed delay in both with kConstantDelay, unless it is the first row;
  // the row before it takes the time since the last step (held to
  // 10..65535), the fixed delay, or 0, by the timing. Appending or
  // inserting after selects the new row; inserting before keeps the
  // selected row selected. Replacing keeps the row's "Action" and "Delay"
  // and changes no timing.
  bool OnKey(StepPlacement placement, uint32_t message, const KeyboardEventRecord& record, MacroSteps& steps,
             uint64_t nowMs);

  // A mouse button message, recorded as OnKey records keys. The wheel, moves
  // and unknown messages or extra buttons are dropped, as is the same
  // message twice in a row, and a left press or release inside `stopButton`
  // (the click that ends the recording).
  bool OnMouse(StepPlacement placement, uint32_t message, const MouseEventRecord& record, MacroSteps& steps,
               uint64_t nowMs, const std::optional<ScreenRect>& stopButton);

 private:
  struct PressedKey {
    uint32_t scanCode = 0;
    bool extended = false;
    bool operator==(const PressedKey&) const = default;
  };

  // Puts a built step at its place.
  bool Place(StepPlacement placement, MacroEvent event, MacroSteps& steps, uint64_t nowMs);
  // The delay of the row before a new one.
  int NextDelay(uint64_t nowMs);

  RecordTiming timing_ = RecordTiming::kRecordDelays;
  int fixedDelay_ = kDefaultFixedDelay;
  uint64_t lastEventMs_ = 0;
  std::array<PressedKey, 4> lastKey_{};         // by StepPlacement
  std::array<uint32_t, 4> lastMouseMessage_{};  // by StepPlacement
};

}  // namespace tr40
