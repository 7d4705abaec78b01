// The mouse's device commands: each does the full read, then what the
// matching page control does, then prints the state.
#include <algorithm>
#include <optional>
#include <ostream>

#include "cli/commands.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/parse_number.h"

namespace tr40::cli {
namespace {

// Opens the session for args[0]; returns the exit status on failure.
int OpenSession(const Context& context, DeviceSession& session, size_t minArgs, const char* usage) {
  if (context.options.args.size() < minArgs) return context.Fail(kExitUsage, std::string("usage: ") + usage);
  return session.Open(context, context.options.args[0]);
}

int BadValue(const Context& context, const std::string& what, const std::string& value, const std::string& range) {
  return context.Fail(kExitUsage, "bad " + what + " '" + value + "' (" + range + ")");
}

}  // namespace

int ReadCommand(const Context& context) {
  if (context.options.args.size() != 1) return context.Fail(kExitUsage, "usage: read DEV");
  DeviceSession session;
  if (int status = OpenSession(context, session, 1, "read DEV")) return status;
  return session.Finish(context, "reading");
}

int BatteryCommand(const Context& context) {
  if (context.options.args.size() != 1) return context.Fail(kExitUsage, "usage: battery DEV");
  DeviceSession session;
  if (int status = OpenSession(context, session, 1, "battery DEV")) return status;
  session.Mouse()->ReadBattery();
  session.MarkBatteryRead();
  return session.Finish(context, "reading the battery of");
}

int ApplyCommand(const Context& context) {
  if (context.options.args.size() != 1) return context.Fail(kExitUsage, "usage: apply DEV");
  DeviceSession session;
  if (int status = OpenSession(context, session, 1, "apply DEV")) return status;
  CBrenvikMouseDevice& mouse = *session.Mouse();
  // The profile activation: settings bank, macros, key table.
  mouse.LoadProfile();
  mouse.PurgeMissingMacros();
  mouse.RefreshPage();
  mouse.WriteSettings(0, 0, 1);
  const int macros = mouse.WriteMacros(mouse.CollectMacroNumbers());
  if (macros == -1) {
    context.err << "tr40ctl: the macros could not be written to the mouse\n";
  } else if (macros > 0) {
    context.err << "tr40ctl: the macros do not fit the mouse's memory (" << macros << ")\n";
  }
  mouse.WriteKeys(0);
  const int status = session.Finish(context, "applying the profile to");
  return status == kExitOk && macros != 0 ? kExitDeviceError : status;
}

int DpiCommand(const Context& context) {
  const auto& args = context.options.args;
  const char* usage = "dpi DEV set STAGE DPI | dpi DEV enable STAGE on|off | dpi DEV select STAGE";
  if (args.size() < 3) return context.Fail(kExitUsage, std::string("usage: ") + usage);
  const std::string& action = args[1];
  const std::optional<long> stage = ParseNumber<long>(args[2], 0, kDpiRows - 1);
  if (!stage) return BadValue(context, "stage", args[2], "0 to 6");
  const int row = static_cast<int>(*stage);
  if (!((action == "set" && args.size() == 4) || (action == "enable" && args.size() == 4) ||
        (action == "select" && args.size() == 3))) {
    return context.Fail(kExitUsage, std::string("usage: ") + usage);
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
  const std::string check = MousePageControls::Row("DPI_enable_check_", row);
  // A switched-off stage's row cannot be used on the page until it is switched on.
  if (action != "enable" && !session.Page().IsEnabled(MousePageControls::Row("DPI_layout_", row))) {
    return context.Fail(kExitUsage, "stage " + args[2] + " is switched off; switch it on first");
  }
  if (action == "set") {
    session.Page().SetText(MousePageControls::Row("DPI_edit_", row), std::to_string(*dpi));
    mouse.OnDpiEditDone(row);
  } else if (action == "enable") {
    const bool on = args[3] == "on";
    // The page keeps one stage enabled and the current stage on: their checks cannot be clicked.
    if (!session.Page().IsEnabled(check)) {
      return context.Fail(kExitUsage, "stage " + args[2] + " cannot be switched " + args[3] +
                                          " (the current stage and the last enabled stage stay on)");
    }
    session.Page().SetSelected(check, on);
    mouse.OnDpiEnable(row);
  } else {
    session.Page().SetSelected(MousePageControls::Row("DPI_select_check_", row), true);
    mouse.OnDpiSelect(row);
  }
  return session.Finish(context, "setting the DPI of");
}

int SetCommand(const Context& context) {
  const auto& args = context.options.args;
  if (args.size() != 3) return context.Fail(kExitUsage, "usage: set DEV FIELD VALUE");
  const std::string& field = args[1];
  struct Field {
    const char* name;
    long maximum;
  };
  static const Field kFields[] = {{"polling", 4},        {"liftoff", 1},           {"angle", 1},
                                  {"ripple", 1},         {"debounce", 255},        {"ble_sleep1", 65535},
                                  {"ble_sleep2", 255}, {"device_sleep1", 255}, {"device_sleep2", 255},
                                  {"logo", 255}};
  const Field* chosen = nullptr;
  for (const Field& f : kFields) {
    if (field == f.name) chosen = &f;
  }
  if (chosen == nullptr) {
    return context.Fail(kExitUsage, "unknown field " + field +
                                        " (polling, liftoff, angle, ripple, debounce, ble_sleep1, ble_sleep2, "
                                        "device_sleep1, device_sleep2, logo)");
  }
  const std::optional<long> value = ParseNumber<long>(args[2], 0, chosen->maximum);
  if (!value) return BadValue(context, field, args[2], "0 to " + std::to_string(chosen->maximum));

  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikMouseDevice& mouse = *session.Mouse();
  const int v = static_cast<int>(*value);
  if (field == "polling") {
    mouse.OnPollingRate(v);
  } else if (field == "liftoff") {
    mouse.OnLiftOff(v);
  } else if (field == "angle") {
    mouse.OnAngleSnapping(v);
  } else if (field == "ripple") {
    mouse.OnRipple(v);
  } else if (field == "debounce") {
    session.Page().SelectIndex("Anti_Shake_combo_timeSelect", v);
    mouse.OnDebounce(v);
  } else if (field == "logo") {
    session.Page().SelectIndex("logo_led_mode_combo", v);
    mouse.OnLogoLedMode(v);
  } else {
    const int which = field == "ble_sleep1" ? 0 : field == "ble_sleep2" ? 1 : field == "device_sleep1" ? 2 : 3;
    session.Page().SelectUserData(MousePageControls::SleepCombo(which), std::to_string(v));
    mouse.OnSleep(which);
  }
  return session.Finish(context, "changing " + field + " of");
}

int LightCommand(const Context& context) {
  const auto& args = context.options.args;
  const char* usage =
      "light DEV set [--mode N] [--brightness N] [--speed N] [--direction N] [--multicolor N] [--color RRGGBB]";
  if (args.size() < 2 || args[1] != "set" || args.size() % 2 != 0) {
    return context.Fail(kExitUsage, std::string("usage: ") + usage);
  }
  // Every option is checked before anything changes.
  struct Change {
    std::string option;
    long value;
  };
  // The lighting editor's controls, in the order the editor applies them.
  static const char* const kOrder[] = {"--mode", "--brightness", "--speed", "--direction", "--multicolor", "--color"};
  std::vector<Change> changes;
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    for (const Change& seen : changes) {
      if (seen.option == args[i]) return context.Fail(kExitUsage, args[i] + " given twice");
    }
    const std::string& option = args[i];
    const std::string& text = args[i + 1];
    std::optional<long> value;
    std::string range;
    if (option == "--mode") {
      value = ParseNumber<long>(text, 0, 255), range = "0 to 255";
    } else if (option == "--brightness" || option == "--speed") {
      value = ParseNumber<long>(text, 0, 4), range = "0 to 4";
    } else if (option == "--direction" || option == "--multicolor") {
      value = ParseNumber<long>(text, 0, 1), range = "0 or 1";
    } else if (option == "--color") {
      value = text.size() == 6 ? ParseNumber<long>(text, 0, 0xFFFFFF, 16) : std::nullopt, range = "RRGGBB";
    } else {
      return context.Fail(kExitUsage, "unknown option " + option + " (usage: " + usage + ")");
    }
    if (!value) return BadValue(context, option.substr(2), text, range);
    changes.push_back({option, *value});
  }

  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    auto rank = [](const std::string& option) {
      return std::find_if(std::begin(kOrder), std::end(kOrder), [&](const char* o) { return option == o; }) -
             std::begin(kOrder);
    };
    return rank(a.option) < rank(b.option);
  });

  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikMouseDevice& mouse = *session.Mouse();
  for (const Change& change : changes) {
    if (change.option != "--mode") continue;
    // The editor offers the visible built-in effects and the custom ones.
    const auto mode = static_cast<size_t>(change.value);
    const auto& visible = mouse.EffectVisible();
    const auto firstCustom = static_cast<size_t>(CBrenvikMouseDevice::kFirstCustomEffect);
    const bool builtIn = mode < visible.size() && visible[mode];
    const bool custom = mode >= firstCustom && mode - firstCustom < mouse.CustomEffectNames().size();
    if (!builtIn && !custom) {
      return BadValue(context, "mode", std::to_string(change.value), "an effect the mouse offers");
    }
  }
  // Each control of the lighting editor is its own change.
  for (const Change& change : changes) {
    LightInfo light = mouse.GetLightState();
    const auto v = static_cast<uint8_t>(change.value);
    if (change.option == "--mode") light.mode = v;
    if (change.option == "--brightness") light.brightness = v;
    if (change.option == "--speed") light.speed = v;
    if (change.option == "--direction") light.direction = v;
    if (change.option == "--multicolor") light.multicolor = v;
    if (change.option == "--color") {
      light.red = static_cast<uint8_t>(change.value >> 16);
      light.green = static_cast<uint8_t>(change.value >> 8);
      light.blue = static_cast<uint8_t>(change.value);
    }
    mouse.OnLightChanged(light);
  }
  return session.Finish(context, "changing the light of");
}

}  // namespace tr40::cli
