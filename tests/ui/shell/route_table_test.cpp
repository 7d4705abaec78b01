// Every route of the window's routing, reached as a person reaches it: on
// the four simulated devices, each row opens the control's page, does to
// the control what a pointer or a key does (through QTest, so the widget's
// own event handling runs), and checks that the window routed the event and
// that something beyond the control itself changed: the device's memory, the
// user's files, a question asked, a dialog, or another control of the window.
// A route that is never raised, or whose handler does nothing, fails here.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/devices/usb_device.h"
#include "core/profiles/profile_list.h"
#include "dialog_test_support.h"
#include "sim/simulator.h"
#include "ui/devices/device_page.h"
#include "ui/editors/macro_editor_view.h"
#include "ui/hook/input_grab.h"
#include "ui/shell/device_strip_item.h"
#include "ui/shell/editor_commands.h"
#include "ui/support/window_fixture.h"

namespace tr40::test {
namespace {

namespace fs = std::filesystem;

// SelectDevice compares these values with the kind each strip item reports; kWindow selects
// nothing and marks controls of the window itself.
enum class Device { kMouse = 2, kKeyboard = 1, kPad = 3, kHeadset = 7, kWindow = 0 };

// What a person does to the control.
enum class Gesture {
  kClick,       // the left button on the control
  kNextItem,    // a combo box: the arrow key moves to the next entry
  kSlide,       // a slider: the arrow key moves it a step
  kType,        // an edit field: click in, type `text`, leave with Tab (or Enter after "\n")
  kListRow,     // a list: click on row 0
  kRightClick,  // a list: the right button on row 0, through the window
  kPaletteKey,  // a colour field: the arrow key moves along the hues
};

// One row of the table. Default member initialisers let a row give only the device, control,
// gesture and event, and add text, setup, dialog and wait in that order when needed.
struct Route {
  Device device;
  const char* control;
  Gesture gesture;
  // The event name the window must report for this control; Check looks for "event:control" among
  // the notifications.
  const char* event;
  const char* text = "";
  // What the page needs before the control can be used (a key chosen, a macro made).
  std::function<void(class RouteTableTest&)> setup = {};
  bool opensDialog = false;  // a modal dialog comes up and is dismissed
  // Milliseconds of events processed after the gesture; some rows give 400 or 700 to wait longer.
  int waitMs = 150;
};

class RouteTableTest : public WindowFixture {
 protected:
  // The window is shown and activated so clicks and key events reach its widgets. Every
  // notification is kept as event:name for Check to search.
  void SetUp() override {
    WindowFixture::SetUp();
    StartOn("default");
    Window().show();
    Window().activateWindow();
    Window().WatchNotifications([this](const ui::Notification& note) { seen_ << note.event + ':' + note.name; });
  }

 public:
  // A real click on the device's item in the strip.
  void SelectDevice(Device device) {
    // Controls of the window itself need no device selected.
    if (device == Device::kWindow) return;
    // Looks through the first four strip rows for the kind. It clicks the select button only when
    // that row is not already selected, then asserts the row became selected.
    for (int row = 0; row < 4; ++row) {
      ui::DeviceStripItem* item = Window().ItemOfRow(row);
      if (item == nullptr || item->Device().Kind != static_cast<int>(device)) continue;
      if (Window().SelectedRow() != row) QTest::mouseClick(item->SelectButton(), Qt::LeftButton);
      Pump(20);
      ASSERT_EQ(Window().SelectedRow(), row);
      return;
    }
    // Reached only when no row has this kind.
    FAIL() << "no device of kind " << static_cast<int>(device);
  }

  QWidget* Find(const char* name) { return Control(QString::fromLatin1(name)); }
  ui::MainWindow& Win() { return Window(); }
  // The file the next file dialog answers with.
  void ChooseFile(const fs::path& path) { chosenFile_ = QString::fromStdString(path.string()); }

