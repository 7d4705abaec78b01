// The device commands every device class shares (read, apply, battery, the
// lighting editor) and the dispatch of set and light to the class's own.
// Each does the full read, then what the matching page control does, then
// prints the state.
#include <algorithm>
#include <optional>
#include <ostream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/device_session.h"

namespace tr40::cli {
namespace {

// Usage for the set action alone; kLightUsage adds the keyboard-only group, fill and paint forms
// for LightCommand.
constexpr const char* kLightSetUsage =
    "light DEV set [--mode N] [--brightness N] [--speed N] [--direction N] [--multicolor N] [--color RRGGBB]";
constexpr const char* kLightUsage =
    "light DEV set [--mode N] [--brightness N] [--speed N] [--direction N] [--multicolor N] [--color RRGGBB] | "
    "light keyboard group N | light keyboard fill on|off | light keyboard paint KEY [--color RRGGBB]";

// Arguments are DEV, "set", then option/value pairs, so the count must be even: "mouse set --mode
// 3" has 4, while "mouse set --mode" has 3 and is a usage error.
int LightSet(const Context& context) {
  const auto& args = context.options.args;
  if (args.size() % 2 != 0) return UsageError(context, kLightSetUsage);
  // Every option is checked before anything changes.
  struct Change {
    std::string option;
    long value;
  };
  // The lighting editor's controls, in the order the editor applies them.
  static const char* const kOrder[] = {"--mode", "--brightness", "--speed", "--direction", "--multicolor", "--color"};
  // All options are parsed and range-checked here, before the device is opened, so any bad option
  // leaves the device untouched.
  std::vector<Change> changes;
  // Starts at 2 to skip DEV and "set"; the even count guarantees args[i + 1] exists.
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    // Any option given twice fails rather than letting the last value win.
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
      // The colour must be exactly six characters before the base-16 parse, so the range message
      // names the form RRGGBB.
      value = text.size() == 6 ? ParseNumber<long>(text, 0, 0xFFFFFF, 16) : std::nullopt, range = "RRGGBB";
    } else {
      return context.Fail(kExitUsage, "unknown option " + option + " (usage: " + kLightSetUsage + ")");
    }
    // substr(2) drops the "--", giving messages such as "bad brightness '7' (0 to 4)".
    if (!value) return BadValue(context, option.substr(2), text, range);
    changes.push_back({option, *value});
  }

  // Reorders the changes into the editor's order whatever the command-line order, so "--color
  // 00ff00 --mode 2" applies the mode first; stable_sort keeps equal ranks in place, and every
  // option here is in kOrder because unknown ones were refused.
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    auto rank = [](const std::string& option) {
      return std::find_if(std::begin(kOrder), std::end(kOrder), [&](const char* o) { return option == o; }) -
             std::begin(kOrder);
    };
    return rank(a.option) < rank(b.option);
  });

  // The device is opened only after all parsing succeeded, and Open has already done the full
  // read.
  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikUSBDevice& device = session.Device();
  // Every requested mode is checked against the device's effects before any change is sent, so a
  // refused mode leaves the light as it was.
  for (const Change& change : changes) {
    // The editor lists the visible built-in effects and the custom ones.
    if (change.option == "--mode" && !device.OffersEffect(static_cast<int>(change.value))) {
      return BadValue(context, "mode", std::to_string(change.value), "an effect the " + session.Name() + " offers");
    }
  }
  // Each control of the lighting editor is its own change.
  for (const Change& change : changes) {
    // Reads the state afresh for each change, so each one builds on the previous change and
    // produces its own OnLightChanged.
    LightInfo light = device.LightState();
    const auto v = static_cast<uint8_t>(change.value);
    if (change.option == "--mode") light.mode = v;
    if (change.option == "--brightness") light.brightness = v;
    if (change.option == "--speed") light.speed = v;
    if (change.option == "--direction") light.direction = v;
    if (change.option == "--multicolor") light.multicolor = v;
    if (change.option == "--color") {
      // Splits RRGGBB into bytes; for example 0x00FF80 gives red 0, green 255, blue 128.
      light.red = static_cast<uint8_t>(change.value >> 16);
      light.green = static_cast<uint8_t>(change.value >> 8);
      light.blue = static_cast<uint8_t>(change.value);
    }
    device.OnLightChanged(light);
  }
  // Prints the resulting state and turns any recorded transfer failure into status 1.
  return session.Finish(context, "changing the light of");
}

}  // namespace

