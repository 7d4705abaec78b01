/*
 * Checks MacroSteps, the editable list of macro rows, where each row holds an event and the delay
 * text shown for it, plus one selected index or -1. The lists come from Loaded, whose rows are
 * told apart by their button id. Against them the tests run Load, SetDelayText, EventsForSave, the
 * move and delete operations and InsertMouseAction.
 */
#include "core/editors/macro_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hook/input_records.h"

namespace tr40 {
namespace {

using namespace input_message;

// Key-A presses whose button tells the rows apart.
MacroEvent Step(int id, std::string delay = "100") { return {true, id, macro_type::kKey, std::move(delay)}; }

std::vector<int> Ids(const MacroSteps& steps) {
  std::vector<int> ids;
  for (const MacroStepRow& row : steps.Rows()) ids.push_back(row.event.button);
  return ids;
}

// Buttons run 0..count-1, each with delay "100"; Select(-1) leaves nothing selected.
MacroSteps Loaded(int count, int selected) {
  MacroSteps steps;
  std::vector<MacroEvent> events;
  for (int i = 0; i < count; ++i) events.push_back(Step(i));
  steps.Load(events);
  steps.Select(selected);
  return steps;
}

// Load keeps each stored delay but shows it held to 10..65535, so "70000" shows 65535 and "" shows
// 10. It selects row 0, or -1 for an empty list. Selecting 4 in a four-row list gives -1.
TEST(MacroStepsTest, LoadShowsDelaysHeldToRangeAndSelectsFirstRow) {
  MacroSteps steps;
  steps.Load({Step(1, "0"), Step(2, "50"), Step(3, "70000"), Step(4, "")});
  EXPECT_EQ(steps.Rows(),
            (std::vector<MacroStepRow>{
                {Step(1, "0"), "10"}, {Step(2, "50"), "50"}, {Step(3, "70000"), "65535"}, {Step(4, ""), "10"}}));
  EXPECT_EQ(steps.Selected(), 0);

  steps.Select(4);
  EXPECT_EQ(steps.Selected(), -1);

  std::vector<MacroEvent> many(75, Step(1));  // no limit when showing
  steps.Load(many);
  EXPECT_EQ(steps.Count(), 75);

  steps.Load({});
  EXPECT_EQ(steps.Selected(), -1);
}

// SetDelayText rewrites both stored and shown text as the decimal form of the leading number:
// "007" becomes 7, "12ab" 12 and "" 0. Too large a value is held to 2147483647, and no 65535 limit
// applies here; row 0 keeps "100".
TEST(MacroStepsTest, SaveTakesEachEditsLeadingNumber) {
  const struct {
    const char* text;
    const char* saved;
  } cases[] = {
      {"", "0"},
      {"0", "0"},
      {"007", "7"},
      {"120", "120"},
      {"999999", "999999"},
      {"12ab", "12"},
      {"99999999999", "2147483647"},
  };
  for (const auto& c : cases) {
    MacroSteps steps = Loaded(2, 0);
    steps.SetDelayText(1, c.text);
    const std::vector<MacroEvent> events = steps.EventsForSave();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].delay, "100");
    EXPECT_EQ(events[1], Step(1, c.saved)) << "'" << c.text << "'";
    EXPECT_EQ(steps.Rows()[1], (MacroStepRow{Step(1, c.saved), c.saved})) << "'" << c.text << "'";
  }
}

// The stored "0" shows as 10, and the save takes the shown text.
TEST(MacroStepsTest, StoredZeroDelayIsSavedAsShown) {
  MacroSteps steps;
  steps.Load({Step(1, "0")});
  EXPECT_EQ(steps.EventsForSave(), std::vector<MacroEvent>{Step(1, "10")});
}

// A move keeps the selection on the moved row and returns false at the list's edge. A delete
// selects the row that took the deleted row's place, or the new last row. With -1 selected nothing
// changes.
TEST(MacroStepsTest, RowOperations) {
  enum Op { kUp, kDown, kTop, kBottom, kDelete };
  const struct {
    int selected;
    Op op;
    bool changed;
    std::vector<int> order;
    int selectedAfter;
  } cases[] = {
      {2, kUp, true, {0, 2, 1, 3}, 1},        {0, kUp, false, {0, 1, 2, 3}, 0},
      {1, kDown, true, {0, 2, 1, 3}, 2},      {3, kDown, false, {0, 1, 2, 3}, 3},
      {2, kTop, true, {2, 0, 1, 3}, 0},       {0, kTop, false, {0, 1, 2, 3}, 0},
      {1, kBottom, true, {0, 2, 3, 1}, 3},    {3, kBottom, false, {0, 1, 2, 3}, 3},
      {1, kDelete, true, {0, 2, 3}, 1},       {3, kDelete, true, {0, 1, 2}, 2},
      {-1, kUp, false, {0, 1, 2, 3}, -1},     {-1, kDown, false, {0, 1, 2, 3}, -1},
      {-1, kTop, false, {0, 1, 2, 3}, -1},    {-1, kBottom, false, {0, 1, 2, 3}, -1},
      {-1, kDelete, false, {0, 1, 2, 3}, -1},
  };
  for (const auto& c : cases) {
    MacroSteps steps = Loaded(4, c.selected);
    bool changed = false;
    switch (c.op) {
      case kUp:
        changed = steps.MoveUp();
        break;
      case kDown:
        changed = steps.MoveDown();
        break;
      case kTop:
        changed = steps.MoveToTop();
        break;
      case kBottom:
        changed = steps.MoveToBottom();
        break;
      case kDelete:
        changed = steps.DeleteSelected();
        break;
    }
    const std::string label = "op " + std::to_string(c.op) + " at " + std::to_string(c.selected);
    EXPECT_EQ(changed, c.changed) << label;
    EXPECT_EQ(Ids(steps), c.order) << label;
    EXPECT_EQ(steps.Selected(), c.selectedAfter) << label;
  }

  // Deleting the only row leaves the list empty with -1 selected.
  MacroSteps last = Loaded(1, 0);
  EXPECT_TRUE(last.DeleteSelected());
  EXPECT_EQ(last.Count(), 0);
  EXPECT_EQ(last.Selected(), -1);

  MacroSteps all = Loaded(3, 1);
  all.DeleteAll();
  EXPECT_EQ(all.Count(), 0);
  EXPECT_EQ(all.Selected(), -1);
}

