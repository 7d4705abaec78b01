// The mouse's own device commands: the DPI stages and the performance
// settings. Each does the full read, then what the matching page control
// does, then prints the state.
#include <optional>
#include <ostream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/device_session.h"

namespace tr40::cli {

int DpiCommand(const Context& context) {
  const auto& args = context.options.args;
  const char* usage = "dpi DEV set STAGE DPI | dpi DEV enable STAGE on|off | dpi DEV select STAGE";
  if (args.size() < 3) return UsageError(context, usage);
  if (int status = CheckFeature(context, args[0], Feature::kDpi)) return status;
  const std::string& action = args[1];
  // Stages are rows 0 to kDpiRows − 1 of the page's DPI table. The stage is parsed before the
  // action's word count is checked, so a bad stage is reported first.
  const std::optional<long> stage = ParseNumber<long>(args[2], 0, kDpiRows - 1);
  if (!stage) return BadValue(context, "stage", args[2], "0 to 6");
  const int row = static_cast<int>(*stage);
  // set and enable take a fourth word; select takes none.
  if (!((action == "set" && args.size() == 4) || (action == "enable" && args.size() == 4) ||
        (action == "select" && args.size() == 3))) {
    return UsageError(context, usage);
  }
  std::optional<long> dpi;
  if (action == "set") {
    dpi = ParseNumber<long>(args[3], 0, 45000);
    if (!dpi) return BadValue(context, "DPI", args[3], "0 to 45000");
  }
  if (action == "enable" && args[3] != "on" && args[3] != "off")
    return BadValue(context, "switch", args[3], "on or off");

  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikMouseDevice& mouse = *session.Mouse();
  // The stage's enable check box, which the enable action tests and sets.
  const std::string check = MousePageControls::Row("DPI_enable_check_", row);
  // A switched-off stage's row cannot be used on the page until it is switched on.
  if (action != "enable" && !session.Page().IsEnabled(MousePageControls::Row("DPI_layout_", row))) {
    return context.Fail(kExitUsage, "stage " + args[2] + " is switched off; switch it on first");
  }
  if (action == "set") {
    // The value goes in as text in the stage's edit box, as if typed, before OnDpiEditDone handles
    // that row.
    session.Page().SetText(MousePageControls::Row("DPI_edit_", row), std::to_string(*dpi));
    mouse.OnDpiEditDone(row);
  } else if (action == "enable") {
    const bool on = args[3] == "on";
    // The page keeps one stage enabled and the current stage on: their checks cannot be clicked.
    if (!session.Page().IsEnabled(check)) {
      return context.Fail(kExitUsage, "stage " + args[2] + " cannot be switched " + args[3] +
                                          " (the current stage and the last enabled stage stay on)");
    }
    // The box is set before OnDpiEnable runs, so the handler finds the new state on the page.
    session.Page().SetSelected(check, on);
    mouse.OnDpiEnable(row);
  } else {
    // Selecting only ever ticks the stage's select box; the handler is given the row.
    session.Page().SetSelected(MousePageControls::Row("DPI_select_check_", row), true);
    mouse.OnDpiSelect(row);
  }
  return session.Finish(context, "setting the DPI of");
}

int MouseSetCommand(const Context& context) {
  const auto& args = context.options.args;
  const std::string& field = args[1];
  struct Field {
    const char* name;
    long maximum;
  };
  // Each field's upper bound. Every field starts at 0, so the on/off fields accept only 0 or 1.
  static const Field kFields[] = {
      {"polling", 4},        {"liftoff", 1},      {"angle", 1},           {"ripple", 1},          {"debounce", 255},
      {"ble_sleep1", 65535}, {"ble_sleep2", 255}, {"device_sleep1", 255}, {"device_sleep2", 255}, {"logo", 255}};
  const Field* chosen = nullptr;
  // The names are distinct, so at most one entry matches.
  for (const Field& f : kFields) {
    if (field == f.name) chosen = &f;
  }
  if (chosen == nullptr) {
    return context.Fail(kExitUsage, "mouse has no field " + field +
                                        " (its fields: polling, liftoff, angle, ripple, debounce, ble_sleep1, "
                                        "ble_sleep2, device_sleep1, device_sleep2, logo)");
  }
  const std::optional<long> value = ParseNumber<long>(args[2], 0, chosen->maximum);
  if (!value) return BadValue(context, field, args[2], "0 to " + std::to_string(chosen->maximum));

  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikMouseDevice& mouse = *session.Mouse();
  const int v = static_cast<int>(*value);
  if (field == "polling") {
    // polling, liftoff, angle and ripple go to their handlers as plain values. Only debounce, logo
    // and the sleep fields set a page control first.
    mouse.OnPollingRate(v);
  } else if (field == "liftoff") {
    mouse.OnLiftOff(v);
  } else if (field == "angle") {
    mouse.OnAngleSnapping(v);
  } else if (field == "ripple") {
    mouse.OnRipple(v);
  } else if (field == "debounce") {
    // The value picks the combo item by position and is also passed to the handler, so debounce 3
    // selects the fourth item.
    session.Page().SelectIndex("Anti_Shake_combo_timeSelect", v);
    mouse.OnDebounce(v);
  } else if (field == "logo") {
    session.Page().SelectIndex("logo_led_mode_combo", v);
    mouse.OnLogoLedMode(v);
  } else {
    // Sleep combo numbers: ble_sleep1 is 0, ble_sleep2 is 1 and device_sleep1 is 2. device_sleep2,
    // the only field left by now, is 3.
    const int which = field == "ble_sleep1" ? 0 : field == "ble_sleep2" ? 1 : field == "device_sleep1" ? 2 : 3;
    // Sleep items are chosen by the user data they carry, which is matched against the value as
    // decimal text, so 300 looks for "300" rather than the item at position 300.
    session.Page().SelectUserData(MousePageControls::SleepCombo(which), std::to_string(v));
    mouse.OnSleep(which);
  }
  return session.Finish(context, "changing " + field + " of");
}

}  // namespace tr40::cli
