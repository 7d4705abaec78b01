#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/app/ui_queue.h"
#include "core/app/worker_thread.h"
#include "core/devices/light_lists.h"
#include "core/devices/mouse/key_table.h"
#include "core/devices/mouse/macro_image.h"
#include "core/devices/mouse/mouse_page_controls.h"
#include "core/devices/mouse/settings_bank.h"
#include "core/devices/usb_device.h"
#include "core/profiles/mouse_profiledata.h"
#include "core/profiles/profile_list.h"

namespace tr40 {

class MousePreviewRunner;

// The mouse: its memory (header, key table, settings bank), its profile, its
// page and its two kinds of background work (LED preview, notification
// readers). Device work runs on the caller's thread (the UI thread); the
// notification readers hand their work to WorkForUi.
class CBrenvikMouseDevice : public CBrenvikUSBDevice {
 public:
  explicit CBrenvikMouseDevice(HidBackend* backend = nullptr);
  ~CBrenvikMouseDevice() override;

  // --- overrides ---
  void InitPage() override;
  int ApplyProfileState() override;
  void ReadAll() override;
  void Resync() override;
  void ReadBattery() override;
  bool IsLinked() override;
  int GetSleepMinutes() override;
  int LoadProfile() override;
  void RefreshPage() override;
  void ReloadProfile() override;
  std::vector<int> CollectMacroNumbers() override;
  int WriteKeyTable(int bank, std::vector<KeyAssignment> keys) override;
  int WriteKeys(int bank) override;
  int WriteMacros(const std::vector<int>& numbers) override;
  int WriteSettings(int bank, int activeBank, int flag = 0, int value1 = 0, int value2 = 0) override;
  void LoadLightAndMacroLists() override;
  void ShowFunctionPanel(int kind) override;
  void SetDeviceNumber(int number) override;
  void SetLightState(const LightInfo& light) override;

  // --- the mouse's own operations ---
  void BuildPage();
  LightInfo GetLightState() { return LightState(); }
  // First read after an attach: header, key table, slot map, slider ranges.
  // False when it stopped early.
  bool ReadDeviceData();
  void BuildKeySlotMap();
  // Reads the active settings bank into the mirror and the profile; returns
  // the active bank number (0 also when nothing could be read).
  int ReadSettings();
  // Sends the four recoil patterns of the user folder. 1 on success, 0 when
  // the link is down, -1 when it dropped during the transfer.
  int WriteRecoilPatterns();
  // Marks a device with a foreign header initialised and reads it again.
  ResultCode InitialiseHeader();

  // --- page events (each saves the profile and sends the bank unless noted) ---
  void OnDpiSliderChanged(int row, int value);
  void OnDpiSliderMoving(int row, int value);  // shows the DPI only
  void OnDpiEditDone(int row);
  void OnDpiSelect(int row);
  void OnDpiEnable(int row);
  void OnDpiColour(int row, uint32_t rgb);
  void OnPollingRate(int index);
  void OnLiftOff(int value);
  void OnAngleSnapping(int value);
  void OnRipple(int value);
  void OnDebounce(int index);
  void OnSleep(int which);  // reads the combo's selected user data
  void OnLogoLedMode(int index);
  // The lighting editor's change: record, profile, preview and bank.
  void OnLightChanged(const LightInfo& light) override;
  bool OffersEffect(int mode) const override;
  // Operating-system settings: stored in the profile only.
  void OnPointerSpeed();
  void OnPointerPrecision();
  void OnScrollSpeed();
  void OnScrollPage();
  void OnDoubleClick();

  // --- state for tools and tests ---
  struct LightMirror {
    uint8_t activeBank = 0;
    uint8_t effect = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 0;
    uint8_t multicolor = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
  };
  const DeviceHeader& Header() const { return header_; }
  const KeySlotMap& SlotMap() const { return slotMap_; }
  const std::vector<DpiStage>& DpiStages() const { return stages_; }
  const MouseSettings& Settings() const { return settings_; }
  int CurrentDpiStage() { return record_.GetActiveDpiStage(); }
  LightMirror Mirror() const { return mirror_; }
  const SettingsBank& Bank() const { return bank_; }
  const std::vector<std::string>& MacroNames() const override { return macroNames_; }
  const std::vector<std::string>& EffectNames() const { return lights_.effectNames; }
  const std::vector<int32_t>& EffectCodes() const { return lights_.effectCodes; }
  const std::vector<bool>& EffectVisible() const { return lights_.effectVisible; }
  const std::vector<std::string>& CustomEffectNames() const { return lights_.customNames; }
  // Effect indexes of the custom effects start here.
  static constexpr int kFirstCustomEffect = 12;
  // The mouse (product 0x22A4) with firmware below this is offered an update.
  static constexpr uint16_t kCurrentFirmwareVersion = 0x0105;
  const std::array<uint8_t, 6>& LastBatteryReport() const { return batteryReport_; }
  CMouseProfiledata& Record() override { return record_; }
  MousePageControls& Controls() { return controls_; }
  MousePreviewRunner& Preview() { return *preview_; }
  MacroProblem LastMacroProblem() const override { return macroProblem_; }
  // Whether the last ReadDeviceData found a usable, initialised mouse.
  bool DeviceUsable() const override { return deviceUsable_; }
  // The header was read but describes a memory we do not know (a foreign
  // marker, or a key table larger than a block).
  bool HeaderUnknown() const { return headerUnknown_; }
  // The value the page table hands to the mouse (-1).
  int32_t PageRowValue = -1;

 protected:
  void RebuildKeyInfo() override;
  void HandleNotification(int type, uint16_t code) override;
  std::string SyncStopText() const override { return "MS 设备同步线程设定退出"; }

 private:
  void StoreStage(int row, int code);
  void SaveStagesAndSend();
  void SaveSettingsAndSend();
  void SetSettingAndSend(MouseSettings::Word word, int value);
  void StoreSystemSetting(MouseSettings::Word word, int value);

  MousePageControls controls_;
  CMouseProfiledata record_;
  DeviceHeader header_;
  std::array<uint8_t, kMaxKeyTableBytes> keyTable_{};
  KeySlotMap slotMap_;
  SettingsBank bank_{};
  LightMirror mirror_;
  LightMirror mirrorBackup_;
  std::vector<DpiStage> stages_;
  MouseSettings settings_;
  std::vector<std::string> macroNames_;
  LightLists lights_;
  std::array<uint8_t, 6> batteryReport_{};
  bool deviceUsable_ = false;
  bool headerUnknown_ = false;
  MacroProblem macroProblem_;
  std::unique_ptr<MousePreviewRunner> preview_;
};

}  // namespace tr40
