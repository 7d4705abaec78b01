/*
 * Checks the mouse page controls against a headless page, which keeps each control's text, enabled
 * and selected state by name. The tests cover the rule that one DPI stage stays enabled and how
 * the current stage is marked. They also cover the fallbacks for out-of-range options and for
 * empty or huge DPI text, and the system values derived from the sliders.
 */
#include "core/devices/mouse/mouse_page_controls.h"

#include <gtest/gtest.h>

#include "core/devices/headless_page.h"

namespace tr40 {
namespace {

// Name of the enable check box for a DPI row.
std::string Check(int row) { return MousePageControls::Row("DPI_enable_check_", row); }

TEST(MousePageControlsTest, OneStageAlwaysStaysEnabled) {
  HeadlessPage page;
  MousePageControls controls(page);
  // With rows 0 and 3 on, both checks stay enabled. Once row 0 goes off, row 3's check is
  // disabled, and turning a second row on enables every check again.
  controls.SetDpiStageEnabled(0, true);
  controls.SetDpiStageEnabled(3, true);
  for (int row : {1, 2, 4, 5, 6}) controls.SetDpiStageEnabled(row, false);
  EXPECT_TRUE(page.IsEnabled(Check(3)));

  controls.SetDpiStageEnabled(0, false);  // the second-to-last goes off
  EXPECT_FALSE(page.IsEnabled(Check(3))) << "the last enabled stage cannot be switched off";
  controls.SetDpiStageEnabled(5, true);
  for (int row = 0; row < kDpiRows; ++row) EXPECT_TRUE(page.IsEnabled(Check(row))) << row;
}

TEST(MousePageControlsTest, CurrentStageRowIsMarked) {
  HeadlessPage page;
  MousePageControls controls(page);
  SensorInfo sensor{0x3395, 50, 50, 0};
  // With step 50 and base 50, code 31 shows as 50 + 50 × 31 = 1600. Row 2 is the current stage, so
  // its enable check is disabled and its select check set; row 3 is neither.
  controls.ShowDpiCode(2, 31, sensor, 2);
  controls.ShowDpiCode(3, 63, sensor, 2);
  EXPECT_EQ(page.GetText("DPI_edit_2"), "1600");
  EXPECT_FALSE(page.IsEnabled(Check(2)));
  EXPECT_TRUE(page.IsSelected("DPI_select_check_2"));
  EXPECT_TRUE(page.IsEnabled(Check(3)));
  EXPECT_FALSE(page.IsSelected("DPI_select_check_3"));
}

TEST(MousePageControlsTest, OutOfRangeOptionsShowTheFirst) {
  HeadlessPage page;
  MousePageControls controls(page);
  // Polling rate 4 and lift-off 7 lie outside their options and select option 0 instead.
  controls.SelectPollingRate(4);
  EXPECT_TRUE(page.IsSelected("polling_rate_option_0"));
  EXPECT_FALSE(page.IsSelected("polling_rate_option_4"));
  controls.SelectLiftOff(7);
  EXPECT_TRUE(page.IsSelected("Silent_Altitude_option_0"));
  controls.SetSleep(2, 60);
  EXPECT_EQ(controls.GetSleep(2), 60);
  page.SetText("DPI_edit_1", "");
  const SensorInfo sensor{0x3395, 50, 50, 0};
  EXPECT_EQ(controls.ParseDpiEdit(1, sensor), 0) << "empty reads as 0, limited to 10, code 0";
  // An overlong number is limited to 45000, which is code (45000 − 50) / 50 = 899 on this sensor.
  page.SetText("DPI_edit_1", "99999999999");
  EXPECT_EQ(controls.ParseDpiEdit(1, sensor), CodeFromDpi(sensor, 45000));
}

TEST(MousePageControlsTest, SystemValuesFollowTheSliders) {
  struct Case {
    int speed;
    bool page;
    int lines, max, click;
    DerivedSystemValues expected;
  };
  const Case cases[] = {
      {0, false, 2, 10, 10, {2, 3, 100}},
      {9, true, 2, 10, 0, {20, 255, 1100}},
      {12, false, 0, 5, 3, {20, 1, 300}},
  };
  for (const Case& c : cases) {
    const DerivedSystemValues v = DeriveSystemValues(c.speed, c.page, c.lines, c.max, c.click);
    EXPECT_EQ(v.pointerSpeed, c.expected.pointerSpeed);
    EXPECT_EQ(v.wheelLines, c.expected.wheelLines);
    EXPECT_EQ(v.doubleClickTimeMs, c.expected.doubleClickTimeMs);
  }
}

}  // namespace
}  // namespace tr40