  // For setups: opens the control's tab, clicks its centre and processes 30 ms of events so
  // handlers finish before the next step.
  void ClickOn(const char* name) {
    QWidget* control = Find(name);
    ASSERT_NE(control, nullptr) << name;
    Reach(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    Pump(30);
  }
  // setCurrentIndex does not emit activated, so it is emitted by hand. Setups use this because the
  // gesture that counts belongs to another control.
  void ChooseItem(const char* name, int index) {
    auto* combo = qobject_cast<QComboBox*>(Find(name));
    ASSERT_NE(combo, nullptr) << name;
    Reach(combo);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    Pump(30);
  }

  // Opens the page tab (and the performance sub-tab) that shows the control.
  void Reach(QWidget* control) {
    // Skips tab buttons that do not exist or cannot be visible in the window, such as other
    // devices' tabs.
    const auto press = [this](const std::string& name) {
      auto* button = qobject_cast<QAbstractButton*>(Find(name.c_str()));
      if (button == nullptr || !button->isVisibleTo(&Window())) return;
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
      Pump(10);
    };
    // Tries the page tabs in order and stops once the control can be seen; after each tab, up to
    // three performance sub-tabs are tried as well.
    for (std::string_view tab : kPageTabs) {
      if (control->isVisibleTo(&Window())) return;
      press(std::string(tab));
      for (int sub = 0; sub < 3 && !control->isVisibleTo(&Window()); ++sub) {
        press("mouse_device_seting_option_" + std::to_string(sub));
      }
    }
  }

  // Everything a route may change, but the control itself.
  std::string Snapshot(const QWidget* acted) {
    // The snapshot is compared only for equality, so its layout matters only in being the same
    // before and after the gesture.
    std::string shot;
    for (size_t device = 0; device < Sim().DeviceCount(); ++device) {
      for (sim::Region region : sim::kAllRegions) {
        // These two regions are skipped, so a change there alone never counts as a route's effect.
        if (region == sim::Region::LightFrame || region == sim::Region::Status) continue;
        const std::vector<uint8_t> bytes = Sim().ReadRegion(device, region);
        shot.append(bytes.begin(), bytes.end());
      }
    }
    // Every regular file under the temporary home counts with its path and contents; .log files
    // are skipped so that logging alone is no change.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home_.path())) {
      if (!entry.is_regular_file() || entry.path().extension() == ".log") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      shot += entry.path().string() + '=' + std::string(std::istreambuf_iterator<char>(in), {}) + '\n';
    }
    // Questions asked, hook and grab state, dialogs counted, the selected row, and the window's
    // visible, minimised and light-control states each count.
    shot += asked_.join(QLatin1Char('|')).toStdString() + '\n';
    shot += std::to_string(Window().Hook().Installed()) + std::to_string(Window().Grab().KeyboardGrabbed()) + ' ';
    shot += std::to_string(dialogs_) + ' ' + std::to_string(Window().SelectedRow()) + ' ' +
            std::to_string(Window().isVisible()) + std::to_string(Window().isMinimized()) +
            std::to_string(Window().LightControl()) + '\n';
    // Any other visible top-level window counts by its object name.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top != &Window() && top->isVisible()) shot += "window:" + top->objectName().toStdString() + '\n';
    }
    // The model behind the pages: keys, light, music colours, the step chosen.
    for (int row = 0; row < 4; ++row) {
      ui::DeviceStripItem* item = Window().ItemOfRow(row);
      if (item == nullptr) continue;
      CBrenvikUSBDevice& device = item->Device();
      for (const KeyAssignment& key : device.Keys()) shot += std::to_string(key.current.function.Packed()) + ',';
      const LightInfo light = device.LightState();
      shot.append(reinterpret_cast<const char*>(&light), sizeof light);
      const AudioLightInfo audio = device.Record().GetAudioLight();
      shot.append(audio.bytes.begin(), audio.bytes.end());
      if (ui::DevicePage* page = Window().PageOfRow(row)) {
        shot += std::to_string(page->MacroEditor().Steps().Selected());
      }
      shot += '\n';
    }
    // The control itself counts with the text its handler gives it, never
    // with the state the gesture gave it.
    if (auto* button = qobject_cast<const QAbstractButton*>(acted)) shot += button->text().toStdString() + '\n';
    for (QWidget* widget : Window().findChildren<QWidget*>()) {
      // The acted control and its children are skipped, so a slider's own value or a box's own
      // mark cannot pass the change check by itself.
      if (widget == acted || (acted != nullptr && acted->isAncestorOf(widget))) continue;
      shot += widget->objectName().toStdString() + ':' + std::to_string(widget->isHidden()) +
              std::to_string(widget->isEnabled());
      // Each widget adds its name, hidden and enabled flags, and the value its kind has: stack
      // index, checked state, slider value, combo index and count, edit or label text, list count
      // and current row.
      if (auto* stack = qobject_cast<QStackedWidget*>(widget)) shot += std::to_string(stack->currentIndex());
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) shot += std::to_string(button->isChecked());
      if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) shot += std::to_string(slider->value());
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        shot += std::to_string(combo->currentIndex()) + '/' + std::to_string(combo->count());
      }
      if (auto* edit = qobject_cast<QLineEdit*>(widget)) shot += edit->text().toStdString();
      if (auto* label = qobject_cast<QLabel*>(widget)) shot += label->text().toStdString();
      if (auto* list = qobject_cast<QListWidget*>(widget)) {
        shot += std::to_string(list->count()) + '/' + std::to_string(list->currentRow());
      }
      shot += '\n';
    }
    return shot;
  }

  // Every gesture goes through QTest events, so the widget's own handlers raise the notification;
  // no value is set directly.
  void Act(const Route& route, QWidget* control) {
    switch (route.gesture) {
      case Gesture::kClick: {
        // A check box or an option takes clicks on its mark and its text.
        const auto* button = qobject_cast<QAbstractButton*>(control);
        // Check boxes and options are clicked near their mark, x = min(8, width/2) and y at
        // mid-height; a 10-pixel-wide option gets x 5. Push buttons, checkable or not, are clicked
        // at their centre.
        const bool marked =
            button != nullptr && button->isCheckable() && qobject_cast<const QPushButton*>(button) == nullptr;
        const QPoint at =
            marked ? QPoint(std::min(8, control->width() / 2), control->height() / 2) : control->rect().center();
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
        break;
      }
      case Gesture::kNextItem: {
        auto* combo = qobject_cast<QComboBox*>(control);
        ASSERT_NE(combo, nullptr);
        combo->setFocus(Qt::TabFocusReason);
        // Down moves to the next entry, and on the last entry Up is used instead, so the index
        // changes either way.
        QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        break;
      }
      case Gesture::kSlide: {
        auto* slider = qobject_cast<QAbstractSlider*>(control);
        ASSERT_NE(slider, nullptr);
        slider->setFocus(Qt::TabFocusReason);
        // Right steps up unless the slider is at its maximum, where Left steps down, so the value
        // moves either way.
        QTest::keyClick(slider, slider->value() < slider->maximum() ? Qt::Key_Right : Qt::Key_Left);
        break;
      }
      case Gesture::kType: {
        auto* edit = qobject_cast<QLineEdit*>(control);
        ASSERT_NE(edit, nullptr);
        // The click puts the caret in the field and Ctrl+A selects the old text, so the typed text
        // replaces it.
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // A text that ends with a line break is ended with Enter, else with Tab.
        QString text = QString::fromUtf8(route.text);
        // For example, "Couch\n" types Couch and then presses Return.
        const bool enter = text.endsWith(QLatin1Char('\n'));
        if (enter) text.chop(1);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, enter ? Qt::Key_Return : Qt::Key_Tab);
        // The last field of a page has nowhere to go with Tab: a click elsewhere leaves it.
        if (!enter && edit->hasFocus()) Window().setFocus(Qt::MouseFocusReason);
        break;
      }
      case Gesture::kListRow: {
        auto* list = qobject_cast<QListWidget*>(control);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 0);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport at row 0's
        // centre.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        break;
      }
      case Gesture::kRightClick: {
        auto* list = qobject_cast<QListWidget*>(control);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 0);
        // Row 0's centre is mapped into window coordinates and clicked on the window's handle, so
        // the press enters at the window, not at the list itself.
        const QPoint at = list->viewport()->mapTo(&Window(), list->visualItemRect(list->item(0)).center());
        QTest::mouseClick(Window().windowHandle(), Qt::RightButton, {}, at);
        break;
      }
      case Gesture::kPaletteKey:
        // The focused palette moves along its hues with Right.
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Right);
        break;
    }
  }

  // The order is: select the device, run the setup, open the tab, and require the control to be
  // visible and enabled. Then arm the dialog handler, take the snapshot, act, process events, and
  // compare.
  void Check(const Route& route) {
    SCOPED_TRACE(std::string(route.control) + " (" + route.event + ")");
    SelectDevice(route.device);
    if (route.setup) route.setup(*this);
    QWidget* control = Find(route.control);
    ASSERT_NE(control, nullptr) << "the layouts have no " << route.control;
    Reach(control);
    ASSERT_TRUE(control->isVisibleTo(&Window())) << "no tab shows " << route.control;
    ASSERT_TRUE(control->isEnabled()) << route.control << " cannot be used";
    if (route.opensDialog) {
      // Any modal dialog the gesture opens is counted and rejected, so the loop never stops on it
      // and dialogs_ changes the snapshot.
      ui::test::WhenModal([this](QDialog* dialog) {
        ++dialogs_;
        dialog->reject();
      });
    }
    const std::string before = Snapshot(control);
    // Notifications from selecting and setting up are dropped, so only the gesture's own count.
    seen_.clear();
    Act(route, control);
    Pump(route.waitMs);
    // A menu or a popup the gesture opened counts, then goes.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      ++dialogs_;
      popup->close();
    }
    // The row passes only if the window reported this event for this very control, for example
    // killfocus:DPI_edit_2.
    EXPECT_TRUE(seen_.contains(QString::fromLatin1(route.event) + ':' + QString::fromLatin1(route.control)))
        << "the window saw " << seen_.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(Snapshot(control) != before) << "nothing changed";
    // Windows the route opened close, and the main window shows again.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      // Menus are skipped here; an open one was already closed above as the active popup.
      if (top != &Window() && top->isVisible() && qobject_cast<QMenu*>(top) == nullptr) top->close();
    }
    // Rows such as minbtn and closebtn hide or minimise the window; Open brings it back for the
    // next row.
    if (!Window().isVisible() || Window().isMinimized()) Window().Open();
    // A dialog that closed leaves the window without the keyboard's focus.
    Window().activateWindow();
    // The next rows' key gestures need the window active again.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window()));
  }

  // seen_ holds event:name strings from the watcher set in SetUp; dialogs_ counts dialogs and
  // popups and is part of the snapshot.
  QStringList seen_;
  int dialogs_ = 0;
};

