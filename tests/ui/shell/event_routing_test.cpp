// The window's routing of user actions, against a simulated mouse: each case
// does what a user does to one control of the mouse page and checks what the
// mouse's memory holds afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>

#include "core/devices/mouse/dpi_conversion.h"
#include "core/devices/mouse/mouse_device.h"
#include "core/link/command_frame.h"
#include "ui/shell/event_router.h"
#include "ui/support/window_fixture.h"

namespace tr40::test {
namespace {

class EventRoutingTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    StartOn("mouse");
  }
  CBrenvikMouseDevice& Mouse() { return *Window().SelectedMouse(); }

  void Click(const char* name) {
    auto* button = ControlAs<QAbstractButton>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  void Choose(const char* name, int index) {
    auto* combo = ControlAs<QComboBox>(QString::fromLatin1(name));
    ASSERT_NE(combo, nullptr) << name;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  void Slide(const char* name, int value) {
    auto* slider = ControlAs<QAbstractSlider>(QString::fromLatin1(name));
    ASSERT_NE(slider, nullptr) << name;
    slider->setValue(value);
  }
};

// Writes to the mouse's memory in the trace (its timers only read).
int Writes(const std::vector<sim::TraceEntry>& trace) {
  return static_cast<int>(std::count_if(trace.begin(), trace.end(), [](const sim::TraceEntry& entry) {
    return entry.direction == sim::FrameDirection::Request && entry.bytes[3] == command::kWriteMemory;
  }));
}

TEST_F(EventRoutingTest, ValuesTheProgramSetsSendNothing) {
  ASSERT_NE(Window().SelectedMouse(), nullptr);
  Sim().ClearTrace();
  // A page refresh sets every control; none of it may come back as a user change.
  Mouse().RefreshPage();
  Pump(50);
  EXPECT_EQ(Writes(Sim().Trace()), 0);
}

TEST_F(EventRoutingTest, PageControlsReachTheMouseMemory) {
  struct Case {
    const char* what;
    std::function<void()> act;
    size_t byte;
    int expected;
  };
  const Case cases[] = {
      {"polling rate", [&] { Click("polling_rate_option_2"); }, 11, 2},
      {"lift-off", [&] { Click("Silent_Altitude_option_1"); }, 82, 1},
      {"angle snapping", [&] { Click("Linear_Calibration_option_1"); }, 83, 1},
      {"ripple", [&] { Click("Ripple_option_1"); }, 84, 1},
      {"debounce", [&] { Choose("Anti_Shake_combo_timeSelect", 4); }, 81, 4},
      {"cable sleep (user data 5)", [&] { Choose("device_sleep2_combo", 3); }, 80, 5},
      {"receiver dim (user data 1)", [&] { Choose("ble_sleep1_combo", 0); }, 77, 1},
      {"logo mode 2 goes as 4", [&] { Choose("logo_led_mode_combo", 2); }, 86, 4},
      {"current DPI stage", [&] { Click("DPI_select_check_3"); }, 12, 3},
      {"DPI stage 2 slider", [&] { Slide("DPI_slider_1", 31); }, 14 + 9 * 1 + 2, 31},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(Bank()[c.byte], c.expected) << c.what;
  }
}

TEST_F(EventRoutingTest, DpiEditIsConvertedAndNormalised) {
  auto* edit = ControlAs<QLineEdit>(QStringLiteral("DPI_edit_2"));
  ASSERT_NE(edit, nullptr);
  // Typed as a user types it: select what is there, type over it, Return.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, QStringLiteral("1633"));
  QTest::keyClick(edit, Qt::Key_Return);
  const SensorInfo sensor = Mouse().Header().Sensor();
  const int code = CodeFromDpi(sensor, 1633);
  EXPECT_EQ(Bank()[14 + 9 * 2 + 2], code & 0xFF);
  // The edit shows the DPI the code stands for, as the mouse will use it.
  EXPECT_EQ(edit->text().toInt(), DpiFromCode(sensor, code));
}

TEST_F(EventRoutingTest, SwitchingAStageOffAndOn) {
  const bool before = Bank()[14 + 9 * 5] != 0;
  Click("DPI_enable_check_5");
  EXPECT_EQ(Bank()[14 + 9 * 5] != 0, !before);
  Click("DPI_enable_check_5");
  EXPECT_EQ(Bank()[14 + 9 * 5] != 0, before);
}

TEST_F(EventRoutingTest, OperatingSystemSettingsStayInTheProfile) {
  const std::vector<uint8_t> before = Bank();
  Slide("pointer_speed_slider", 8);
  Click("pointer_precision_check");
  EXPECT_EQ(Bank(), before);
  EXPECT_EQ(Mouse().Settings()[MouseSettings::kMouseSpeed], 8);
}

TEST_F(EventRoutingTest, ChoosingTheChosenOptionSendsNothing) {
  Click("polling_rate_option_1");
  Sim().ClearTrace();
  Click("polling_rate_option_1");
  EXPECT_EQ(Writes(Sim().Trace()), 0);
}

TEST(FamilyIndex, SplitsPrefixAndNumber) {
  EXPECT_EQ(ui::FamilyIndex(QStringLiteral("DPI_slider_3"), QStringLiteral("DPI_slider_")), 3);
  EXPECT_EQ(ui::FamilyIndex(QStringLiteral("dpi_SLIDER_12"), QStringLiteral("DPI_slider_")), 12);
  EXPECT_EQ(ui::FamilyIndex(QStringLiteral("DPI_slider_"), QStringLiteral("DPI_slider_")), std::nullopt);
  EXPECT_EQ(ui::FamilyIndex(QStringLiteral("key_Op_tab"), QStringLiteral("key_")), std::nullopt);
  EXPECT_EQ(ui::FamilyIndex(QStringLiteral("key_-1"), QStringLiteral("key_")), std::nullopt);
}

}  // namespace
}  // namespace tr40::test
