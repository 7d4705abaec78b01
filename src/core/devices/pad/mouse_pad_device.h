#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/devices/light_lists.h"
#include "core/devices/mouse/settings_bank.h"
#include "core/devices/pad/pad_light_bank.h"
#include "core/devices/usb_device.h"
#include "core/profiles/basic_profiledata.h"

namespace tr40 {

class LightPreviewRunner;

// The lit mouse pad: one lighting bank, the profile list and the LED
// preview. Its page holds the lighting editor and the profiles; it has no
// keys, macros or DPI. The headset's lighting is the same and builds on it.
class CBrenvikMousePadDevice : public CBrenvikUSBDevice {
 public:
  explicit CBrenvikMousePadDevice(HidBackend* backend = nullptr);
  ~CBrenvikMousePadDevice() override;

  // --- overrides ---
  void InitPage() override;
  int ApplyProfileState() override;
  void ReadAll() override;
  void Resync() override;
  int LoadProfile() override;
  void RefreshPage() override;
  void ReloadProfile() override;
  int WriteSettings(int bank, int activeBank, int flag = 0, int value1 = 0, int value2 = 0) override;
  void LoadLightAndMacroLists() override;
  void SetLightState(const LightInfo& light) override;
  CBasicProfiledata& Record() override { return record_; }
  const std::vector<std::string>& MacroNames() const override { return macroNames_; }

  // --- the pad's own operations ---
  void BuildPage();
  // Reads the active bank into the mirror (the light state and the record
  // are not changed by a read); returns the active bank number.
  int ReadSettings();
  // The lighting editor's change: record, profile, preview and bank.
  void OnLightChanged(const LightInfo& light) override;
  bool OffersEffect(int mode) const override { return OffersLightEffect(lights_, mode, kFirstCustomEffect); }

  // --- state for tools and tests ---
  const PadLightMirror& Mirror() const { return mirror_; }
  const DeviceHeader& Header() const { return header_; }
  const LightLists& Lights() const { return lights_; }
  LightPreviewRunner& Preview() { return *preview_; }

  // Effect indexes of the custom effects start here (5 is one too).
  static constexpr int kFirstCustomEffect = 9;

 protected:
  // For the headset: the same lighting with its own record and preview.
  CBrenvikMousePadDevice(HidBackend* backend, std::unique_ptr<CBasicProfiledata> record);
  void HandleNotification(int type, uint16_t code) override;
  // The mirror takes the record's light state and the preview restarts.
  void ApplyLight();

 private:
  // The preview shows the mirror: the light the pad's bank holds.
  void PreviewMirror();

  std::unique_ptr<CBasicProfiledata> ownedRecord_;
  CBasicProfiledata& record_;
  DeviceHeader header_;
  PadLightMirror mirror_;
  PadLightMirror mirrorBackup_;
  bool bankRead_ = false;  // since the device object was made
  LightLists lights_;
  std::vector<std::string> macroNames_;
  std::unique_ptr<LightPreviewRunner> preview_;
};

}  // namespace tr40