// Setups: what a person does first so that the control can be used.
void ChooseKey(RouteTableTest& t) { t.ClickOn("key_3"); }
// Returns a setup that chooses key_3 and sets its function combo to the given index, which is what
// makes that function's sub-controls usable for the rows that follow.
std::function<void(RouteTableTest&)> KeyWithFunction(int function) {
  return [function](RouteTableTest& t) {
    t.ClickOn("key_3");
    t.ChooseItem("keyset_function_combo", function);
  };
}
// Adds a macro only when the name list is empty, so repeated setups do not keep adding macros.
void MakeMacro(RouteTableTest& t) {
  auto* list = qobject_cast<QListWidget*>(t.Find("macro_name_list"));
  if (list != nullptr && list->count() == 0) t.ClickOn("macro_btn_name_add");
}
// Leaves a macro chosen with at least four steps and step 1 selected, so every step command has a
// step to act on.
void MacroWithSteps(RouteTableTest& t) {
  MakeMacro(t);
  auto* names = qobject_cast<QListWidget*>(t.Find("macro_name_list"));
  ASSERT_NE(names, nullptr);
  // Row 0 is clicked only when no macro is chosen yet.
  if (t.Win().SelectedPage()->MacroEditor().SelectedMacro() < 0) {
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(0)).center());
  }
  // The menu's mouse inserts make steps without a grab.
  for (int tries = 0; tries < 4 && t.Win().SelectedPage()->MacroEditor().Steps().Count() < 4; ++tries) {
    ASSERT_TRUE(t.Win().Editors().MenuCommand(QStringLiteral("left_click")));
  }
  ASSERT_GE(t.Win().SelectedPage()->MacroEditor().Steps().Count(), 4) << "the chosen macro shows its steps";
  // With four steps, step 1 is neither first nor last, so up and down both have somewhere to go.
  t.Win().SelectedPage()->MacroEditor().SelectStep(1);
}
// These setups choose light modes by their index in the mode combo, as their names describe.
void MusicEffect(RouteTableTest& t) { t.ChooseItem("light_combo_modeSelect", 29); }
void StaticLight(RouteTableTest& t) { t.ChooseItem("light_combo_modeSelect", 0); }
void CustomColours(RouteTableTest& t) { t.ChooseItem("light_combo_modeSelect", 20); }
void SecondaryList(RouteTableTest& t) { t.ChooseItem("light_combo_modeSelect", 17); }

