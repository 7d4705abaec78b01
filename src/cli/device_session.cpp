#include "cli/device_session.h"

#include <cstdio>
#include <ostream>

#include "cli/exit_status.h"
#include "core/devices/device_factory.h"
#include "core/devices/mouse/dpi_conversion.h"
#include "core/link/device_kind.h"

namespace tr40::cli {
namespace {

std::string Hex6(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", value & 0xFFFFFFu);
  return text;
}

int StripRowOf(const std::string& name) {
  const auto& rows = StripRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].ClassTag == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int DeviceSession::Open(const Context& context, const std::string& name) {
  if (!IsKnownDeviceName(name)) return context.Fail(kExitUsage, "unknown device " + name);
  attached_ = FindAttachedDevice(ListAttachedDevices(context.backend), name);
  if (!attached_) return context.Fail(kExitNoDevice, name + " is not attached");

  device_ = CreateDeviceForStripRow(StripRowOf(attached_->name), &context.backend, &host_, &page_);
  if (!device_) return context.Fail(kExitUsage, name + " has no device class yet");
  mouse_ = dynamic_cast<CBrenvikMouseDevice*>(device_.get());
  if (mouse_ == nullptr) return context.Fail(kExitUsage, "commands for " + attached_->name + " come later");
  if (!OpenConfigLink(device_->ConfigLink, *attached_)) {
    const std::string problem = OpenProblem(device_->ConfigLink.ActiveDevice().LastOpenError());
    return context.Fail(kExitDeviceError,
                        "cannot open " + attached_->found.path + (problem.empty() ? "" : ": " + problem));
  }
  device_->ReadAll();
  if (!mouse_->DeviceUsable()) {
    const ResultCode last = mouse_->LastResult();
    if (last != result::kSuccess) {
      return context.Fail(kExitDeviceError, "reading " + attached_->name + ": " + DescribeResult(last) + " (" +
                                                std::to_string(last) + ")");
    }
    const DeviceHeader& header = mouse_->Header();
    const std::string why = header.Initialised()
                                ? "its key table has " + std::to_string(header.SlotCount()) + " slots, more than fit"
                                : "header marker " + std::to_string(header.InitMarker());
    return context.Fail(kExitDeviceError, attached_->name + " reports a memory layout this program does not know (" +
                                              why + "); its settings were not read");
  }
  return kExitOk;
}

Json::Value DeviceSession::State() {
  Json::Value state(Json::objectValue);
  CBrenvikMouseDevice& mouse = *mouse_;
  state["name"] = attached_->name;
  state["kind"] = attached_->kind;
  state["link"] = LinkName(*attached_);
  state["version"] = attached_->found.versionNumber;
  state["result"] = mouse.LastResult();
  state["header"] = HexString(mouse.Header().bytes.data(), mouse.Header().bytes.size());

  Json::Value& profile = state["profile"];
  ProfileList& profiles = mouse.Profiles();
  profile["index"] = profiles.GetSelectedIndex();
  profile["id"] = profiles.GetCurrentProfileId();
  Json::Value& names = profile["names"] = Json::Value(Json::arrayValue);
  for (const ProfileEntry& entry : profiles.Entries()) names.append(entry.name);
  const int selected = profiles.GetSelectedIndex();
  profile["name"] = selected >= 0 && static_cast<size_t>(selected) < profiles.Entries().size()
                        ? profiles.Entries()[static_cast<size_t>(selected)].name
                        : std::string();

  const LightInfo light = mouse.GetLightState();
  Json::Value& lightJson = state["light"];
  lightJson["mode"] = light.mode;
  lightJson["brightness"] = light.brightness;
  lightJson["speed"] = light.speed;
  lightJson["direction"] = light.direction;
  lightJson["multicolor"] = light.multicolor;
  lightJson["red"] = light.red;
  lightJson["green"] = light.green;
  lightJson["blue"] = light.blue;

  const SensorInfo sensor = mouse.Header().Sensor();
  Json::Value& dpi = state["dpi"];
  dpi["current"] = mouse.CurrentDpiStage();
  Json::Value& stages = dpi["stages"] = Json::Value(Json::arrayValue);
  for (const DpiStage& stage : mouse.DpiStages()) {
    Json::Value entry;
    const uint16_t code = StoredCode(stage, sensor.sensorId);
    entry["enabled"] = stage.enabled;
    entry["code"] = code;
    entry["dpi"] = DpiFromCode(sensor, code);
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
    const KeyAssignment& key = mouse.Keys()[i];
    Json::Value entry;
    entry["button"] = static_cast<int>(i);
    entry["function"] = Hex6(key.current.function.Packed());
    entry["default"] = Hex6(key.defaults.function.Packed());
    if (i < slots.size() && slots[i] != kNoKeySlot) {
      entry["slot"] = slots[i];
    } else {
      entry["slot"] = Json::Value();  // the button has no slot in the key table
    }
    keys.append(entry);
  }
  Json::Value& macros = state["macros"] = Json::Value(Json::arrayValue);
  for (const std::string& macro : mouse.MacroNames()) macros.append(macro);

  if (batteryRead_) {
    state["battery"]["percent"] = mouse.LastBatteryReport()[0];
    state["battery"]["state"] = mouse.LastBatteryReport()[1];
  }
  return state;
}

int DeviceSession::Finish(const Context& context, const std::string& action) {
  const Json::Value state = State();
  if (context.options.json) {
    context.PrintJson(state);
  } else {
    context.out << state["name"].asString() << " (" << state["link"].asString() << "), profile "
                << state["profile"]["name"].asString() << '\n';
    const Json::Value& light = state["light"];
    context.out << "  light: mode " << light["mode"].asInt() << ", brightness " << light["brightness"].asInt()
                << ", speed " << light["speed"].asInt() << ", colour " << light["red"].asInt() << ","
                << light["green"].asInt() << "," << light["blue"].asInt() << '\n';
    context.out << "  dpi stages (current " << state["dpi"]["current"].asInt() << "):";
    for (const Json::Value& stage : state["dpi"]["stages"]) {
      context.out << ' ' << stage["dpi"].asInt() << (stage["enabled"].asInt() != 0 ? "" : "(off)");
    }
    context.out << '\n';
    context.out << "  polling " << state["settings"]["polling"].asInt() << ", debounce "
                << state["settings"]["debounce"].asInt() << ", logo " << state["settings"]["logo"].asInt() << '\n';
    if (state.isMember("battery")) {
      context.out << "  battery " << state["battery"]["percent"].asInt() << "% (state "
                  << state["battery"]["state"].asInt() << ")\n";
    }
  }
  const ResultCode last = mouse_->LastResult();
  if (last != result::kSuccess) {
    return context.Fail(kExitDeviceError, action + " " + attached_->name + ": " + DescribeResult(last) + " (" +
                                              std::to_string(last) + ")");
  }
  return kExitOk;
}

}  // namespace tr40::cli
