#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/devices/page_view.h"
#include "core/editors/headset_audio/audio_endpoint.h"
#include "core/editors/headset_audio/audio_properties.h"
#include "core/profiles/headset_settings.h"
#include "core/profiles/ra6533_profiledata.h"

namespace tr40 {

class ConfLib;

// What the headset's sound side needs of the device and window around it.
class HeadsetAudioHost {
 public:
  // The texts of the failures the user is told of.
  static constexpr std::string_view kInitFailed = "ConfLibInit called failed!";
  static constexpr std::string_view kFeatureListFailed = "UpdateAPOAvailable failed!";

  virtual ~HeadsetAudioHost() = default;
  // A failure of the configuration library; the start goes on. A window
  // shows it in a message, not in a box that stops the start.
  virtual void ReportAudioFailure(std::string_view text) = 0;
  // The custom preset combo's entries; each entry's text and user data are
  // its name.
  virtual void ShowCustomEqNames(const std::vector<std::string>& names) = 0;
  // A change was stored in the record: the device saves its profile.
  virtual void SaveProfile() = 0;
};

// The headset's sound settings: microphone level and mute, monitoring
// level and mute, the ten-band equaliser with its twelve built-in and up to
// twenty custom presets, and the voice changer. It keeps the device's copy
// of the settings, follows the page's events, writes the audio properties
// and stores each change in the record.
//
// Microphone and monitoring changes are stored only when the headset took
// them; equaliser and voice changes are stored whatever the write gave.
class HeadsetAudio {
 public:
  static constexpr int kMaxCustomEqPresets = 20;
  static constexpr int kVoiceCount = 4;

  // Band 1..10 values of the built-in presets 1..12, written on selection.
  static const std::array<EqBands, kBuiltInEqPresetCount>& BuiltInEqPresets();

  HeadsetAudio(CRa6533Profiledata& record, PageView& page, HeadsetAudioHost& host, AudioProperties& properties);

  // The page the controls are on (the device's page is set after the device is made).
  void SetPage(PageView& page) { page_ = &page; }

  // The sound part of loading a profile: the settings, the band values (of
  // the selected custom preset for "EqType" 13, else of preset "EqType")
  // and the custom preset names, out of the record.
  void LoadFromRecord();

  // Once per page: initialises the library (when loaded), lists and picks
  // the endpoints, reads their features, then ResetAudioProperties and
  // ReadAudioState. Without a library endpoint the host's mixer may still
  // serve the microphone on a recording endpoint of its own.
  void StartAudio(ConfLib* library);
  // Whether StartAudio found an endpoint to talk to.
  bool AudioStarted() const { return started_; }
  // Writes 0 to each property whose read fails, so every effect starts from
  // a known state.
  void ResetAudioProperties();
  // Takes the headset's current state into the settings and the page; a
  // read that fails leaves its field as it was.
  void ReadAudioState();
  // Shows the settings on the sound and voice-changer pages; controls whose
  // property nothing serves are disabled with a tool tip saying so.
  void RefreshPage();

  // Page events. Values are read from the controls the user changed.
  void SetMicLevel();
  void ToggleMicMute();
  void SetMonitorLevel();
  void ToggleMonitorMute();
  void SetEqBand(int band);         // 1..10
  void SelectEqPreset(int preset);  // 1..12 built-in, 13 custom, 0 nothing
  void SelectCustomEq(int index);   // -1 (no selection) does nothing
  // Saves the slider values: with an empty name into the selected custom
  // preset (-1 without one); with a name as a new preset (-1 when twenty
  // exist, 0 when the name does, nothing changed). 1 when saved.
  int SaveCustomEq();
  // Removes the selected custom preset; with none left the equaliser falls
  // back to preset 1.
  void DeleteCustomEq();
  void SetVoiceChangerEnabled();
  void SelectVoice(int voice);  // 1..4

  // The page controls whose property no backend serves.
  std::vector<std::string> UnservedControls() const;

  const HeadsetSettings& Settings() const { return settings_; }
  const EqBands& Bands() const { return bands_; }
  const std::vector<std::string>& CustomEqNames() const { return names_; }
  std::optional<bool> EqEnabled() const { return eqEnabled_; }
  const AudioFeatures& Features(AudioFlow flow) const { return features_[static_cast<size_t>(flow)]; }

  // A level's range as the headset reports it, in its own unit.
  struct LevelRange {
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<double> step;
  };
  const LevelRange& MicRange() const { return micRange_; }
  const LevelRange& MonitorRange() const { return monitorRange_; }

 private:
  // The microphone row (false) or the monitoring row (true).
  void SetLevel(bool monitor);
  void ToggleMute(bool monitor);
  void ReadLevelRow(bool monitor);

  std::optional<double> ReadNumber(std::string_view property, PropertyArgs args = {});
  std::optional<int32_t> ReadInteger(std::string_view property, PropertyArgs args = {});
  bool Served(std::string_view property) const;
  void WriteBands();
  bool ApplyCustomEq(int index);
  EqBands SliderBands() const;
  void Store();

  void ShowMicControls();
  void ShowBandSliders();
  void ShowEqPreset(int preset);
  void ShowCustomEqLayout();
  void ShowCustomSelection();
  void ShowVoiceControls();
  void ShowUnserved();

  CRa6533Profiledata* record_;
  PageView* page_;
  HeadsetAudioHost* host_;
  AudioProperties* properties_;
  bool started_ = false;
  HeadsetSettings settings_{};
  EqBands bands_{};
  std::vector<std::string> names_;
  std::optional<bool> eqEnabled_;
  std::array<AudioFeatures, 2> features_{};
  LevelRange micRange_;
  LevelRange monitorRange_;
};

}  // namespace tr40
