/*
 * Checks that MacroRecorder turns keyboard and mouse hook records into rows of a MacroSteps list.
 * The Key and Mouse helpers build a record from a few values and pass it to OnKey or OnMouse. Each
 * case first calls Start with a timing mode, a fixed delay and a start time, then feeds messages
 * and compares the rows, the selection or the delay texts. The tables cover several things: the
 * repeat filter, unknown keys, where a new step lands in a loaded list, a full list, measured
 * delays and the stop-button rectangle.
 */
#include "core/editors/macro_recorder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tr40 {
namespace {

using namespace input_message;

constexpr uint32_t kScanA = 0x1E;
constexpr uint32_t kScanB = 0x30;
constexpr uint32_t kScanRShift = 0x36;    // with the extended flag
// Has the same value as kScanB, so only the extended flag set through KeyInput tells the two
// lookups apart.
constexpr uint32_t kScanVolumeUp = 0x30;  // with the extended flag: no key of the table

// One key message to feed; extended becomes bit 0 of the record's flags in Key().
struct KeyInput {
  uint32_t message;
  uint32_t scanCode;
  bool extended = false;
};

// The part of a row that the sequence tests compare, leaving out the delay so timing never affects
// them; the defaulted == lets whole vectors be compared.
struct Recorded {
  bool down;
  int button;
  int type;
  bool operator==(const Recorded&) const = default;
};

// Copies the down flag, button and type of each row in list order.
std::vector<Recorded> Recording(const MacroSteps& steps) {
  std::vector<Recorded> out;
  for (const MacroStepRow& row : steps.Rows()) out.push_back({row.event.down, row.event.button, row.event.type});
  return out;
}

// Sets only scanCode and flags (1 when extended, else 0) and returns OnKey's result, which the
// tests read as whether a step was taken.
bool Key(MacroRecorder& recorder, MacroSteps& steps, KeyInput input, uint64_t nowMs = 0,
         StepPlacement placement = StepPlacement::kAppend) {
  KeyboardEventRecord record;
  record.scanCode = input.scanCode;
  record.flags = input.extended ? 1 : 0;
  return recorder.OnKey(placement, input.message, record, steps, nowMs);
}

// The extra button goes into the high 16 bits of mouseData, so 2 becomes 0x20000; time is always 0
// and placement always append.
bool Mouse(MacroRecorder& recorder, MacroSteps& steps, uint32_t message, uint32_t extraButton = 0, int x = 0, int y = 0,
           std::optional<ScreenRect> stop = std::nullopt) {
  MouseEventRecord record;
  record.x = x;
  record.y = y;
  record.mouseData = extraButton << 16;
  return recorder.OnMouse(StepPlacement::kAppend, message, record, steps, 0, stop);
}

// Steps of a loaded macro, told apart by their button.
MacroSteps Loaded(int count, int selected) {
  MacroSteps steps;
  std::vector<MacroEvent> events;
  // Every row is a press of type kKey with delay "100", so only the button, 100 + i, tells them
  // apart; Select afterwards may set -1 for no selection.
  for (int i = 0; i < count; ++i) events.push_back({true, 100 + i, macro_type::kKey, "100"});
  steps.Load(events);
  steps.Select(selected);
  return steps;
}

// Expects the leading number of the text, held to 10..65535: "120x" reads 120, no number at all
// counts as too short and gives 10, and even a value too large for any integer comes back as 65535
// with the too-long message.
TEST(MacroRecorderTest, FixedDelayHeldToRange) {
  const struct {
    const char* text;
    FixedDelayCheck check;
  } cases[] = {
      {"50", {50, ""}},
      {"10", {10, ""}},
      {"65535", {65535, ""}},
      {"120x", {120, ""}},
      {"9", {10, macro_message::kFixedDelayTooShort}},
      {"", {10, macro_message::kFixedDelayTooShort}},
      {"x5", {10, macro_message::kFixedDelayTooShort}},
      {"65536", {65535, macro_message::kFixedDelayTooLong}},
      {"99999999999999999999999", {65535, macro_message::kFixedDelayTooLong}},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckFixedDelay(c.text), c.check) << "'" << c.text << "'";
}

TEST(MacroRecorderTest, KeySequencesRecorded) {
  // Key A is expected to come out as button 0x04 with type 10.
  const Recorded aDown{true, 0x04, 10}, aUp{false, 0x04, 10}, bDown{true, 0x05, 10};
  const struct {
    const char* name;
    std::vector<KeyInput> inputs;
    std::vector<Recorded> steps;
  } cases[] = {
      {"held key repeats",
       {{kKeyDown, kScanA}, {kKeyDown, kScanA}, {kKeyDown, kScanA}, {kKeyUp, kScanA}},
       {aDown, aUp}},
      {"pressed twice",
       {{kKeyDown, kScanA}, {kKeyUp, kScanA}, {kKeyDown, kScanA}, {kKeyUp, kScanA}},
       {aDown, aUp, aDown, aUp}},
      {"modifier, extended",
       {{kKeyDown, kScanRShift, true}, {kKeyUp, kScanRShift, true}},
       {{true, 0x20, 9}, {false, 0x20, 9}}},
      {"system key messages", {{kSysKeyDown, 0x38}, {kSysKeyUp, 0x38}}, {{true, 0x04, 9}, {false, 0x04, 9}}},
      {"extended flag picks the key", {{kKeyDown, 0x1C, true}, {kKeyDown, 0x1C}}, {{true, 0x58, 10}, {true, 0x28, 10}}},
      {"unknown key", {{kKeyDown, kScanVolumeUp, true}, {kKeyUp, kScanVolumeUp, true}}, {}},
      {"scan code wider than a byte", {{kKeyDown, 0x100 + kScanA}}, {}},
      // The filter looks at every press before the key table: an unknown
      // key in between ends the repeat of A.
      {"unknown key between",
       {{kKeyDown, kScanA}, {kKeyDown, kScanVolumeUp, true}, {kKeyDown, kScanA}},
       {aDown, aDown}},
      // Only the release of the last pressed key ends its repeat.
      {"release of another key",
       {{kKeyDown, kScanA}, {kKeyDown, kScanB}, {kKeyUp, kScanA}, {kKeyDown, kScanB}},
       {aDown, bDown, aUp}},
  };
  // A fresh recorder and list per case keep one case's repeat memory from reaching the next, and
  // kIgnoreDelays leaves only order and kind to compare.
  for (const auto& c : cases) {
    MacroRecorder recorder;
    MacroSteps steps;
    recorder.Start(RecordTiming::kIgnoreDelays, 50, 0);
    for (const KeyInput& input : c.inputs) Key(recorder, steps, input);
    EXPECT_EQ(Recording(steps), c.steps) << c.name;
  }
}

// The repeat memory is kept for each placement apart and is not cleared by Start.
TEST(MacroRecorderTest, RepeatMemoryPerPlacementOutlivesRecording) {
  MacroRecorder recorder;
  MacroSteps steps;
  recorder.Start(RecordTiming::kIgnoreDelays, 50, 0);
  EXPECT_TRUE(Key(recorder, steps, {kKeyDown, kScanA}));
  // Taken although A is already held, because the kInsertAfter placement has not seen A yet.
  EXPECT_TRUE(Key(recorder, steps, {kKeyDown, kScanA}, 0, StepPlacement::kInsertAfter));
  recorder.Start(RecordTiming::kIgnoreDelays, 50, 0);
  // After a new Start the append placement still remembers A as held, so this press is dropped and
  // only two rows exist.
  EXPECT_FALSE(Key(recorder, steps, {kKeyDown, kScanA}));
  EXPECT_EQ(steps.Count(), 2);
}

// With the list at kMaxMacroEvents rows, every placement must refuse the press and leave the rows
// and selection 3 as they were.
TEST(MacroRecorderTest, FullListTakesNothingButFeedsTheFilter) {
  for (StepPlacement placement : {StepPlacement::kAppend, StepPlacement::kInsertBefore, StepPlacement::kInsertAfter,
                                  StepPlacement::kReplaceSelected}) {
    MacroRecorder recorder;
    MacroSteps steps = Loaded(kMaxMacroEvents, 3);
    const MacroSteps before = steps;
    recorder.Start(RecordTiming::kRecordDelays, 50, 0);
    EXPECT_FALSE(Key(recorder, steps, {kKeyDown, kScanA}, 500, placement));
    EXPECT_EQ(steps.Rows(), before.Rows());
    EXPECT_EQ(steps.Selected(), 3);

    // The dropped press still counts as the key held.
    steps.Select(0);
    ASSERT_TRUE(steps.DeleteSelected());
    // There is room now, so this false comes from the repeat filter and not from the limit; the
    // release that follows is taken.
    EXPECT_FALSE(Key(recorder, steps, {kKeyDown, kScanA}, 600, placement));
    EXPECT_TRUE(Key(recorder, steps, {kKeyUp, kScanA}, 700, placement));
  }
}

TEST(MacroRecorderTest, RecordedDelaysMeasuredAndHeld) {
  MacroRecorder recorder;
  MacroSteps steps;
  // The start time 1000 is on the same clock as the nowMs of each event.
  recorder.Start(RecordTiming::kRecordDelays, 50, 1000);
  // Each event gives the row before it the time since the one before.
  const uint64_t times[] = {1500, 1503, 1513, 1524, 1624, 71624, 71624 + 65535};
  for (size_t i = 0; i < std::size(times); ++i) {
    ASSERT_TRUE(Key(recorder, steps, {i % 2 == 0 ? kKeyDown : kKeyUp, kScanA}, times[i]));
  }
  std::vector<std::string> delays, shown;
  for (const MacroStepRow& row : steps.Rows()) {
    delays.push_back(row.event.delay);
    shown.push_back(row.delayText);
  }
  EXPECT_EQ(delays, (std::vector<std::string>{"10", "10", "11", "100", "65535", "65535", "0"}));
  // Only the shown text holds the stored "0" of the last row to 10.
  EXPECT_EQ(shown, (std::vector<std::string>{"10", "10", "11", "100", "65535", "65535", "10"}));
}

// Traced for kRecordDelays: the press at 100 starts row 0 at "0", the release at 130 sets row 0 to
// 30 and the press at 1130 sets row 1 to 1000. Under kConstantDelay every row ends at the fixed
// 50. EventsForSave takes the shown text, so a trailing stored "0" saves as "10".
TEST(MacroRecorderTest, TimingOfNewRows) {
  const struct {
    RecordTiming timing;
    std::vector<MacroStepRow> rows;  // key A pressed, released, pressed into an empty list
    std::vector<std::string> saved;
  } cases[] = {
      {RecordTiming::kRecordDelays,
       {{{true, 4, 10, "30"}, "30"}, {{false, 4, 10, "1000"}, "1000"}, {{true, 4, 10, "0"}, "10"}},
       {"30", "1000", "10"}},
      {RecordTiming::kConstantDelay,
       {{{true, 4, 10, "50"}, "50"}, {{false, 4, 10, "50"}, "50"}, {{true, 4, 10, "50"}, "50"}},
       {"50", "50", "50"}},
      {RecordTiming::kIgnoreDelays,
       {{{true, 4, 10, "0"}, "0"}, {{false, 4, 10, "0"}, "0"}, {{true, 4, 10, "0"}, "10"}},
       {"0", "0", "10"}},
  };
  for (const auto& c : cases) {
    MacroRecorder recorder;
    MacroSteps steps;
    recorder.Start(c.timing, 50, 0);
    ASSERT_TRUE(Key(recorder, steps, {kKeyDown, kScanA}, 100));
    // The first row of the list shows 10 whatever the timing.
    EXPECT_EQ(steps.Rows(), (std::vector<MacroStepRow>{{{true, 4, 10, "0"}, "10"}}));
    ASSERT_TRUE(Key(recorder, steps, {kKeyUp, kScanA}, 130));
    ASSERT_TRUE(Key(recorder, steps, {kKeyDown, kScanA}, 1130));
    EXPECT_EQ(steps.Rows(), c.rows) << static_cast<int>(c.timing);
    std::vector<std::string> saved;
    for (const MacroEvent& event : steps.EventsForSave()) saved.push_back(event.delay);
    EXPECT_EQ(saved, c.saved) << static_cast<int>(c.timing);
  }
}

// Three loaded rows with kConstantDelay 50. A step placed after another row sets that row's delay
// to 50. A step put at row 0 gets "0", shown as 10.
TEST(MacroRecorderTest, Placements) {
  using P = StepPlacement;
  const MacroEvent x0{true, 100, 10, "100"}, x1{true, 101, 10, "100"}, x2{true, 102, 10, "100"};
  const MacroEvent aDown{true, 4, 10, "50"}, aUp{false, 4, 10, "50"};
  const struct {
    const char* name;
    P placement;
    int selected;
    std::vector<KeyInput> inputs;
    std::vector<MacroStepRow> rows;
    int selectedAfter;
  } cases[] = {
      {"append",
       P::kAppend,
       1,
       {{kKeyDown, kScanA}},
       {{x0, "100"}, {x1, "100"}, {{true, 102, 10, "50"}, "50"}, {aDown, "50"}},
       3},
      {"append, nothing selected",
       P::kAppend,
       -1,
       {{kKeyDown, kScanA}},
       {{x0, "100"}, {x1, "100"}, {{true, 102, 10, "50"}, "50"}, {aDown, "50"}},
       3},
      {"after",
       P::kInsertAfter,
       1,
       {{kKeyDown, kScanA}, {kKeyUp, kScanA}},
       {{x0, "100"}, {{true, 101, 10, "50"}, "50"}, {{true, 4, 10, "50"}, "50"}, {aUp, "50"}, {x2, "100"}},
       3},
      {"before",
       P::kInsertBefore,
       1,
       {{kKeyDown, kScanA}, {kKeyUp, kScanA}},
       {{{true, 100, 10, "50"}, "50"}, {{true, 4, 10, "50"}, "50"}, {aUp, "50"}, {x1, "100"}, {x2, "100"}},
       3},
      {"before row 0",
       P::kInsertBefore,
       0,
       {{kKeyDown, kScanA}},
       {{{true, 4, 10, "0"}, "10"}, {x0, "100"}, {x1, "100"}, {x2, "100"}},
       1},
      {"replace with a release",
       P::kReplaceSelected,
       1,
       {{kKeyUp, kScanRShift, true}},
       {{x0, "100"}, {{true, 0x20, 9, "100"}, "100"}, {x2, "100"}},
       1},
      {"before, nothing selected",
       P::kInsertBefore,
       -1,
       {{kKeyDown, kScanA}},
       {{x0, "100"}, {x1, "100"}, {x2, "100"}},
       -1},
      {"after, nothing selected",
       P::kInsertAfter,
       -1,
       {{kKeyDown, kScanA}},
       {{x0, "100"}, {x1, "100"}, {x2, "100"}},
       -1},
      {"replace, nothing selected",
       P::kReplaceSelected,
       -1,
       {{kKeyDown, kScanA}},
       {{x0, "100"}, {x1, "100"}, {x2, "100"}},
       -1},
  };
  for (const auto& c : cases) {
    MacroRecorder recorder;
    MacroSteps steps = Loaded(3, c.selected);
    recorder.Start(RecordTiming::kConstantDelay, 50, 0);
    // The return values are not checked; only the rows and selection afterwards carry the result.
    for (const KeyInput& input : c.inputs) Key(recorder, steps, input, 0, c.placement);
    EXPECT_EQ(steps.Rows(), c.rows) << c.name;
    EXPECT_EQ(steps.Selected(), c.selectedAfter) << c.name;
  }
}

// A replace at 5000 sets no delay and does not move the reference time.
TEST(MacroRecorderTest, ReplaceComputesNoDelay) {
  MacroRecorder recorder;
  MacroSteps steps = Loaded(1, 0);
  recorder.Start(RecordTiming::kRecordDelays, 50, 0);
  ASSERT_TRUE(Key(recorder, steps, {kKeyDown, kScanA}, 5000, StepPlacement::kReplaceSelected));
  // The time since the start still counts for the next recorded step.
  ASSERT_TRUE(Key(recorder, steps, {kKeyDown, kScanB}, 7000));
  // The append at 7000 gives row 0, now key A, the whole 7000 since the start time 0.
  EXPECT_EQ(steps.Rows()[0], (MacroStepRow{{true, 4, 10, "7000"}, "7000"}));
}

// Left, right and middle map to buttons 1, 2 and 4 of type 1. An extra button in the high word
// maps 1 to 0x08 and 2 to 0x10. High word 0 or 3, wheel and move record nothing.
TEST(MacroRecorderTest, MouseMessagesRecorded) {
  const struct {
    uint32_t message;
    uint32_t extraButton;
    std::optional<Recorded> step;
  } cases[] = {
      {kLeftDown, 0, Recorded{true, 0x01, 1}},
      {kLeftUp, 0, Recorded{false, 0x01, 1}},
      {kRightDown, 0, Recorded{true, 0x02, 1}},
      {kRightUp, 0, Recorded{false, 0x02, 1}},
      {kMiddleDown, 0, Recorded{true, 0x04, 1}},
      {kMiddleUp, 0, Recorded{false, 0x04, 1}},
      {kExtraDown, 2, Recorded{true, 0x10, 1}},
      {kExtraUp, 2, Recorded{false, 0x10, 1}},
      {kExtraDown, 1, Recorded{true, 0x08, 1}},
      {kExtraUp, 1, Recorded{false, 0x08, 1}},
      {kExtraDown, 0, std::nullopt},
      {kExtraUp, 3, std::nullopt},
      {kWheel, 0, std::nullopt},
      {kMouseMove, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    MacroRecorder recorder;
    MacroSteps steps;
    recorder.Start(RecordTiming::kIgnoreDelays, 50, 0);
    // OnMouse's result must match whether a row was expected.
    EXPECT_EQ(Mouse(recorder, steps, c.message, c.extraButton), c.step.has_value()) << std::hex << c.message;
    EXPECT_EQ(Recording(steps), c.step ? std::vector<Recorded>{*c.step} : std::vector<Recorded>{})
        << std::hex << c.message;
  }
}

// With the rectangle {100, 200, 40, 20}, points from 100..139 by 200..219 count as on it, while x
// 140 or y 220 does not; only left clicks on it are dropped. A wheel message leaves the repeat
// memory alone, so the second left press is still a repeat.
TEST(MacroRecorderTest, MouseRepeatAndStopButtonFilters) {
  const ScreenRect stop{100, 200, 40, 20};
  struct Click {
    uint32_t message;
    int x, y;
  };
  const Recorded leftDown{true, 1, 1}, leftUp{false, 1, 1}, rightDown{true, 2, 1}, rightUp{false, 2, 1};
  const struct {
    const char* name;
    std::vector<Click> clicks;
    std::vector<Recorded> steps;
  } cases[] = {
      {"left click on stop", {{kLeftDown, 100, 200}, {kLeftUp, 139, 219}}, {}},
      {"right click on stop", {{kRightDown, 120, 210}, {kRightUp, 120, 210}}, {rightDown, rightUp}},
      {"left click beside stop", {{kLeftDown, 140, 210}, {kLeftUp, 120, 220}}, {leftDown, leftUp}},
      {"second press", {{kLeftDown, 0, 0}, {kLeftDown, 0, 0}, {kLeftUp, 0, 0}, {kLeftUp, 0, 0}}, {leftDown, leftUp}},
      // The repeat filter comes first: a press dropped on the stop button
      // still counts as the last message.
      {"press on stop, then beside", {{kLeftDown, 110, 210}, {kLeftDown, 0, 0}, {kLeftUp, 0, 0}}, {leftUp}},
      {"wheel between", {{kLeftDown, 0, 0}, {kWheel, 0, 0}, {kLeftDown, 0, 0}}, {leftDown}},
  };
  for (const auto& c : cases) {
    MacroRecorder recorder;
    MacroSteps steps;
    recorder.Start(RecordTiming::kIgnoreDelays, 50, 0);
    // Each click is appended with no extra button at time 0, and the same stop rectangle is passed
    // every time.
    for (const Click& click : c.clicks) Mouse(recorder, steps, click.message, 0, click.x, click.y, stop);
    EXPECT_EQ(Recording(steps), c.steps) << c.name;
  }
}

}  // namespace
}  // namespace tr40
