/*
 * Extends the mouse pad device with the headset's audio side, sharing one profile record cast to
 * the headset's type. The audio editor works through a property set built from the configuration
 * library and the card's mixer backend. The library is loaded and audio started once, on the first
 * InitPage; loading and refreshing run the pad's steps before the audio's, and the destructor
 * stops the preview and syncing first.
 */
#include "core/devices/headset/headset_device.h"

#include "core/app/log.h"
#include "core/devices/preview/light_preview_thread.h"
#include "core/editors/headset_audio/headset_controls.h"
#include "core/link/device_kind.h"

namespace tr40 {

// Members initialise in declaration order: properties_ takes pointers to library_ and mixer_, and
// audio_ takes properties_, so reordering the member declarations would hand them unbuilt objects.
// The static_cast holds because the base was given a CRa6533Profiledata.
CBrenvikRA6533Device::CBrenvikRA6533Device(HidBackend* backend, std::filesystem::path library,
                                           std::unique_ptr<AudioPropertyBackend> mixer)
    : CBrenvikMousePadDevice(backend, std::make_unique<CRa6533Profiledata>()),
      record_(static_cast<CRa6533Profiledata&>(CBrenvikMousePadDevice::Record())),
      libraryPath_(library.empty() ? ConfLib::DefaultPath() : std::move(library)),
      mixer_(mixer != nullptr ? std::move(mixer) : AlsaMixerBackend::ForUsbCard()),
      properties_({&library_, mixer_.get()}),
      audio_(record_, Page(), *this, properties_) {
  Kind = static_cast<int32_t>(DeviceKind::Headset);
}

CBrenvikRA6533Device::~CBrenvikRA6533Device() {
  // Runs before any member is destroyed, so the preview and sync work stop while audio_ and the
  // backends still exist.
  Preview().Stop();
  StopAllSync();
}

void CBrenvikRA6533Device::InitPage() {
  // The audio editor is re-bound to the current page on every call; the steps after the
  // audioStarted_ check run only once.
  audio_.SetPage(Page());
  BuildPage();
  if (audioStarted_) return;
  audioStarted_ = true;
  // Absent on a normal system: every property of the library then fails,
  // and the mixer serves what it can.
  if (!library_.Load(libraryPath_)) DebugLine("headset: no audio configuration library at " + libraryPath_.string());
  // Passes null when loading failed, so StartAudio is never given an unloaded library.
  audio_.StartAudio(library_.IsLoaded() ? &library_ : nullptr);
}

void CBrenvikRA6533Device::ReadAll() {
  LoadProfile();
  audio_.ReadAudioState();
  RefreshPage();
  Preview().Start();
}

void CBrenvikRA6533Device::ReadBattery() {
  if (ConfigLink.IsOpen == 0 || BatteryReadPaused != 0) return;
  std::array<uint8_t, 6> report{};
  // A failed status read leaves batteryReport_ and the page as they were.
  if (Track(ConfigLink.ReadStatus(report, 0)) != result::kSuccess) return;
  batteryReport_ = report;
  Host().ShowBattery(report);
  Host().SendMessage(device_message::kBatteryReport, report[4], 0);
}

int CBrenvikRA6533Device::LoadProfile() {
  CBrenvikMousePadDevice::LoadProfile();
  audio_.LoadFromRecord();
  // Always 1, whatever the base load returned.
  return 1;
}

void CBrenvikRA6533Device::RefreshPage() {
  CBrenvikMousePadDevice::RefreshPage();
  audio_.RefreshPage();
}

// Calls the USB device's save directly, past the mouse pad's.
void CBrenvikRA6533Device::SaveProfile() { CBrenvikUSBDevice::SaveProfile(); }

void CBrenvikRA6533Device::ReportAudioFailure(std::string_view text) {
  // Only the latest failure is kept; each call replaces the one before.
  lastFailure_ = std::string(text);
  DebugLine(lastFailure_);
}

void CBrenvikRA6533Device::ShowCustomEqNames(const std::vector<std::string>& names) {
  Page().SetComboItems(headset_controls::kCustomEqCombo, names);
}

}  // namespace tr40
