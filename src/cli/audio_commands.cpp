// tr40ctl HD audio …: the headset's sound properties by name. A property
// that a page control stands for is changed through that control's event,
// so the profile follows as in the window; the others are written as they
// are. Reads go to the backend that serves the property (the configuration
// library, else the sound card's mixer).
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/device_session.h"
#include "core/editors/headset_audio/audio_property_names.h"
#include "core/editors/headset_audio/headset_controls.h"
#include "core/editors/headset_audio/property_text.h"

namespace tr40::cli {
namespace {

namespace ap = audio_property;
namespace hc = headset_controls;

constexpr const char* kUsage = "HD audio list | HD audio get NAME | HD audio set NAME VALUE (headset: HD)";

// What a property's value is, and so what `set` takes.
enum class ValueKind {
  kReadOnly,  // ranges, steps, the feature list
  kFlag,      // 0 or 1
  kScalar,    // a level 0..1, moved in hundredths as the page's slider moves
  kLevel,     // a level in the headset's own unit, inside the range it reports
  kBand,      // an equaliser band
  kVoice,     // the voice changer's voice 0..3
  kSetting,   // a numbered setting of the library's surround and reverb
};

// The equaliser bands' range: the built-in presets stay within it.
constexpr int kBandMinimum = -20;
constexpr int kBandMaximum = 20;
constexpr int kSettingMaximum = 255;

struct AudioRow {
  std::string name;
  ValueKind kind;
  PropertyArgs read;        // the arguments a read passes (a channel or a selector)
  int32_t writeSecond = 0;  // the second word of a write (a channel)
};

// Every property the headset uses, recording endpoint first, in the order
// of the library's property list.
const std::vector<AudioRow>& AudioRows() {
  static const std::vector<AudioRow> rows = [] {
    const auto row = [](std::string_view name, ValueKind kind, PropertyArgs read = {}, int32_t second = 0) {
      return AudioRow{std::string(name), kind, read, second};
    };
    using enum ValueKind;
    std::vector<AudioRow> list = {
        row(ap::kGetSupportFeature, kReadOnly),
        row(ap::kGetMaxVol, kReadOnly),
        row(ap::kGetMinVol, kReadOnly),
        row(ap::kGetVolStep, kReadOnly),
        row(ap::kVolumeControl, kLevel, {0, kAllChannels}, kAllChannels),
        row(ap::kVolumeScalarControl, kScalar, {0, kAllChannels}, kAllChannels),
        row(ap::kMuteControl, kFlag),
        row(ap::kGetAAMaxVol, kReadOnly),
        row(ap::kGetAAMinVol, kReadOnly),
        row(ap::kGetAAVolStep, kReadOnly),
        row(ap::kAAVolumeControl, kLevel, {0, 0}, 0),
        row(ap::kAAVolumeScalarControl, kScalar, {0, 0}, 0),
        row(ap::kAAMuteControl, kFlag),
        row(ap::kEnableMagicVoice, kFlag),
        row(ap::kMagicVoiceSelection, kVoice),
        row(ap::kEnableMicEcho, kFlag),
        row(ap::kEnableNoiseReduction, kFlag),
        row(ap::kNoiseReductionCalibration, kFlag),
        row(ap::kEnableEq, kFlag),
    };
    for (int band = 1; band <= kEqBandCount; ++band) list.push_back(row(ap::EqSlider(band), kBand));
    list.push_back(row(ap::kSurroundEnable, kFlag));
    list.push_back(row(ap::kSurroundRoom, kSetting));
    list.push_back(row(ap::kSurroundMode, kSetting));
    // Asked with selector 4 on behalf of the surround switch; its write
    // carries no selector, so it is only read here.
    list.push_back(row(ap::kVirtualSurround, kReadOnly, {4, kAllChannels}));
    list.push_back(row(ap::kEnableReverb, kFlag));
    list.push_back(row(ap::kReverbEnvironment, kSetting));
    list.push_back(row(ap::kReverbRoomSize, kSetting));
    return list;
  }();
  return rows;
}

const AudioRow* FindRow(std::string_view name) {
  for (const AudioRow& row : AudioRows()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// A value given on the command line, checked against what the kind allows.
// `number` holds it; none with the range to name otherwise.
struct ParsedValue {
  std::optional<double> number;
  std::string range;
};

ParsedValue ParseValue(const AudioRow& row, const std::string& text) {
  const auto integer = [&](int minimum, int maximum, std::string range) {
    const std::optional<int> value = ParseNumber<int>(text, minimum, maximum);
    return ParsedValue{value ? std::optional<double>(*value) : std::nullopt, std::move(range)};
  };
  switch (row.kind) {
    case ValueKind::kFlag:
      return integer(0, 1, "0 or 1");
    case ValueKind::kBand:
      return integer(kBandMinimum, kBandMaximum, std::to_string(kBandMinimum) + " to " + std::to_string(kBandMaximum));
    case ValueKind::kVoice:
      return integer(0, HeadsetAudio::kVoiceCount - 1, "0 to " + std::to_string(HeadsetAudio::kVoiceCount - 1));
    case ValueKind::kSetting:
      return integer(0, kSettingMaximum, "0 to " + std::to_string(kSettingMaximum));
    case ValueKind::kScalar: {
      const std::optional<double> value = tr40::ParseNumber(text);
      const bool fits = value && *value >= 0.0 && *value <= 1.0;
      return {fits ? value : std::nullopt, "a level from 0 to 1"};
    }
    case ValueKind::kLevel: {
      // Its range is the headset's; it is checked once the headset is read.
      const std::optional<double> value = tr40::ParseNumber(text);
      constexpr double kNoLevelBeyond = 1e6;
      const bool fits = value && std::fabs(*value) <= kNoLevelBeyond;
      return {fits ? value : std::nullopt, "a level in the headset's unit"};
    }
    case ValueKind::kReadOnly:
      break;
  }
  return {};
}

Json::Value Entry(CBrenvikRA6533Device& headset, const AudioRow& row) {
  Json::Value entry(Json::objectValue);
  entry["name"] = row.name;
  const std::string_view backend = headset.Properties().BackendFor(row.name);
  entry["backend"] = backend.empty() ? Json::Value() : Json::Value(std::string(backend));
  std::optional<std::string> value;
  if (!backend.empty()) value = headset.Properties().Read(row.name, row.read);
  entry["value"] = value ? Json::Value(*value) : Json::Value();
  return entry;
}

int NotServed(const Context& context, const std::string& name) {
  return context.Fail(kExitDeviceError, name +
                                            " is served by no backend here: neither an audio configuration "
                                            "library nor the headset's sound card offers it");
}

// Prints the state with the properties; the text form lists them after it.
int FinishAudio(const Context& context, DeviceSession& session, const std::string& action, const Json::Value& audio) {
  Json::Value extra(Json::objectValue);
  extra["audio"] = audio;
  const int status = session.Finish(context, action, extra);
  if (context.options.json) return status;
  context.out << "  audio:\n";
  for (const Json::Value& entry : audio) {
    context.out << "    " << entry["name"].asString() << ": "
                << (entry["value"].isNull() ? "-" : entry["value"].asString()) << " ("
                << (entry["backend"].isNull() ? "not served" : entry["backend"].asString()) << ")\n";
  }
  return status;
}

// The level's range as the headset reported it, when it reported both ends.
std::optional<std::pair<double, double>> LevelRange(const HeadsetAudio::LevelRange& range) {
  if (!range.minimum || !range.maximum) return std::nullopt;
  return std::make_pair(*range.minimum, *range.maximum);
}

// How a write went, as far as can be seen.
enum class WriteOutcome {
  kTaken,
  kRefused,
  kUnchecked,  // the page event does not look at its write: a read tells
};

// Writes `value` as the page does where a control stands for the property,
// else on its own.
WriteOutcome SetProperty(DeviceSession& session, const AudioRow& row, double value) {
  CBrenvikRA6533Device& headset = *session.Headset();
  HeadsetAudio& audio = headset.Audio();
  HeadlessPage& page = session.Page();
  const int whole = static_cast<int>(std::lround(value));
  const auto taken = [](bool yes) { return yes ? WriteOutcome::kTaken : WriteOutcome::kRefused; };
  // Level and mute changes are kept in the profile only when the headset
  // took them, so the kept value tells the outcome.
  if (row.kind == ValueKind::kScalar) {
    const int percent = static_cast<int>(std::lround(value * 100.0));
    if (row.name == ap::kAAVolumeScalarControl) {
      page.SetValue(hc::kMicMonitorSlider, percent);
      audio.SetMonitorLevel();
      return taken(audio.Settings().micMonitorValue == percent);
    }
    page.SetValue(hc::kMicInSlider, percent);
    audio.SetMicLevel();
    return taken(audio.Settings().micInValue == percent);
  }
  const bool on = whole == 0;  // a microphone option is on while not muted
  if (row.name == ap::kAAMuteControl) {
    page.SetSelected(hc::kMicMonitorOption, on);
    audio.ToggleMonitorMute();
    return taken(audio.Settings().micMonitorSelect == (on ? 1 : 0));
  }
  if (row.name == ap::kMuteControl) {
    page.SetSelected(hc::kMicInOption, on);
    audio.ToggleMicMute();
    return taken(audio.Settings().micInSelect == (on ? 1 : 0));
  }
  if (row.kind == ValueKind::kBand) {
    const int band = std::stoi(row.name.substr(ap::kEqSliderPrefix.size()));
    page.SetValue(hc::EqSlider(band), whole);
    audio.SetEqBand(band);
    return WriteOutcome::kUnchecked;
  }
  if (row.name == ap::kEnableMagicVoice) {
    page.SetSelected(hc::kMagicEnableOption, whole != 0);
    audio.SetVoiceChangerEnabled();
    return WriteOutcome::kUnchecked;
  }
  if (row.name == ap::kMagicVoiceSelection) {
    audio.SelectVoice(whole + 1);
    return WriteOutcome::kUnchecked;
  }
  const int32_t word = row.kind == ValueKind::kLevel ? ScalarWord(static_cast<float>(value)) : whole;
  return taken(headset.Properties().Write(row.name, {word, row.writeSecond}));
}

}  // namespace

int AudioCommand(const Context& context, const std::string& device) {
  const auto& args = context.options.args;  // "audio" or the device, then the action
  const std::string action = args.size() >= 2 ? args[1] : std::string();
  const bool list = action == "list" && args.size() == 2;
  const bool get = action == "get" && args.size() == 3;
  const bool set = action == "set" && args.size() == 4;
  if (!list && !get && !set) return UsageError(context, kUsage);
  // "headset" names the headset here, as the command reads in prose.
  const std::string name = EqualsIgnoringCase(device, "headset") ? "HD" : device;
  if (int status = CheckFeature(context, name, Feature::kAudio)) return status;

  const AudioRow* row = nullptr;
  std::optional<double> value;
  if (!list) {
    row = FindRow(args[2]);
    if (row == nullptr) {
      return context.Fail(kExitUsage, "unknown audio property " + args[2] + " (HD audio list shows them)");
    }
    if (set) {
      if (row->kind == ValueKind::kReadOnly) return context.Fail(kExitUsage, row->name + " can only be read");
      const ParsedValue parsed = ParseValue(*row, args[3]);
      if (!parsed.number) return BadValue(context, row->name + " value", args[3], parsed.range);
      value = parsed.number;
    }
  }

  DeviceSession session;
  if (int status = session.Open(context, name)) return status;
  CBrenvikRA6533Device& headset = *session.Headset();
  Json::Value audio(Json::arrayValue);
  if (list) {
    for (const AudioRow& each : AudioRows()) audio.append(Entry(headset, each));
    return FinishAudio(context, session, "reading", audio);
  }
  if (headset.Properties().BackendFor(row->name).empty()) return NotServed(context, row->name);

  if (get) {
    audio.append(Entry(headset, *row));
    const int status = FinishAudio(context, session, "reading", audio);
    if (status == kExitOk && audio[0]["value"].isNull()) {
      return context.Fail(kExitDeviceError, "the headset did not answer the read of " + row->name);
    }
    return status;
  }

  if (row->kind == ValueKind::kLevel) {
    const bool monitor = row->name == ap::kAAVolumeControl;
    const auto range = LevelRange(monitor ? headset.Audio().MonitorRange() : headset.Audio().MicRange());
    if (range && (*value < range->first || *value > range->second)) {
      return BadValue(context, row->name + " value", args[3],
                      FormatLevel(range->first) + " to " + FormatLevel(range->second) + ", as the headset reports");
    }
  }
  const WriteOutcome outcome = SetProperty(session, *row, *value);
  audio.append(Entry(headset, *row));
  const int status = FinishAudio(context, session, "changing the sound of", audio);
  if (status != kExitOk) return status;
  if (outcome == WriteOutcome::kRefused) {
    return context.Fail(kExitDeviceError, "the headset refused " + row->name + " = " + args[3]);
  }
  if (outcome == WriteOutcome::kUnchecked && audio[0]["value"].isString()) {
    const std::optional<int32_t> now = ParseInteger(audio[0]["value"].asString());
    if (now && *now != static_cast<int32_t>(std::lround(*value))) {
      return context.Fail(kExitDeviceError, "the headset did not take " + row->name + " = " + args[3] + " (it reads " +
                                                audio[0]["value"].asString() + ")");
    }
  }
  return kExitOk;
}

}  // namespace tr40::cli
