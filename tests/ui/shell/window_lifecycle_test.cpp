// The window around its devices: pages that stay with their devices whatever
// the order of arrival, a device that goes while a dialog is open, game
// lighting that never becomes the profile's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>

#include "core/devices/mouse/mouse_device.h"
#include "ui/devices/device_page.h"
#include "ui/shell/device_strip_item.h"
#include "ui/shell/message_box.h"
#include "ui/support/window_fixture.h"
#include "dialog_test_support.h"

namespace tr40::test {
namespace {

class WindowLifecycleTest : public WindowFixture {};

TEST_F(WindowLifecycleTest, EveryDeviceShowsItsOwnPageWhateverTheOrderOfArrival) {
  StartOn("headset,pad,mouse");
  auto* pages = ControlAs<QStackedWidget>(QStringLiteral("device_switch"));
  ASSERT_NE(pages, nullptr);
  int shown = 0;
  for (int row = 0; row < 4; ++row) {
    ui::DeviceStripItem* item = Window().ItemOfRow(row);
    if (item == nullptr || !item->IsShown()) continue;
    ++shown;
    Window().DeviceSelectChanger(row, true, true);
    EXPECT_EQ(pages->currentWidget(), Window().PageOfRow(row)->Widget()) << "row " << row;
  }
  EXPECT_EQ(shown, 3);
}

TEST_F(WindowLifecycleTest, ADeviceThatGoesWhileAConfirmationIsOpenIsLeftAlone) {
  StartOn("mouse");
  const size_t before = Window().SelectedMouse()->Profiles().Entries().size();
  ui::SetMessageBoxResponder([this](const QString&, int) {
    // The user pulls the mouse out while the question is on the screen.
    (void)Sim().Unplug(0, sim::PathKind::Cable);
    for (int waited = 0; waited < 5000 && Window().SelectedMouse() != nullptr; waited += 50) Pump(50);
    return 1;
  });
  auto* add = ControlAs<QAbstractButton>(QStringLiteral("device_add_btn"));
  ASSERT_NE(add, nullptr);
  add->click();
  EXPECT_EQ(Window().SelectedMouse(), nullptr);
  auto* mouse = dynamic_cast<CBrenvikMouseDevice*>(&Window().ItemOfRow(0)->Device());
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->Profiles().Entries().size(), before);
}

TEST_F(WindowLifecycleTest, TheBatteryGaugeFillsToTheCharge) {
  StartOn("mouse:receiver");
  ui::DeviceStripItem* item = Window().ItemOfRow(Window().SelectedRow());
  ASSERT_NE(item, nullptr);
  item->ShowBattery({80, 0, 0, 1, 0, 0});
  auto* gauge = item->PowerWidget()->findChild<QProgressBar*>(QStringLiteral("device_Power_progress"));
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->value(), 80);
  // The filled part starts at the left and ends at four fifths.
  const QImage picture = gauge->grab().toImage();
  const int middle = picture.height() / 2;
  const auto at = [&](double x) { return picture.pixel(static_cast<int>(x * (picture.width() - 1)), middle); };
  EXPECT_EQ(at(0.1), at(0.7));
  EXPECT_NE(at(0.1), at(0.95));
}

TEST_F(WindowLifecycleTest, ADialogOfTheDeviceClosesWhenTheDeviceGoes) {
  StartOn("mouse");
  const uint32_t colour = Window().SelectedMouse()->Controls().GetDpiColour(0);
  ui::test::WhenModal([this](QDialog* picker) {
    (void)Sim().Unplug(0, sim::PathKind::Cable);
    for (int waited = 0; waited < 5000 && picker->isVisible(); waited += 50) Pump(50);
    EXPECT_FALSE(picker->isVisible()) << "the colour picker closed with its mouse";
  });
  auto* swatch = ControlAs<QAbstractButton>(QStringLiteral("DPI_color_option_0"));
  ASSERT_NE(swatch, nullptr);
  swatch->click();
  auto* mouse = dynamic_cast<CBrenvikMouseDevice*>(&Window().ItemOfRow(0)->Device());
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->Controls().GetDpiColour(0), colour) << "no colour went to a mouse that is gone";
}

TEST_F(WindowLifecycleTest, TheWindowOpensInTheMiddleOfThePrimaryScreen) {
  StartOn("mouse");
  Window().Open();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE((Window().geometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(WindowLifecycleTest, GameLightingIsShownButNeverKept) {
  StartOn("mouse");
  CBrenvikMouseDevice& mouse = *Window().SelectedMouse();
  const LightInfo own = mouse.Record().GetLightInfo();
  Window().GameMessage(ui::GameEvent::Start, 1, 7);
  EXPECT_EQ(mouse.LightState().mode, 7);
  EXPECT_EQ(mouse.Record().GetLightInfo().mode, own.mode);
  // Nor does a change of another setting carry it into the profile file.
  mouse.OnPollingRate(2);
  EXPECT_EQ(mouse.Record().GetLightInfo().mode, own.mode);
  // Five seconds after the last game message (a busy machine may be late).
  for (int waited = 0; waited < 10'000 && mouse.LightState().mode != own.mode; waited += 100) Pump(100);
  EXPECT_EQ(mouse.LightState().mode, own.mode);
}

}  // namespace
}  // namespace tr40::test
