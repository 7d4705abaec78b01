// The keyboard's own device commands: its options (set keyboard …) and its
// custom colour groups (light keyboard group|fill|paint). Each does the full
// read, then what the matching page control does, then prints the state.
#include <optional>
#include <ostream>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/device_session.h"

namespace tr40::cli {
namespace {

namespace controls = keyboard_controls;

constexpr const char* kGroupUsage = "light keyboard group N | fill on|off | paint KEY [--color RRGGBB]";

std::string Numbered(std::string_view prefix, long n) { return std::string(prefix) + std::to_string(n); }

// Painting and filling work on the colours of the custom colour effect;
// in any other effect the keyboard would never show them, and its groups
// are read back over the profile's when the effect is chosen.
int RequireCustomColours(const Context& context, CBrenvikKeyboardDevice& keyboard, const std::string& action) {
  const int mode = keyboard.LightState().mode;
  if (mode != CBrenvikKeyboardDevice::kCustomColourEffect) {
    return context.Fail(kExitUsage, "the keyboard shows effect " + std::to_string(mode) + "; " + action +
                                        " needs the custom colour effect: choose it first with light keyboard set "
                                        "--mode " +
                                        std::to_string(CBrenvikKeyboardDevice::kCustomColourEffect));
  }
  // The lighting editor shows the group the keyboard uses, so that the
  // colours are kept in the profile under the group they are written to.
  const int group = keyboard.Record().GetLightInfo().customGroup;
  if (group >= CKeyboardProfiledata::kCustomGroups) {
    return context.Fail(kExitUsage, "the keyboard uses custom colour group " + std::to_string(group) +
                                        ", which has no place in the profile; choose one with light keyboard group N");
  }
  if (keyboard.EditorGroup() != group) keyboard.SelectCustomGroup(group);
  return kExitOk;
}

}  // namespace

int KeyboardSetCommand(const Context& context) {
  const auto& args = context.options.args;
  const std::string& field = args[1];
  struct Field {
    const char* name;
    long maximum;
  };
  // The repeat rate is the slider's value, kept in the profile for the
  // desktop's keyboard settings; it is taken as one byte.
  static constexpr Field kFields[] = {{"polling", 3}, {"winlock", 1},       {"wflag", 1},
                                      {"key6", 1},    {"repeat_rate", 255}, {"repeat_delay", 3}};
  const Field* chosen = nullptr;
  for (const Field& f : kFields) {
    if (field == f.name) chosen = &f;
  }
  if (chosen == nullptr) {
    return context.Fail(kExitUsage, "keyboard has no field " + field +
                                        " (its fields: polling, winlock, wflag, key6, repeat_rate, repeat_delay)");
  }
  const std::optional<long> value = ParseNumber<long>(args[2], 0, chosen->maximum);
  if (!value) {
    return BadValue(context, field, args[2],
                    chosen->maximum == 1 ? "0 or 1" : "0 to " + std::to_string(chosen->maximum));
  }

  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikKeyboardDevice& keyboard = *session.Keyboard();
  HeadlessPage& page = session.Page();
  const int v = static_cast<int>(*value);
  // The check boxes' events read the new state from the page.
  if (field == "polling") {
    page.SetSelected(Numbered(controls::kPollingRatePrefix, v), true);
    keyboard.OnPollingRate(v);
  } else if (field == "winlock") {
    page.SetSelected(controls::kWinLock, v != 0);
    keyboard.OnWinLock();
  } else if (field == "wflag") {
    page.SetSelected(controls::kWFlag, v != 0);
    keyboard.OnWFlag();
  } else if (field == "key6") {
    page.SetSelected(controls::kKey6Flag, v != 0);
    keyboard.OnKey6Flag();
  } else if (field == "repeat_delay") {
    page.SetSelected(Numbered(controls::kRepeatDelayPrefix, v), true);
    keyboard.OnRepeatDelay(v);
  } else {
    page.SetValue(controls::kRepeatRate, v);
    keyboard.OnRepeatRate(v);
  }
  return session.Finish(context, "changing " + field + " of");
}

int KeyboardLightCommand(const Context& context) {
  const auto& args = context.options.args;
  const std::string& action = args[1];
  std::optional<long> group;
  std::optional<bool> lit;
  std::optional<long> key;
  std::optional<std::array<uint8_t, 3>> colour;
  if (action == "group") {
    if (args.size() != 3) return UsageError(context, kGroupUsage);
    group = ParseNumber<long>(args[2], 0, CKeyboardProfiledata::kCustomGroups - 1);
    if (!group) return BadValue(context, "custom colour group", args[2], "0 to 4");
  } else if (action == "fill") {
    if (args.size() != 3) return UsageError(context, kGroupUsage);
    if (args[2] != "on" && args[2] != "off") return BadValue(context, "fill", args[2], "on or off");
    lit = args[2] == "on";
  } else {
    if (args.size() != 3 && !(args.size() == 5 && args[3] == "--color")) return UsageError(context, kGroupUsage);
    key = ParseNumber<long>(args[2], 0, static_cast<long>(kKeyboardKeys) - 1);
    if (!key) return BadValue(context, "key", args[2], "0 to " + std::to_string(kKeyboardKeys - 1));
    if (args.size() == 5) {
      colour = ParseColour(args[4]);
      if (!colour) return BadValue(context, "color", args[4], "RRGGBB");
    }
  }

  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikKeyboardDevice& keyboard = *session.Keyboard();
  if (group) {
    // The editor's group list: the group is chosen, shown and (in the custom
    // colour effect) written; then the settings bank carries the choice.
    keyboard.SelectCustomGroup(static_cast<int>(*group));
    keyboard.WriteSettings(0, 0);
    return session.Finish(context, "choosing the custom colour group of");
  }
  if (int status = RequireCustomColours(context, keyboard, lit ? "filling" : "painting")) return status;
  if (lit) {
    keyboard.FillCustomGroup(*lit);
    return session.Finish(context, "filling the custom colour group of");
  }
  const auto index = static_cast<size_t>(*key);
  if (index >= keyboard.LedMap().size() || keyboard.LedMap()[index] == kNoLed) {
    return context.Fail(kExitUsage, "key " + args[2] + " has no LED on this keyboard");
  }
  keyboard.PaintCustomKey(static_cast<int>(index), colour);
  return session.Finish(context, "painting a key of");
}

}  // namespace tr40::cli
