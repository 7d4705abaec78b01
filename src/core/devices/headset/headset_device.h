#pragma once

#include <memory>
#include <string>

#include "core/devices/pad/mouse_pad_device.h"
#include "core/editors/headset_audio/alsa_mixer.h"
#include "core/editors/headset_audio/audio_properties.h"
#include "core/editors/headset_audio/conf_lib.h"
#include "core/editors/headset_audio/headset_audio.h"
#include "core/profiles/ra6533_profiledata.h"

namespace tr40 {

// The USB headset: the mouse pad's lighting over the command protocol, and
// its sound (microphone, monitoring, equaliser, voice changer) through the
// audio properties of its sound card: the configuration library when the
// data folder holds one, else the card's own mixer for what that serves.
class CBrenvikRA6533Device : public CBrenvikMousePadDevice, private HeadsetAudioHost {
 public:
  // library: where the configuration library lies (empty: the data
  // folder's); mixer: the card's mixer backend (null: found by the
  // headset's USB ids).
  explicit CBrenvikRA6533Device(HidBackend* backend = nullptr, std::filesystem::path library = {},
                                std::unique_ptr<AudioPropertyBackend> mixer = nullptr);
  ~CBrenvikRA6533Device() override;

  void InitPage() override;
  void ReadAll() override;
  void ReadBattery() override;
  int LoadProfile() override;
  void RefreshPage() override;
  CRa6533Profiledata& Record() override { return record_; }

  HeadsetAudio& Audio() { return audio_; }
  AudioProperties& Properties() { return properties_; }
  // The last failure of the configuration library the user was told of.
  const std::string& LastAudioFailure() const { return lastFailure_; }
  const std::array<uint8_t, 6>& LastBatteryReport() const { return batteryReport_; }
  // The device's and the sound side's: the record to its file.
  void SaveProfile() override;

 private:
  void ReportAudioFailure(std::string_view text) override;
  void ShowCustomEqNames(const std::vector<std::string>& names) override;

  CRa6533Profiledata& record_;
  std::filesystem::path libraryPath_;
  ConfLib library_;
  std::unique_ptr<AudioPropertyBackend> mixer_;
  AudioProperties properties_;
  HeadsetAudio audio_;
  bool audioStarted_ = false;
  std::string lastFailure_;
  std::array<uint8_t, 6> batteryReport_{};
};

}  // namespace tr40
