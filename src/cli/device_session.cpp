/*
 * Opens one named device for a command, reads it fully and presents its state as JSON or text.
 * CheckFeature and DeviceKindNamed answer from the strip rows and the feature table without
 * touching any hardware. DeviceSession::Open resolves the name, finds the attached device, creates
 * its class object, opens the configuration link and runs the full read, explaining any failure. A
 * command then makes its changes through Device() and calls Finish. Finish builds State(), merges
 * extra members, prints the result and maps Outcome() to an exit status. Outcome prefers the first
 * failure recorded since Open cleared it.
 */
#include "cli/device_session.h"

#include <cstdio>
#include <ostream>

#include "cli/exit_status.h"
#include "core/devices/device_factory.h"
#include "core/devices/mouse/dpi_conversion.h"
#include "core/link/device_kind.h"

namespace tr40::cli {
namespace {

// Masks to 24 bits and pads to six lowercase digits: 0x1A2B gives "001a2b"; the buffer holds the
// six digits and the terminator.
std::string Hex6(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", value & 0xFFFFFFu);
  return text;
}

// What each device class offers beyond lighting and profiles, one row per
// class; `missing` completes "<device> has no …".
struct FeatureRow {
  // The four flags are chosen by device kind in CheckFeature, with any kind other than mouse,
  // keyboard or pad using the headset flag.
  Feature feature;
  bool mouse, keyboard, pad, headset;
  const char* missing;
};
// The pad's column is false on every row, so a pad passes only feature checks for features absent
// from this table.
constexpr FeatureRow kFeatures[] = {
    {Feature::kDpi, true, false, false, false, "DPI stages"},
    {Feature::kSettings, true, true, false, false, "settings for set (the mouse and the keyboard have)"},
    {Feature::kKeys, true, true, false, false, "programmable keys"},
    {Feature::kMacros, true, true, false, false, "macros"},
    {Feature::kRecoil, true, false, false, false, "recoil patterns"},
    {Feature::kBattery, true, true, false, true, "battery"},
    {Feature::kCustomColours, false, true, false, false, "custom colour groups"},
    {Feature::kAudio, false, false, false, true, "audio properties"},
};

// Turns the class's "no value" sentinel into JSON null so scripts need not know the sentinel.
Json::Value SlotOrNull(uint8_t value, uint8_t none) { return value == none ? Json::Value() : Json::Value(value); }

// name is empty when the selected index is outside the entry list, for example -1.
Json::Value ProfileJson(CBrenvikUSBDevice& device) {
  Json::Value profile(Json::objectValue);
  ProfileList& profiles = device.Profiles();
  profile["index"] = profiles.GetSelectedIndex();
  profile["id"] = profiles.GetCurrentProfileId();
  Json::Value& names = profile["names"] = Json::Value(Json::arrayValue);
  for (const ProfileEntry& entry : profiles.Entries()) names.append(entry.name);
  const int selected = profiles.GetSelectedIndex();
  profile["name"] = selected >= 0 && static_cast<size_t>(selected) < profiles.Entries().size()
                        ? profiles.Entries()[static_cast<size_t>(selected)].name
                        : std::string();
  return profile;
}

Json::Value LightJson(const LightInfo& light) {
  Json::Value json(Json::objectValue);
  json["mode"] = light.mode;
  json["brightness"] = light.brightness;
  json["speed"] = light.speed;
  json["direction"] = light.direction;
  json["multicolor"] = light.multicolor;
  json["red"] = light.red;
  json["green"] = light.green;
  json["blue"] = light.blue;
  return json;
}

// Both the current and the default function are shown as six hex digits of their packed form.
Json::Value KeyJson(size_t index, const KeyAssignment& key) {
  Json::Value entry;
  entry["button"] = static_cast<int>(index);
  entry["function"] = Hex6(key.current.function.Packed());
  entry["default"] = Hex6(key.defaults.function.Packed());
  return entry;
}

void AddMouse(Json::Value& state, CBrenvikMouseDevice& mouse) {
  const SensorInfo sensor = mouse.Header().Sensor();
  Json::Value& dpi = state["dpi"];
  dpi["current"] = mouse.CurrentDpiStage();
  Json::Value& stages = dpi["stages"] = Json::Value(Json::arrayValue);
  for (const DpiStage& stage : mouse.DpiStages()) {
    Json::Value entry;
    // The stored code is interpreted per sensor, and DpiFromCode converts it to the DPI value
    // shown.
    const uint16_t code = StoredCode(stage, sensor.sensorId);
    entry["enabled"] = stage.enabled;
    entry["code"] = code;
    entry["dpi"] = DpiFromCode(sensor, code);
    // Packed as RRGGBB: red 0x12, green 0x34, blue 0x56 give "123456".
    entry["color"] = Hex6(uint32_t{stage.red} << 16 | uint32_t{stage.green} << 8 | stage.blue);
    stages.append(entry);
  }

  const MouseSettings& s = mouse.Settings();
  Json::Value& settings = state["settings"];
  settings["polling"] = s[MouseSettings::kPollingRate];
  settings["liftoff"] = s[MouseSettings::kSilentAltitude];
  settings["angle"] = s[MouseSettings::kLinearCalibration];
  settings["ripple"] = s[MouseSettings::kRipple];
  settings["debounce"] = s[MouseSettings::kKeyDebounceTime];
  settings["ble_sleep1"] = s[MouseSettings::kBleSleep1];
  settings["ble_sleep2"] = s[MouseSettings::kBleSleep2];
  settings["device_sleep1"] = s[MouseSettings::kDeviceSleep1];
  settings["device_sleep2"] = s[MouseSettings::kDeviceSleep2];
  settings["logo"] = s[MouseSettings::kLogoLedMode];

  Json::Value& keys = state["keys"] = Json::Value(Json::arrayValue);
  const KeySlotMap& slots = mouse.SlotMap();
  for (size_t i = 0; i < mouse.Keys().size(); ++i) {
    Json::Value entry = KeyJson(i, mouse.Keys()[i]);
    // A button without a slot in the key table shows null.
    entry["slot"] = i < slots.size() ? SlotOrNull(slots[i], kNoKeySlot) : Json::Value();
    keys.append(entry);
  }
}

void AddKeyboard(Json::Value& state, CBrenvikKeyboardDevice& keyboard) {
  // Writes into the light object State created earlier, so State must set "light" before calling
  // AddKeyboard, or this member is lost.
  state["light"]["group"] = keyboard.Record().GetLightInfo().customGroup;

  const KeyboardSettings& s = keyboard.Settings();
  Json::Value& settings = state["settings"];
  settings["polling"] = s[KeyboardSettings::kPollingRate];
  settings["winlock"] = s[KeyboardSettings::kWinFlag];
  settings["wflag"] = s[KeyboardSettings::kWFlag];
  settings["key6"] = s[KeyboardSettings::kKey6Flag];
  settings["repeat_rate"] = s[KeyboardSettings::kRepeat];
  settings["repeat_delay"] = s[KeyboardSettings::kRepeatDelay];

  // Every logical key; those beyond the key table or without an LED show null.
  Json::Value& keys = state["keys"] = Json::Value(Json::arrayValue);
  const KeySlotMap& slots = keyboard.SlotMap();
  const KeyLedMap& leds = keyboard.LedMap();
  for (size_t i = 0; i < keyboard.Keys().size(); ++i) {
    Json::Value entry = KeyJson(i, keyboard.Keys()[i]);
    entry["slot"] = i < slots.size() ? SlotOrNull(slots[i], kNoKeySlot) : Json::Value();
    // Same rule for LEDs: beyond the LED map or kNoLed gives null.
    entry["led"] = i < leds.size() ? SlotOrNull(leds[i], kNoLed) : Json::Value();
    keys.append(entry);
  }
}

// Only the first two bytes of the report are shown, as percent and state.
void AddBattery(Json::Value& state, const std::array<uint8_t, 6>& report) {
  state["battery"]["percent"] = report[0];
  state["battery"]["state"] = report[1];
}

}  // namespace

// Returns 0 when the named device's class has the feature; an unknown name or a missing feature
// prints a message and returns 2.
int CheckFeature(const Context& context, const std::string& device, Feature feature) {
  const int row = StripRowNamed(device);
  if (row < 0) return context.Fail(kExitUsage, "unknown device " + device + " (mouse, keyboard, MousePad, HD)");
  const DeviceStripRow& strip = StripRows()[static_cast<size_t>(row)];
  for (const FeatureRow& entry : kFeatures) {
    if (entry.feature != feature) continue;
    const auto kind = static_cast<DeviceKind>(strip.Kind);
    const bool has = kind == DeviceKind::MouseCable      ? entry.mouse
                     : kind == DeviceKind::KeyboardCable ? entry.keyboard
                     : kind == DeviceKind::MousePad      ? entry.pad
                                                         : entry.headset;
    // Produces, for example, "<class tag> has no DPI stages" from the row's text.
    if (!has) return context.Fail(kExitUsage, std::string(strip.ClassTag) + " has no " + entry.missing);
  }
  return kExitOk;
}

// nullopt for an unknown name; callers that ran CheckFeature first never see it.
std::optional<DeviceKind> DeviceKindNamed(std::string_view name) {
  const int row = StripRowNamed(name);
  if (row < 0) return std::nullopt;
  return static_cast<DeviceKind>(StripRows()[static_cast<size_t>(row)].Kind);
}

// Returns 0 on success or an exit status whose message is already printed: an unknown name gives 2
// before any enumeration, an unattached device 3, and a failed open or read 1.
int DeviceSession::Open(const Context& context, const std::string& name) {
  const int row = StripRowNamed(name);
  if (row < 0) return context.Fail(kExitUsage, "unknown device " + name + " (mouse, keyboard, MousePad, HD)");
  attached_ = FindAttachedDevice(ListAttachedDevices(context.backend), name);
  if (!attached_) return context.Fail(kExitNoDevice, name + " is not attached");

  device_ = CreateDeviceForStripRow(row, &context.backend, &host_, &page_);
  // Each pointer is non-null only when the created object is of that class; later code branches on
  // them.
  mouse_ = dynamic_cast<CBrenvikMouseDevice*>(device_.get());
  keyboard_ = dynamic_cast<CBrenvikKeyboardDevice*>(device_.get());
  pad_ = dynamic_cast<CBrenvikMousePadDevice*>(device_.get());
  headset_ = dynamic_cast<CBrenvikRA6533Device*>(device_.get());
  if (mouse_ == nullptr && keyboard_ == nullptr && pad_ == nullptr) {
    return context.Fail(kExitUsage, attached_->name + " has no device class");
  }
  // The open error is described when OpenProblem gives text, otherwise only the path is named.
  if (!OpenConfigLink(device_->ConfigLink, *attached_)) {
    const std::string problem = OpenProblem(device_->ConfigLink.ActiveDevice().LastOpenError());
    return context.Fail(kExitDeviceError,
                        "cannot open " + attached_->found.path + (problem.empty() ? "" : ": " + problem));
  }
  // Cleared before the read so Outcome reflects only this session's transfers.
  device_->ClearFirstFailure();
  device_->ReadAll();
  if (device_->DeviceUsable()) return kExitOk;

  // The transfer that stopped the read, not one of the steps after it.
  const ResultCode last = Outcome();
  const std::string layout = " reports a memory layout this program does not know (";
  const std::string unread = "); its settings were not read";
  if (keyboard_ != nullptr && keyboard_->HeaderUnknown()) {
    const int slots = keyboard_->Header().SlotCount();
    return context.Fail(kExitDeviceError, attached_->name + layout + "its header names " + std::to_string(slots) +
                                              " key slots, more than a key table holds" + unread);
  }
  // A transfer failure is reported with its description and numeric code.
  if (last != result::kSuccess) {
    return context.Fail(kExitDeviceError,
                        "reading " + attached_->name + ": " + DescribeResult(last) + " (" + std::to_string(last) + ")");
  }
  // The transfers succeeded but the mouse is unusable: an uninitialised header is reported by its
  // marker, otherwise by its oversized slot count.
  if (mouse_ != nullptr) {
    const DeviceHeader& header = mouse_->Header();
    const std::string why = header.Initialised()
                                ? "its key table has " + std::to_string(header.SlotCount()) + " slots, more than fit"
                                : "header marker " + std::to_string(header.InitMarker());
    return context.Fail(kExitDeviceError, attached_->name + layout + why + unread);
  }
  // The keyboard's later reads answered, but its key tables did not arrive.
  return context.Fail(kExitDeviceError, "reading " + attached_->name + ": its key tables could not be read");
}

// Builds the JSON that both output forms and Finish use, from the data already read, with no
// further transfer.
Json::Value DeviceSession::State() {
  Json::Value state(Json::objectValue);
  CBrenvikUSBDevice& device = *device_;
  state["name"] = attached_->name;
  state["kind"] = attached_->kind;
  state["link"] = LinkName(*attached_);
  state["version"] = attached_->found.versionNumber;
  // The numeric Outcome, so JSON readers see failures that the exit status also reports.
  state["result"] = Outcome();
  // The headset's full read does not read a header.
  const DeviceHeader* header = mouse_ != nullptr      ? &mouse_->Header()
                               : keyboard_ != nullptr ? &keyboard_->Header()
                               : headset_ == nullptr  ? &pad_->Header()
                                                      : nullptr;
  // Every class except the headset contributes its header bytes as hex.
  if (header != nullptr) state["header"] = HexString(header->bytes.data(), header->bytes.size());
  state["profile"] = ProfileJson(device);
  // Set before AddKeyboard, which adds "group" to this object.
  state["light"] = LightJson(device.LightState());

  if (mouse_ != nullptr) AddMouse(state, *mouse_);
  if (keyboard_ != nullptr) AddKeyboard(state, *keyboard_);
  // Only the mouse and the keyboard have macros, so the member is absent for the other classes.
  if (mouse_ != nullptr || keyboard_ != nullptr) {
    Json::Value& macros = state["macros"] = Json::Value(Json::arrayValue);
    for (const std::string& macro : device.MacroNames()) macros.append(macro);
  }
  // The battery comes from the last report and appears only after MarkBatteryRead.
  if (batteryRead_) {
    if (mouse_ != nullptr) AddBattery(state, mouse_->LastBatteryReport());
    if (keyboard_ != nullptr) AddBattery(state, keyboard_->LastBatteryReport());
    if (headset_ != nullptr) AddBattery(state, headset_->LastBatteryReport());
  }
  return state;
}

// Reads everything back from the JSON, not the device: one line each for identity and profile,
// light, DPI stages (mouse only), settings per class and battery; disabled stages get "(off)", as
// in " 800 1600(off)".
void DeviceSession::PrintText(const Context& context, const Json::Value& state) const {
  std::ostream& out = context.out;
  out << state["name"].asString() << " (" << state["link"].asString() << "), profile "
      << state["profile"]["name"].asString() << '\n';
  const Json::Value& light = state["light"];
  out << "  light: mode " << light["mode"].asInt() << ", brightness " << light["brightness"].asInt() << ", speed "
      << light["speed"].asInt() << ", colour " << light["red"].asInt() << "," << light["green"].asInt() << ","
      << light["blue"].asInt();
  // Present only for the keyboard, which adds "group" in AddKeyboard.
  if (light.isMember("group")) out << ", custom colour group " << light["group"].asInt();
  out << '\n';
  if (state.isMember("dpi")) {
    out << "  dpi stages (current " << state["dpi"]["current"].asInt() << "):";
    for (const Json::Value& stage : state["dpi"]["stages"]) {
      out << ' ' << stage["dpi"].asInt() << (stage["enabled"].asInt() != 0 ? "" : "(off)");
    }
    out << '\n';
  }
  const Json::Value& settings = state["settings"];
  if (mouse_ != nullptr) {
    out << "  polling " << settings["polling"].asInt() << ", debounce " << settings["debounce"].asInt() << ", logo "
        << settings["logo"].asInt() << '\n';
  } else if (keyboard_ != nullptr) {
    out << "  polling " << settings["polling"].asInt() << ", winlock " << settings["winlock"].asInt() << ", wflag "
        << settings["wflag"].asInt() << ", key6 " << settings["key6"].asInt() << ", repeat rate "
        << settings["repeat_rate"].asInt() << ", repeat delay " << settings["repeat_delay"].asInt() << '\n';
  }
  if (state.isMember("battery")) {
    out << "  battery " << state["battery"]["percent"].asInt() << "% (state " << state["battery"]["state"].asInt()
        << ")\n";
  }
}

ResultCode DeviceSession::Outcome() const {
  // A failed step is not made good by a later one that answered (a settings
  // write refused, then the closing command taken): the first failure counts.
  return device_->FirstFailure() != result::kSuccess ? device_->FirstFailure() : device_->LastResult();
}

// The state is printed even when a transfer failed, so the user sees what was read; extra members
// replace same-named state members, and non-object extras are ignored.
int DeviceSession::Finish(const Context& context, const std::string& action, const Json::Value& extra) {
  Json::Value state = State();
  if (extra.isObject()) {
    for (const std::string& member : extra.getMemberNames()) state[member] = extra[member];
  }
  if (context.options.json) {
    context.PrintJson(state);
  } else {
    PrintText(context, state);
  }
  const ResultCode last = Outcome();
  if (last != result::kSuccess) {
    // For example "reading the battery of <name>: <description> (<code>)", returning status 1.
    return context.Fail(kExitDeviceError, action + " " + attached_->name + ": " + DescribeResult(last) + " (" +
                                              std::to_string(last) + ")");
  }
  return kExitOk;
}

}  // namespace tr40::cli