// A move takes parameter 0..3 as type 4 down, type 4 up, type 5 down and type 5 up, with button
// distance & 0xFF, so 0x1FF becomes 0xFF and 256 becomes 0. Any other parameter, the wheel or an
// unlisted message is refused.
TEST(MacroStepsTest, MouseActionSteps) {
  const struct {
    uint32_t message;
    int parameter;
    int distance;
    bool inserted;
    MacroEvent event;
  } cases[] = {
      {kLeftDown, 0, 0, true, {true, 0x01, 1, "50"}},
      {kLeftUp, 7, 0, true, {false, 0x01, 1, "50"}},  // plain buttons take no parameter
      {kRightDown, 0, 0, true, {true, 0x02, 1, "50"}},
      {kMiddleUp, 0, 0, true, {false, 0x04, 1, "50"}},
      {kExtraDown, 0, 0, true, {true, 0x10, 1, "50"}},
      {kExtraUp, 0, 0, true, {false, 0x10, 1, "50"}},
      {kExtraDown, 1, 0, true, {true, 0x08, 1, "50"}},
      {kExtraUp, 1, 0, true, {false, 0x08, 1, "50"}},
      {kMouseMove, 0, 20, true, {true, 20, 4, "50"}},
      {kMouseMove, 1, 0x1FF, true, {false, 0xFF, 4, "50"}},  // low 8 bits of the distance
      {kMouseMove, 2, 3, true, {true, 3, 5, "50"}},
      {kMouseMove, 3, 256, true, {false, 0, 5, "50"}},
      {kExtraDown, 2, 0, false, {}},
      {kMouseMove, 4, 5, false, {}},
      {kMouseMove, -1, 5, false, {}},
      {kWheel, 0, 0, false, {}},
      {0x203, 0, 0, false, {}},
  };
  for (const auto& c : cases) {
    MacroSteps steps;
    EXPECT_EQ(steps.InsertMouseAction(c.message, c.parameter, c.distance, 50), c.inserted)
        << std::hex << c.message << " " << c.parameter;
    if (c.inserted) {
      // Into an empty list the new row lands at 0 and is selected, showing the delay passed in.
      EXPECT_EQ(steps.Rows(), (std::vector<MacroStepRow>{{c.event, "50"}})) << std::hex << c.message;
      EXPECT_EQ(steps.Selected(), 0);
    } else {
      EXPECT_EQ(steps.Count(), 0);
    }
  }
}

TEST(MacroStepsTest, MouseActionPlacement) {
  const MacroEvent press{true, 0x01, 1, "30"};
  const MacroEvent release{false, 0x01, 1, "30"};
  // A click into the middle: the press follows the selected row, the release
  // the last row, which the press's insert selected.
  MacroSteps middle = Loaded(4, 1);
  ASSERT_TRUE(middle.InsertMouseAction(kLeftDown, 0, 0, 30));
  ASSERT_TRUE(middle.InsertMouseAction(kLeftUp, 0, 0, 30));
  EXPECT_EQ(
      middle.Rows(),
      (std::vector<MacroStepRow>{
          {Step(0), "100"}, {Step(1), "100"}, {press, "30"}, {Step(2), "100"}, {Step(3), "100"}, {release, "30"}}));
  EXPECT_EQ(middle.Selected(), 5);

  MacroSteps unselected = Loaded(3, -1);  // after row 0
  ASSERT_TRUE(unselected.InsertMouseAction(kLeftDown, 0, 0, 30));
  EXPECT_EQ(unselected.Rows()[1].event, press);
  // With nothing selected the press lands at row 1, yet the selection ends on the last row, 3.
  EXPECT_EQ(unselected.Selected(), 3);

  // A full list refuses the action and keeps its count and selection.
  MacroSteps full = Loaded(kMaxMacroEvents, 0);
  EXPECT_FALSE(full.InsertMouseAction(kLeftDown, 0, 0, 30));
  EXPECT_EQ(full.Count(), kMaxMacroEvents);
  EXPECT_EQ(full.Selected(), 0);
}

}  // namespace
}  // namespace tr40
