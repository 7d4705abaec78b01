/*
 * Keeps the headset's sound settings, equaliser bands and custom preset names in memory, copies
 * taken from the profile record by LoadFromRecord. StartAudio picks endpoints, through the library
 * or the host's mixer, reads their feature lists, puts the properties into a known state and reads
 * the headset's state back onto the page. Each page event writes one or more properties through
 * AudioProperties, updates the copies, and Store then puts the settings into the record and asks
 * the host to save. The LevelRow table lets the microphone and monitoring rows share one set of
 * methods, and the control-to-property table decides which controls get disabled as unserved.
 */
#include "core/editors/headset_audio/headset_audio.h"

#include <algorithm>
#include <cmath>

#include "core/editors/headset_audio/audio_property_names.h"
#include "core/editors/headset_audio/conf_lib.h"
#include "core/editors/headset_audio/headset_controls.h"
#include "core/editors/headset_audio/property_text.h"

namespace tr40 {
namespace {

namespace ap = audio_property;
namespace hc = headset_controls;

// A level read back beyond this is no level at all.
constexpr double kLevelLimit = 1e6;

// One of the two level rows: the microphone or its monitoring.
struct LevelRow {
  std::string_view slider;
  std::string_view option;
  std::string_view levelText;
  std::string_view scalar;
  std::string_view level;
  std::string_view mute;
  std::string_view maximum;
  std::string_view minimum;
  std::string_view step;
  // Second word of level reads and scalar writes: kAllChannels for the microphone, 0 for
  // monitoring.
  int32_t channel;
  // Pointers to members, so settings_.*row.select and settings_.*row.value reach the row's own two
  // fields.
  int32_t HeadsetSettings::*select;
  int32_t HeadsetSettings::*value;
};

constexpr LevelRow kMicRow{hc::kMicInSlider,
                           hc::kMicInOption,
                           hc::kMicInLevelText,
                           ap::kVolumeScalarControl,
                           ap::kVolumeControl,
                           ap::kMuteControl,
                           ap::kGetMaxVol,
                           ap::kGetMinVol,
                           ap::kGetVolStep,
                           kAllChannels,
                           &HeadsetSettings::micInSelect,
                           &HeadsetSettings::micInValue};
constexpr LevelRow kMonitorRow{hc::kMicMonitorSlider,
                               hc::kMicMonitorOption,
                               hc::kMicMonitorLevelText,
                               ap::kAAVolumeScalarControl,
                               ap::kAAVolumeControl,
                               ap::kAAMuteControl,
                               ap::kGetAAMaxVol,
                               ap::kGetAAMinVol,
                               ap::kGetAAVolStep,
                               0,
                               &HeadsetSettings::micMonitorSelect,
                               &HeadsetSettings::micMonitorValue};

const LevelRow& Row(bool monitor) { return monitor ? kMonitorRow : kMicRow; }

// args go to the read; if the read fails, the write keeps args.second as its channel and writes
// value 0.
struct ResetEntry {
  std::string property;
  PropertyArgs args;
};

// The properties StartAudio puts into a known state, in their order. The
// surround switch is asked through the surround control (selector 4).
const std::vector<ResetEntry>& ResetEntries() {
  // Built once on first use and shared afterwards; 24 entries: four, the ten bands, then ten more.
  static const std::vector<ResetEntry> entries = [] {
    std::vector<ResetEntry> list = {
        {std::string(ap::kVirtualSurround), {4, kAllChannels}},
        {std::string(ap::kEnableNoiseReduction), {}},
        {std::string(ap::kVolumeControl), {0, kAllChannels}},
        {std::string(ap::kEnableEq), {}},
    };
    // The bands come right after the equaliser switch and before the reverb, so that order is what
    // ResetAudioProperties follows.
    for (int b = 1; b <= kEqBandCount; ++b) list.push_back({ap::EqSlider(b), {}});
    const std::pair<std::string_view, PropertyArgs> rest[] = {
        {ap::kEnableReverb, {}},
        {ap::kReverbEnvironment, {}},
        {ap::kReverbRoomSize, {}},
        {ap::kMuteControl, {}},
        {ap::kVolumeScalarControl, {0, kAllChannels}},
        {ap::kAAVolumeControl, {0, 0}},
        {ap::kAAMuteControl, {}},
        {ap::kAAVolumeScalarControl, {0, 0}},
        {ap::kEnableMagicVoice, {}},
        {ap::kMagicVoiceSelection, {}},
    };
    for (const auto& [name, args] : rest) list.push_back({std::string(name), args});
    return list;
  }();
  return entries;
}

// Which property each control of the pages stands for.
struct ControlProperty {
  std::string control;
  std::string property;
};

const std::vector<ControlProperty>& ControlProperties() {
  // Each control stands for one property; several controls share the equaliser switch, and all
  // voice options share the voice selection.
  static const std::vector<ControlProperty> table = [] {
    const std::string eq(ap::kEnableEq);
    std::vector<ControlProperty> list = {
        {std::string(hc::kMicInSlider), std::string(ap::kVolumeScalarControl)},
        {std::string(hc::kMicInOption), std::string(ap::kMuteControl)},
        {std::string(hc::kMicMonitorSlider), std::string(ap::kAAVolumeScalarControl)},
        {std::string(hc::kMicMonitorOption), std::string(ap::kAAMuteControl)},
    };
    for (int n = 1; n <= kCustomEqType; ++n) list.push_back({hc::EqOption(n), eq});
    for (int b = 1; b <= kEqBandCount; ++b) list.push_back({hc::EqSlider(b), ap::EqSlider(b)});
    for (std::string_view control :
         {hc::kCustomEqLayout, hc::kCustomEqCombo, hc::kCustomEqEdit, hc::kEqSaveButton, hc::kEqDeleteButton}) {
      list.push_back({std::string(control), eq});
    }
    list.push_back({std::string(hc::kMagicEnableOption), std::string(ap::kEnableMagicVoice)});
    list.push_back({std::string(hc::kMagicOptionLayout), std::string(ap::kMagicVoiceSelection)});
    for (int v = 1; v <= HeadsetAudio::kVoiceCount; ++v) {
      list.push_back({hc::MagicOption(v), std::string(ap::kMagicVoiceSelection)});
    }
    return list;
  }();
  return table;
}

// Clamps before scaling: 0.456 gives 46, 1.3 gives 100, -0.2 gives 0.
int Percent(double scalar) { return static_cast<int>(std::lround(std::clamp(scalar, 0.0, 1.0) * 100.0)); }

}  // namespace

const std::array<EqBands, kBuiltInEqPresetCount>& HeadsetAudio::BuiltInEqPresets() {
  // Row n is preset n+1; SelectEqPreset reads it as preset - 1.
  static constexpr std::array<EqBands, kBuiltInEqPresetCount> kPresets = {{
      {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
      {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
      {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
      {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
      {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
      {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
      {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
      {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
      {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
      {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
  }};
  return kPresets;
}

HeadsetAudio::HeadsetAudio(CRa6533Profiledata& record, PageView& page, HeadsetAudioHost& host,
                           AudioProperties& properties)
    : record_(&record), page_(&page), host_(&host), properties_(&properties) {}

void HeadsetAudio::LoadFromRecord() {
  settings_ = record_->GetHeadsetSettings();
  names_ = record_->GetCustomEqNames();
  // Custom takes the bands of the selected custom preset; a built-in type the record lacks gives
  // all-zero bands.
  if (settings_.eqType == kCustomEqType) {
    bands_ = record_->GetCustomEqBands(settings_.customEqSelectIndex);
  } else {
    bands_ = record_->GetEqBands(settings_.eqType).value_or(EqBands{});
  }
}

// --- start ---

void HeadsetAudio::StartAudio(ConfLib* library) {
  // Cleared first, so a start that finds no endpoint leaves AudioStarted false.
  started_ = false;
  SelectedEndpoints selected;
  if (library != nullptr && library->IsLoaded()) {
    const std::optional<int> init = library->Init();
    // A missing function or a nonzero result is reported, and the start goes on.
    if (init.value_or(-1) != 0) host_->ReportAudioFailure(HeadsetAudioHost::kInitFailed);
    library->CreateDeviceList();
    const std::vector<AudioEndpoint> playback = library->Endpoints(AudioFlow::kPlayback);
    // Without playback endpoints no pair is selected, and the recording side can then come only
    // from the host's mixer below.
    if (!playback.empty()) selected = SelectAudioEndpoints(playback, library->Endpoints(AudioFlow::kRecording));
  }
  // Without a library's microphone the host's mixer may serve one.
  if (!selected.recording) {
    // One of the four microphone properties having a backend on the host endpoint is enough to use
    // it.
    for (std::string_view property :
         {ap::kVolumeScalarControl, ap::kMuteControl, ap::kAAVolumeScalarControl, ap::kAAMuteControl}) {
      if (properties_->BackendOn(kHostRecordingEndpoint, property) != nullptr) {
        selected.recording = kHostRecordingEndpoint;
        break;
      }
    }
  }
  // Set before the early return, so the properties object always gets this start's choice, also
  // when nothing was found.
  properties_->SetEndpoints(selected);
  if (!selected.playback && !selected.recording) return;
  started_ = true;

  features_ = {};
  for (AudioFlow flow : {AudioFlow::kRecording, AudioFlow::kPlayback}) {
    const std::optional<AudioEndpoint>& endpoint =
        flow == AudioFlow::kRecording ? selected.recording : selected.playback;
    // Endpoints of kind below 1, the unfilled ones, are not asked for features.
    if (!endpoint || endpoint->kind < 1) continue;
    const AudioProperties::Result answer = properties_->AudioProperty(*endpoint, ap::kGetSupportFeature, false, {});
    if (!answer.ok) continue;
    // A list that does not parse is reported, and that flow's features stay empty, which later
    // hides the voice changer read.
    if (const std::optional<AudioFeatures> features = ParseFeatureList(answer.text)) {
      features_[static_cast<size_t>(flow)] = *features;
    } else {
      host_->ReportAudioFailure(HeadsetAudioHost::kFeatureListFailed);
    }
  }
  // Reset comes before the read, so ReadAudioState sees each effect in a known state.
  ResetAudioProperties();
  ReadAudioState();
}

void HeadsetAudio::ResetAudioProperties() {
  for (const ResetEntry& entry : ResetEntries()) {
    // The read's text is discarded; only its failure matters. A failed surround read with {4,
    // kAllChannels} becomes a write of {0, kAllChannels}.
    if (!properties_->Read(entry.property, entry.args)) properties_->Write(entry.property, {0, entry.args.second});
  }
}

std::optional<double> HeadsetAudio::ReadNumber(std::string_view property, PropertyArgs args) {
  const std::optional<std::string> text = properties_->Read(property, args);
  if (!text) return std::nullopt;
  const std::optional<double> value = ParseNumber(*text);
  // An unparsable text, or a value like 2e6 beyond the limit, gives no number.
  if (!value || std::fabs(*value) > kLevelLimit) return std::nullopt;
  return value;
}

std::optional<int32_t> HeadsetAudio::ReadInteger(std::string_view property, PropertyArgs args) {
  const std::optional<std::string> text = properties_->Read(property, args);
  return text ? ParseInteger(*text) : std::nullopt;
}

void HeadsetAudio::ReadLevelRow(bool monitor) {
  const LevelRow& row = Row(monitor);
  LevelRange& range = monitor ? monitorRange_ : micRange_;
  // Each range field changes only when its own read succeeds; a failed one keeps the earlier
  // value.
  if (auto v = ReadNumber(row.maximum)) range.maximum = v;
  if (auto v = ReadNumber(row.minimum)) range.minimum = v;
  if (auto v = ReadNumber(row.step)) range.step = v;
  if (auto level = ReadNumber(row.level, {0, row.channel})) page_->SetText(row.levelText, FormatLevel(*level));
  // The option means "not muted": a mute word 0 selects it, any other value clears it.
  if (auto muted = ReadInteger(row.mute)) settings_.*row.select = *muted == 0 ? 1 : 0;
  // A scalar of 0.73 stores 73.
  if (auto scalar = ReadNumber(row.scalar, {0, row.channel})) settings_.*row.value = Percent(*scalar);
}

void HeadsetAudio::ReadAudioState() {
  ReadLevelRow(false);
  ReadLevelRow(true);
  if (auto enabled = ReadInteger(ap::kEnableEq)) eqEnabled_ = *enabled != 0;
  for (int b = 1; b <= kEqBandCount; ++b) {
    if (auto value = ReadInteger(ap::EqSlider(b))) bands_[b - 1] = *value;
  }
  if (Features(AudioFlow::kRecording).Has(AudioFeatures::kMagicVoice)) {
    if (auto enabled = ReadInteger(ap::kEnableMagicVoice)) settings_.magicEnable = *enabled != 0 ? 1 : 0;
    // The headset counts voices from 0, the settings from 1: 2 becomes voice 3. Values outside
    // 0..3 are ignored.
    if (auto voice = ReadInteger(ap::kMagicVoiceSelection); voice && *voice >= 0 && *voice < kVoiceCount) {
      settings_.magicType = *voice + 1;
    }
  }
  ShowMicControls();
  ShowBandSliders();
  ShowVoiceControls();
}

// --- page ---

bool HeadsetAudio::Served(std::string_view property) const { return !properties_->BackendFor(property).empty(); }

// A control is unserved when no backend answers for its property on the current endpoints.
std::vector<std::string> HeadsetAudio::UnservedControls() const {
  std::vector<std::string> controls;
  for (const ControlProperty& entry : ControlProperties()) {
    if (!Served(entry.property)) controls.push_back(entry.control);
  }
  return controls;
}

void HeadsetAudio::ShowUnserved() {
  const std::string title = page_->Translate(hc::kUnservedTipTitle);
  const std::string text = page_->Translate(hc::kUnservedTipText);
  // Only disables; a control whose property is served keeps whatever enabled state it had.
  for (const std::string& control : UnservedControls()) {
    page_->SetEnabled(control, false);
    page_->SetToolTip(control, title, text);
  }
}

void HeadsetAudio::ShowMicControls() {
  for (bool monitor : {false, true}) {
    const LevelRow& row = Row(monitor);
    page_->SetSelected(row.option, settings_.*row.select != 0);
    page_->SetValue(row.slider, settings_.*row.value);
  }
}

void HeadsetAudio::ShowBandSliders() {
  for (int b = 1; b <= kEqBandCount; ++b) page_->SetValue(hc::EqSlider(b), bands_[b - 1]);
}

void HeadsetAudio::ShowEqPreset(int preset) {
  for (int n = 1; n <= kCustomEqType; ++n) page_->SetSelected(hc::EqOption(n), false);
  // A preset outside 1..kCustomEqType, such as 0, leaves every option cleared.
  if (preset >= 1 && preset <= kCustomEqType) page_->SetSelected(hc::EqOption(preset), true);
}

void HeadsetAudio::ShowCustomEqLayout() {
  page_->SetEnabled(hc::kCustomEqLayout, settings_.eqType == kCustomEqType && Served(ap::kEnableEq));
}

void HeadsetAudio::ShowCustomSelection() {
  const int index = settings_.customEqSelectIndex;
  // With no valid selection the combo shows none and the edit keeps its text.
  if (index >= 0 && static_cast<size_t>(index) < names_.size()) {
    page_->SelectIndex(hc::kCustomEqCombo, index);
    page_->SetText(hc::kCustomEqEdit, names_[static_cast<size_t>(index)]);
  } else {
    page_->SelectIndex(hc::kCustomEqCombo, -1);
  }
}

void HeadsetAudio::ShowVoiceControls() {
  const bool on = settings_.magicEnable != 0;
  page_->SetSelected(hc::kMagicEnableOption, on);
  page_->SetEnabled(hc::kMagicOptionLayout, on && Served(ap::kMagicVoiceSelection));
  for (int v = 1; v <= kVoiceCount; ++v) page_->SetSelected(hc::MagicOption(v), v == settings_.magicType);
}

// Voice and microphone controls first, then the equaliser, and disabling unserved controls last,
// so it overrides the enabling done by the steps before.
void HeadsetAudio::RefreshPage() {
  ShowVoiceControls();
  ShowMicControls();
  ShowEqPreset(settings_.eqType);
  host_->ShowCustomEqNames(names_);
  ShowCustomSelection();
  ShowCustomEqLayout();
  ShowBandSliders();
  ShowUnserved();
}

void HeadsetAudio::Store() {
  record_->SetHeadsetSettings(settings_);
  host_->SaveProfile();
}

// --- microphone and monitoring ---

void HeadsetAudio::SetLevel(bool monitor) {
  const LevelRow& row = Row(monitor);
  // Guards the GetValue call below.
  if (!page_->HasControl(row.slider)) return;  // a missing slider has no value to send
  const int value = std::clamp(page_->GetValue(row.slider), 0, 100);
  // Slider 73 goes out as the scalar 0.73. On a failed write the settings and record keep the old
  // value, though the slider stays where the user moved it.
  if (!properties_->Write(row.scalar, {ScalarWord(static_cast<float>(value) / 100.0f), row.channel})) return;
  // The level text is read back after the write, so it shows the headset's own unit.
  if (auto level = ReadNumber(row.level, {0, row.channel})) page_->SetText(row.levelText, FormatLevel(*level));
  settings_.*row.value = value;
  Store();
}

void HeadsetAudio::ToggleMute(bool monitor) {
  const LevelRow& row = Row(monitor);
  if (!page_->HasControl(row.option)) return;
  const bool on = page_->IsSelected(row.option);  // the option's new state: on = not muted
  // Mute word is the inverse of the option: selected writes 0.
  if (!properties_->Write(row.mute, {on ? 0 : 1, 0})) {
    // The headset kept its state; so does the option.
    page_->SetSelected(row.option, settings_.*row.select != 0);
    return;
  }
  settings_.*row.select = on ? 1 : 0;
  Store();
}

void HeadsetAudio::SetMicLevel() { SetLevel(false); }
void HeadsetAudio::ToggleMicMute() { ToggleMute(false); }
void HeadsetAudio::SetMonitorLevel() { SetLevel(true); }
void HeadsetAudio::ToggleMonitorMute() { ToggleMute(true); }

// --- equaliser ---

void HeadsetAudio::WriteBands() {
  // The switch goes first so the bands apply; write results are ignored here.
  properties_->Write(ap::kEnableEq, {1, 0});
  for (int b = 1; b <= kEqBandCount; ++b) properties_->Write(ap::EqSlider(b), {bands_[b - 1], 0});
}

EqBands HeadsetAudio::SliderBands() const {
  // A band whose slider the page lacks keeps its current value.
  EqBands bands = bands_;
  for (int b = 1; b <= kEqBandCount; ++b) {
    const std::string slider = hc::EqSlider(b);
    if (page_->HasControl(slider)) bands[b - 1] = page_->GetValue(slider);
  }
  return bands;
}

void HeadsetAudio::SetEqBand(int band) {
  if (band < 1 || band > kEqBandCount || !page_->HasControl(hc::EqSlider(band))) return;
  if (settings_.eqType != kCustomEqType) {
    // A band moved away from a preset makes an unnamed custom setting.
    settings_.eqType = kCustomEqType;
    // -1 is "no named preset", so the combo shows no selection.
    settings_.customEqSelectIndex = -1;
    ShowEqPreset(kCustomEqType);
    ShowCustomSelection();
    ShowCustomEqLayout();
  }
  const int value = page_->GetValue(hc::EqSlider(band));
  bands_[band - 1] = value;
  // Only the moved band is written, and Store keeps the settings only, not the band values.
  properties_->Write(ap::EqSlider(band), {value, 0});
  Store();
}

void HeadsetAudio::SelectEqPreset(int preset) {
  if (preset < 1 || preset > kCustomEqType) return;
  settings_.eqType = preset;
  ShowEqPreset(preset);
  ShowCustomEqLayout();
  if (preset == kCustomEqType) {
    // With no valid custom index (e.g. -1) the bands stay as they were, yet type custom is still
    // stored.
    ApplyCustomEq(settings_.customEqSelectIndex);
    Store();
    return;
  }
  // Preset 3 takes row 2.
  bands_ = BuiltInEqPresets()[static_cast<size_t>(preset - 1)];
  ShowBandSliders();
  WriteBands();
  // The record also keeps the preset's bands, which LoadFromRecord reads back for this type.
  record_->SetEqBands(preset, bands_);
  Store();
}

bool HeadsetAudio::ApplyCustomEq(int index) {
  // Rejects -1 and any index past the names, changing nothing.
  if (index < 0 || static_cast<size_t>(index) >= names_.size()) return false;
  bands_ = record_->GetCustomEqBands(index);
  settings_.customEqSelectIndex = index;
  ShowBandSliders();
  ShowCustomSelection();
  WriteBands();
  return true;
}

void HeadsetAudio::SelectCustomEq(int index) {
  if (ApplyCustomEq(index)) Store();
}

int HeadsetAudio::SaveCustomEq() {
  const std::string name = page_->GetText(hc::kCustomEqEdit);
  const EqBands values = SliderBands();
  int index = settings_.customEqSelectIndex;
  if (name.empty()) {
    if (index < 0 || static_cast<size_t>(index) >= names_.size()) return -1;
  } else {
    // The limit is checked first, so with twenty presets even a known name gives -1, not 0.
    if (names_.size() >= static_cast<size_t>(kMaxCustomEqPresets)) return -1;
    if (std::find(names_.begin(), names_.end(), name) != names_.end()) return 0;
    names_.push_back(name);
    // The new preset goes last: with three names it gets index 3.
    index = static_cast<int>(names_.size()) - 1;
    settings_.customEqSelectIndex = index;
    host_->ShowCustomEqNames(names_);
    ShowCustomSelection();
  }
  bands_ = values;
  // Both the empty-name and the new-name path write the slider values under index.
  record_->SetCustomEqBands(index, values);
  record_->SetCustomEqNames(names_);
  Store();
  return 1;
}

void HeadsetAudio::DeleteCustomEq() {
  const int index = settings_.customEqSelectIndex;
  if (index < 0 || static_cast<size_t>(index) >= names_.size()) return;
  // Later presets shift down one index, here and in the record alike.
  names_.erase(names_.begin() + index);
  record_->RemoveCustomEq(index);
  record_->SetCustomEqNames(names_);
  settings_.customEqSelectIndex = -1;
  host_->ShowCustomEqNames(names_);
  ShowCustomSelection();
  page_->SetText(hc::kCustomEqEdit, "");
  if (names_.empty()) {
    // Preset 1's bands come from the record, not from the built-in table.
    settings_.eqType = 1;
    bands_ = record_->GetEqBands(1).value_or(EqBands{});
    ShowEqPreset(1);
    ShowCustomEqLayout();
    ShowBandSliders();
    // The headset plays what the sliders now show.
    WriteBands();
  }
  Store();
}

// --- voice changer ---

void HeadsetAudio::SetVoiceChangerEnabled() {
  if (!page_->HasControl(hc::kMagicEnableOption)) return;
  const bool on = page_->IsSelected(hc::kMagicEnableOption);
  properties_->Write(ap::kEnableMagicVoice, {on ? 1 : 0, 0});
  // Turning the changer on also turns mic echo off; turning it off leaves echo as it is.
  if (on) properties_->Write(ap::kEnableMicEcho, {0, 0});
  settings_.magicEnable = on ? 1 : 0;
  page_->SetEnabled(hc::kMagicOptionLayout, on && Served(ap::kMagicVoiceSelection));
  Store();
}

void HeadsetAudio::SelectVoice(int voice) {
  if (voice < 1 || voice > kVoiceCount) return;
  // Voices 1..4 go to the headset as 0..3.
  properties_->Write(ap::kMagicVoiceSelection, {voice - 1, 0});
  settings_.magicType = voice;
  for (int v = 1; v <= kVoiceCount; ++v) page_->SetSelected(hc::MagicOption(v), v == voice);
  Store();
}

}  // namespace tr40