// Open performs the full read, so printing the state is all that is left.
int ReadCommand(const Context& context) {
  if (context.options.args.size() != 1) return UsageError(context, "read DEV");
  DeviceSession session;
  if (int status = session.Open(context, context.options.args[0])) return status;
  return session.Finish(context, "reading");
}

int BatteryCommand(const Context& context) {
  const auto& args = context.options.args;
  if (args.size() != 1) return UsageError(context, "battery DEV");
  // The feature check works from the name alone, so a class without a battery fails with status 2
  // before any device is opened.
  if (int status = CheckFeature(context, args[0], Feature::kBattery)) return status;
  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  session.Device().ReadBattery();
  // Without this flag State leaves the battery out, even though ReadBattery ran.
  session.MarkBatteryRead();
  return session.Finish(context, "reading the battery of");
}

int ApplyCommand(const Context& context) {
  if (context.options.args.size() != 1) return UsageError(context, "apply DEV");
  DeviceSession session;
  if (int status = session.Open(context, context.options.args[0])) return status;
  CBrenvikUSBDevice& device = session.Device();
  // The profile activation: settings bank, macros, key table. The pad and
  // the headset have only their bank.
  device.LoadProfile();
  device.PurgeMissingMacros();
  device.RefreshPage();
  device.WriteSettings(0, 0, 1);
  int macros = 0;
  if (session.Mouse() != nullptr || session.Keyboard() != nullptr) {
    macros = device.WriteMacros(device.CollectMacroNumbers());
    // -1 is reported as a write failure and a positive count as macros that do not fit; either way
    // the keys are still written.
    if (macros == -1) {
      context.err << "tr40ctl: the macros could not be written to the " << session.Name() << '\n';
    } else if (macros > 0) {
      context.err << "tr40ctl: the macros do not fit the " << session.Name() << "'s memory (" << macros << ")\n";
    }
    device.WriteKeys(0);
  }
  const int status = session.Finish(context, "applying the profile to");
  // Any macro problem turns an otherwise successful apply into a device error, while a failure
  // from Finish keeps its own status.
  return status == kExitOk && macros != 0 ? kExitDeviceError : status;
}

int SetCommand(const Context& context) {
  const auto& args = context.options.args;
  if (args.size() != 3) return UsageError(context, "set DEV FIELD VALUE");
  if (int status = CheckFeature(context, args[0], Feature::kSettings)) return status;
  // After the feature check only the mouse and the keyboard remain; the keyboard cable gets the
  // keyboard half and anything else the mouse half.
  return DeviceKindNamed(args[0]) == DeviceKind::KeyboardCable ? KeyboardSetCommand(context) : MouseSetCommand(context);
}

int LightCommand(const Context& context) {
  const auto& args = context.options.args;
  if (args.size() < 2) return UsageError(context, kLightUsage);
  const std::string& action = args[1];
  // set needs no feature check because every class has lighting.
  if (action == "set") return LightSet(context);
  if (action == "group" || action == "fill" || action == "paint") {
    // group, fill and paint need custom colour groups, which only the keyboard row offers.
    if (int status = CheckFeature(context, args[0], Feature::kCustomColours)) return status;
    return KeyboardLightCommand(context);
  }
  return UsageError(context, kLightUsage);
}

}  // namespace tr40::cli