// All rows run in order against one window, so each starts from the state the rows before it left.
// For example, the import row reads the file the export row wrote, and device_sub_btn comes after
// the adds and the copy.
TEST_F(RouteTableTest, EveryRouteIsReachedByARealEvent) {
  using G = Gesture;
  using D = Device;
  // One path shared by the profile export and import rows; the macro export writes exported.mac
  // next to it.
  const fs::path exported = home_.path() / "exported.json";
  const Route routes[] = {
      // The window's own buttons.
      {D::kWindow, "control_light_status", G::kClick, "click"},
      {D::kWindow, "device_select_next", G::kClick, "click"},
      {D::kWindow, "device_select_prev", G::kClick, "click"},
      {D::kWindow, "minbtn", G::kClick, "click"},
      {D::kWindow, "closebtn", G::kClick, "click"},
      // The mouse: performance.
      {D::kMouse, "DPI_slider_1", G::kSlide, "valuechanged"},
      {D::kMouse, "DPI_edit_2", G::kType, "killfocus", "2000"},
      {D::kMouse, "DPI_enable_check_5", G::kClick, "selectchanged"},
      {D::kMouse, "DPI_select_check_2", G::kClick, "selectchanged"},
      {D::kMouse, "DPI_color_option_0", G::kClick, "click", "", {}, true},
      {D::kMouse, "mouse_device_seting_option_1", G::kClick, "selectchanged"},
      {D::kMouse, "polling_rate_option_1", G::kClick, "selectchanged"},
      {D::kMouse, "Silent_Altitude_option_1", G::kClick, "selectchanged"},
      {D::kMouse, "Linear_Calibration_option_1", G::kClick, "selectchanged"},
      {D::kMouse, "Ripple_option_1", G::kClick, "selectchanged"},
      {D::kMouse, "Anti_Shake_combo_timeSelect", G::kNextItem, "itemselect"},
      {D::kMouse, "logo_led_mode_combo", G::kNextItem, "itemselect"},
      {D::kMouse, "device_sleep1_combo", G::kNextItem, "itemselect"},
      {D::kMouse, "device_sleep2_combo", G::kNextItem, "itemselect"},
      {D::kMouse, "ble_sleep1_combo", G::kNextItem, "itemselect"},
      {D::kMouse, "ble_sleep2_combo", G::kNextItem, "itemselect"},
      {D::kMouse, "pointer_speed_slider", G::kSlide, "valuechanged"},
      {D::kMouse, "scroll_speed_slider", G::kSlide, "valuechanged"},
      {D::kMouse, "double_click_slider", G::kSlide, "valuechanged"},
      {D::kMouse, "pointer_precision_check", G::kClick, "selectchanged"},
      {D::kMouse, "scrolls_page_check", G::kClick, "selectchanged"},
      {D::kMouse, "windowdeviceset_1", G::kClick, "click"},
      // The mouse: lighting.
      {D::kMouse, "light_combo_modeSelect", G::kNextItem, "itemselect"},
      {D::kMouse, "deng_light_slider", G::kSlide, "valuechanged", "", StaticLight},
      {D::kMouse, "color_option_2", G::kClick, "click", "", StaticLight},
      {D::kMouse, "deng_Color_Pallet", G::kPaletteKey, "colorchanged", "", StaticLight},
      {D::kMouse, "deng_edit_G", G::kType, "killfocus", "77", StaticLight},
      // The mouse: keys.
      {D::kMouse, "key_3", G::kClick, "click"},
      {D::kMouse, "keyset_function_combo", G::kNextItem, "itemselect", "", ChooseKey},
      {D::kMouse, "keyset_mousekey_combo", G::kNextItem, "itemselect", "", KeyWithFunction(1)},
      {D::kMouse, "keyset_mouseswing_combo", G::kNextItem, "itemselect", "", KeyWithFunction(2)},
      {D::kMouse, "keyset_mouseswing_num_edit", G::kType, "killfocus", "4", KeyWithFunction(2)},
      {D::kMouse, "keyset_mousewheel_combo", G::kNextItem, "itemselect", "", KeyWithFunction(3)},
      {D::kMouse, "keyset_mousewheel_num_edit", G::kType, "killfocus", "3", KeyWithFunction(3)},
      {D::kMouse, "keyset_mousedpi_combo", G::kNextItem, "itemselect", "", KeyWithFunction(4)},
      {D::kMouse, "keyset_mousefire_num_edit", G::kType, "killfocus", "3", KeyWithFunction(5)},
      {D::kMouse, "keyset_mousefire_interval_edit", G::kType, "killfocus", "40", KeyWithFunction(5)},
      {D::kMouse, "keyset_keyboard_text_edit", G::kClick, "setfocus", "", KeyWithFunction(6)},
      {D::kMouse, "key_ComBox_check_1", G::kClick, "selectchanged", "", KeyWithFunction(6)},
      {D::kMouse, "keyset_media_combo", G::kNextItem, "itemselect", "", KeyWithFunction(7)},
      {D::kMouse, "keyset_system_combo", G::kNextItem, "itemselect", "", KeyWithFunction(8)},
      {D::kMouse, "key_butt_keycancel", G::kClick, "click"},
      {D::kMouse, "key_butt_keydefalut", G::kClick, "click", "", KeyWithFunction(1)},
      {D::kMouse, "key_butt_keysave", G::kClick, "click", "", [](RouteTableTest& t) {
         // A count typed but not yet left: Save takes it.
         KeyWithFunction(5)(t);
         qobject_cast<QLineEdit*>(t.Find("keyset_mousefire_num_edit"))->setText(QStringLiteral("7"));
       }},
      {D::kMouse, "key_butt_prosave", G::kClick, "click", "", KeyWithFunction(1), false, 400},
      // The mouse: macros.
      {D::kMouse, "macro_btn_name_add", G::kClick, "click"},
      {D::kMouse, "macro_name_list", G::kListRow, "itemselect", "", [](RouteTableTest& t) {
         MakeMacro(t);
         // LoadMacroList refills the name list so it has the row the click targets.
         t.Win().SelectedPage()->MacroEditor().LoadMacroList();
       }},
      {D::kMouse, "macro_btn_name_edit", G::kClick, "click", "", [](RouteTableTest& t) {
         MacroWithSteps(t);
         auto* name = qobject_cast<QLineEdit*>(t.Find("macro_edit_macroname"));
         name->setText(QStringLiteral("run"));
       }},
      {D::kMouse, "macro_inset_moveleftkey_btn", G::kClick, "click", "", MacroWithSteps},
      {D::kMouse, "macro_btn_up", G::kClick, "click", "", MacroWithSteps},
      {D::kMouse, "macro_btn_down", G::kClick, "click", "", MacroWithSteps},
      {D::kMouse, "macro_btn_uptop", G::kClick, "click", "", MacroWithSteps},
      {D::kMouse, "macro_btn_downbottom", G::kClick, "click", "", MacroWithSteps},
      {D::kMouse, "macro_btn_delete", G::kClick, "click", "", MacroWithSteps, false, 400},
      {D::kMouse, "macro_action_list", G::kListRow, "itemselect", "", MacroWithSteps},
      {D::kMouse, "macro_action_list", G::kRightClick, "menu", "", MacroWithSteps},
      {D::kMouse, "macro_btn_starredio", G::kClick, "click", "", MacroWithSteps},
      {D::kMouse, "macro_btn_stopredio", G::kClick, "click"},
      {D::kMouse, "macro_btn_cancel", G::kClick, "click", "", MacroWithSteps},
      {D::kMouse, "macro_btn_save", G::kClick, "click", "", [](RouteTableTest& t) {
         MacroWithSteps(t);
         // A delay typed but not yet left is the one edit not saved at once.
         auto* steps = qobject_cast<QListWidget*>(t.Find("macro_action_list"));
         steps->itemWidget(steps->item(0))->findChild<QLineEdit*>(QStringLiteral("macro_delay"))->setText("123");
       }, false, 400},
      {D::kMouse, "macro_btn_export", G::kClick, "click", "", [exported](RouteTableTest& t) {
         MacroWithSteps(t);
         t.ChooseFile(exported.parent_path() / "exported.mac");
       }},
      {D::kMouse, "macro_btn_deleteall", G::kClick, "click", "", MacroWithSteps, false, 400},
      {D::kMouse, "macro_btn_name_sub", G::kClick, "click", "", MacroWithSteps, false, 400},
      // The mouse: recoil patterns.
      {D::kMouse, "shoot_gun_op_1", G::kClick, "selectchanged"},
      {D::kMouse, "bullet_op_2", G::kClick, "selectchanged"},
      {D::kMouse, "bullet_selected_next", G::kClick, "click"},
      {D::kMouse, "bullet_selected_prev", G::kClick, "click"},
      {D::kMouse, "bullet_x_check", G::kClick, "selectchanged"},
      {D::kMouse, "bullet_x_eidt", G::kType, "killfocus", "7"},
      {D::kMouse, "bullet_delay_eidt", G::kType, "killfocus", "30"},
      {D::kMouse, "shootdate_reset_btn", G::kClick, "click"},
      {D::kMouse, "shootdate_save_btn", G::kClick, "click", "", {}, false, 400},
      // Profiles (on the mouse's panel).
      {D::kMouse, "profile_fun_spread_btn", G::kClick, "click"},
      {D::kMouse, "device_add_btn", G::kClick, "click"},
      {D::kMouse, "device_profile_combo", G::kNextItem, "itemselect", "", {}, false, 700},
      {D::kMouse, "device_copy_btn", G::kClick, "click"},
      {D::kMouse, "device_export_btn", G::kClick, "click", "", [exported](RouteTableTest& t) {
         t.ChooseFile(exported);
       }},
      {D::kMouse, "device_import_btn", G::kClick, "click", "", [exported](RouteTableTest& t) {
         t.ChooseFile(exported);
       }},
      {D::kMouse, "device_profile_edit_save_btn", G::kClick, "click", "", [](RouteTableTest& t) {
         qobject_cast<QLineEdit*>(t.Find("device_profile_name_edit"))->setText(QStringLiteral("Desk"));
       }},
      {D::kMouse, "device_profile_name_edit", G::kType, "return", "Couch\n"},
      {D::kMouse, "device_sub_btn", G::kClick, "click"},
      {D::kMouse, "device_reset_btn", G::kClick, "click", "", {}, false, 400},
      {D::kMouse, "default_btn", G::kClick, "click", "", [](RouteTableTest& t) { t.ClickOn("polling_rate_option_3"); },
       false, 400},
      // The keyboard.
      {D::kKeyboard, "winlockflag_option", G::kClick, "selectchanged"},
      {D::kKeyboard, "wflag_option", G::kClick, "selectchanged"},
      {D::kKeyboard, "6flag_option", G::kClick, "selectchanged"},
      {D::kKeyboard, "polling_rate_option_2", G::kClick, "selectchanged"},
      {D::kKeyboard, "repeat_delay_check_2", G::kClick, "selectchanged"},
      {D::kKeyboard, "repeat_rate_slider", G::kSlide, "valuechanged"},
      {D::kKeyboard, "reset_repeat_btn", G::kClick, "click"},
      {D::kKeyboard, "windowdeviceset_0", G::kClick, "click"},
      {D::kKeyboard, "deng_FXL_check", G::kClick, "selectchanged", "", [](RouteTableTest& t) {
         t.ChooseItem("light_combo_modeSelect", 1);
         t.ClickOn("deng_FXR_check");
       }},
      {D::kKeyboard, "deng_FXR_check", G::kClick, "selectchanged"},
      {D::kKeyboard, "deng_7color_check", G::kClick, "selectchanged"},
      {D::kKeyboard, "deng_speed_slider", G::kSlide, "valuechanged"},
      {D::kKeyboard, "light_combo_ZZCCmodeSelect", G::kNextItem, "itemselect", "", SecondaryList},
      {D::kKeyboard, "light_combo_custommodeSelect", G::kNextItem, "itemselect", "", CustomColours},
      {D::kKeyboard, "custom_bright_color_btn", G::kClick, "click", "", CustomColours},
      {D::kKeyboard, "custom_off_color_btn", G::kClick, "click", "", CustomColours},
      {D::kKeyboard, "light_combo_audiomodeSelect", G::kNextItem, "itemselect", "", MusicEffect},
      {D::kKeyboard, "audio_BkColor_check", G::kClick, "selectchanged", "", MusicEffect},
      {D::kKeyboard, "audio_FgColor_check", G::kClick, "selectchanged", "", MusicEffect},
      {D::kKeyboard, "deng_7audiocolor_check", G::kClick, "selectchanged", "", MusicEffect},
      {D::kKeyboard, "audiocolor_option_3", G::kClick, "click", "", MusicEffect},
      {D::kKeyboard, "deng_audioColor_Pallet", G::kPaletteKey, "colorchanged", "", MusicEffect},
      {D::kKeyboard, "deng_audioedit_R", G::kType, "killfocus", "90", MusicEffect},
      {D::kKeyboard, "R_light_slider", G::kSlide, "valuechanged", "", MusicEffect},
      {D::kKeyboard, "G_light_slider", G::kSlide, "valuechanged", "", MusicEffect},
      {D::kKeyboard, "B_light_slider", G::kSlide, "valuechanged", "", MusicEffect},
      {D::kKeyboard, "music_setting_btn", G::kClick, "click", "", MusicEffect, true},
      {D::kKeyboard, "key_5", G::kClick, "click", "", StaticLight},
      {D::kKeyboard, "keyset_macro_combo", G::kNextItem, "itemselect", "", [](RouteTableTest& t) {
         // The macro tab is opened first. MakeMacro plus one more add leaves at least two macros,
         // so the macro combo has a next entry to move to.
         t.ClickOn("macro_Op_tab");
         MakeMacro(t);
         t.ClickOn("macro_btn_name_add");
         KeyWithFunction(9)(t);
       }},
      {D::kKeyboard, "keyset_macro_over_combo", G::kNextItem, "itemselect", "", KeyWithFunction(9)},
      {D::kKeyboard, "keyset_macro_cycle_edit", G::kType, "killfocus", "5",
       [](RouteTableTest& t) {
         KeyWithFunction(9)(t);
         t.ChooseItem("keyset_macro_over_combo", 4);  // a number of times
       }},
      // The pad and the headset.
      {D::kPad, "light_combo_modeSelect", G::kNextItem, "itemselect"},
      {D::kPad, "deng_light_slider", G::kSlide, "valuechanged"},
      {D::kHeadset, "light_combo_modeSelect", G::kNextItem, "itemselect"},
      {D::kHeadset, "6533_voice_Op_tab", G::kClick, "selectchanged"},
      {D::kHeadset, "magic_Op_tab", G::kClick, "selectchanged"},
  };
  // Each row is checked in turn. A fatal assertion inside Check returns only from Check, so a
  // failing row does not stop the rows after it.
  for (const Route& route : routes) Check(route);
}

}  // namespace
}  // namespace tr40::test
