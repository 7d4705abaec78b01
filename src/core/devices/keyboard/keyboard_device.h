#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/devices/keyboard/keyboard_keys.h"
#include "core/devices/keyboard/keyboard_settings_bank.h"
#include "core/devices/light_lists.h"
#include "core/devices/mouse/macro_image.h"
#include "core/devices/mouse/settings_bank.h"
#include "core/devices/usb_device.h"
#include "core/profiles/keyboard_profiledata.h"

namespace tr40 {

class KeyboardPreviewRunner;

// Names of the keyboard page's option controls.
namespace keyboard_controls {
inline constexpr std::string_view kPollingRatePrefix = "polling_rate_option_";
inline constexpr std::string_view kWinLock = "winlockflag_option";
inline constexpr std::string_view kWFlag = "wflag_option";
inline constexpr std::string_view kKey6Flag = "6flag_option";
inline constexpr std::string_view kRepeatDelayPrefix = "repeat_delay_check_";
inline constexpr std::string_view kRepeatDelayLabel = "repeat_delay_time_label1";
inline constexpr std::string_view kRepeatRate = "repeat_rate_slider";
inline constexpr std::string_view kRepeatTest = "repeat_input_richedit";
}  // namespace keyboard_controls

// The keyboard: its memory (header, key table, LED table, settings bank,
// five custom colour groups), its profile, its page, the LED preview of
// every key and the host-driven light frames. Device work runs on the
// caller's thread (the UI thread); the notification reader hands its work
// to WorkForUi. The keyboard is reached over the cable.
class CBrenvikKeyboardDevice : public CBrenvikUSBDevice {
 public:
  explicit CBrenvikKeyboardDevice(HidBackend* backend = nullptr);
  ~CBrenvikKeyboardDevice() override;

  // --- overrides ---
  void InitPage() override;
  int ApplyProfileState() override;
  void PaintPreview() override;
  void ReadAll() override;
  void Resync() override;
  void ReadBattery() override;
  int LoadProfile() override;
  void RefreshPage() override;
  void ReloadProfile() override;
  std::vector<int> CollectMacroNumbers() override;
  int WriteKeyTable(int bank, std::vector<KeyAssignment> keys) override;
  int WriteKeys(int bank) override;
  int WriteMacros(const std::vector<int>& numbers) override;
  int WriteSettings(int bank, int activeBank, int flag = 0, int value1 = 0, int value2 = 0) override;
  void LoadLightAndMacroLists() override;
  void SetLightState(const LightInfo& light) override;
  void FeedAudioSpectrum(const int* levels, int count) override;
  bool StreamsLight() override;
  void SetAudioLightParams(const int* values, int count) override;
  CKeyboardProfiledata& Record() override { return record_; }
  const std::vector<std::string>& MacroNames() const override { return macroNames_; }
  MacroProblem LastMacroProblem() const override { return macroProblem_; }
  bool DeviceUsable() const override { return deviceUsable_; }

  // --- the keyboard's own operations ---
  void BuildPage();
  // First read after an attach: header, key table and LED table, then the
  // key and LED maps. False when it stopped early (the header names more
  // slots than a table holds, or the device is closed).
  bool ReadDeviceData();
  // Reads the active settings bank into the light state, the options and
  // the record (saved); returns the active bank number.
  int ReadSettings();
  // Custom colour groups (effect 20).
  void PaintCustomKey(int key, std::optional<std::array<uint8_t, 3>> colour = std::nullopt);
  int WriteCustomGroup();
  void ReadCustomGroups();
  void SelectCustomGroup(int group);
  void ShowCustomGroup();
  void FillCustomGroup(bool lit);
  // The lighting editor's change: record, profile, preview and bank.
  void OnLightChanged(const LightInfo& light) override;
  bool OffersEffect(int mode) const override { return OffersLightEffect(lights_, mode, kFirstCustomEffect); }
  void OnAudioLightChanged(const AudioLightInfo& audio);

  // --- page events ---
  void OnPollingRate(int index);
  void OnWinLock();
  void OnWFlag();
  void OnKey6Flag();
  void OnRepeatDelay(int index);  // stored only, with its label
  void OnRepeatRate(int value);   // stored only
  // "reset_repeat_btn": repeat rate and delay as the default profile has
  // them (stored only, like the user's own choice), shown on the page.
  void ResetRepeatSettings();

  // --- state for tools and tests ---
  const DeviceHeader& Header() const { return header_; }
  const KeySlotMap& SlotMap() const { return slotMap_; }
  const KeyLedMap& LedMap() const { return ledMap_; }
  const KeyboardSettings& Settings() const { return settings_; }
  const LightLists& Lights() const { return lights_; }
  const std::array<uint8_t, 6>& LastBatteryReport() const { return batteryReport_; }
  // The header names more key slots than one 512-byte table holds.
  bool HeaderUnknown() const { return headerUnknown_; }
  // The custom colour group the lighting editor shows (-1: none).
  int EditorGroup() const { return editorGroup_; }
  // How many light frames were sent, and how many failed.
  uint64_t FramesSent() const { return framesSent_; }
  uint64_t FramesFailed() const { return framesFailed_; }
  KeyboardPreviewRunner& Preview() { return *preview_; }
  // The time source of the frame pause (tests replace it).
  void SetClock(std::function<int64_t()> nowMs) { nowMs_ = std::move(nowMs); }

  // Effect indexes of the custom effects start here.
  static constexpr int kFirstCustomEffect = 31;
  static constexpr int kCustomColourEffect = 20;
  // After a failed frame or group write the next waits this long.
  static constexpr int64_t kWritePauseMs = 200;
  // From the sound's light parameters to the frame that shows them: long
  // enough for a step of either music effect (one every 1 or 2 ms).
  static constexpr int kAudioFramePaintMs = 3;

 protected:
  void RebuildKeyInfo() override;
  void HandleNotification(int type, uint16_t code) override;
  std::string SyncStopText() const override { return "MS 设备同步线程设定退出"; }

 private:
  void ShowOptions();
  void SetOptionAndSend(KeyboardSettings::Word word, int value);
  // The record's group `group` of colours into the preview.
  void LoadGroupIntoPreview(int group);
  std::vector<LedColor> PreviewColours();
  // Keys 0..125: the ones the key table can hold.
  std::vector<KeyAssignment> TableKeys(const std::vector<KeyAssignment>& keys) const;
  bool Paused() const;
  void PauseWrites();
  // Entering the custom colour effect: the current group shown and written
  // (after reading the keyboard's groups into the record when fromKeyboard).
  void EnterCustomColours(bool fromKeyboard);

  CKeyboardProfiledata record_;
  DeviceHeader header_;
  std::array<uint8_t, kMaxKeyTableBytes> keyTable_{};
  std::array<uint8_t, kMaxKeyTableBytes> ledTable_{};
  KeySlotMap slotMap_ = KeySlotMap(kKeyboardKeys, kNoKeySlot);
  KeyLedMap ledMap_ = KeyLedMap(kKeyboardKeys, kNoLed);
  KeyboardBank bank_{};
  KeyboardSettings settings_;
  std::vector<std::string> macroNames_;
  LightLists lights_;
  std::array<uint8_t, 6> batteryReport_{};
  bool deviceUsable_ = false;
  bool headerUnknown_ = false;
  bool headerRead_ = false;  // a header was read from this keyboard
  bool reloadRequested_ = false;
  int editorGroup_ = 0;
  MacroProblem macroProblem_;
  uint64_t framesSent_ = 0;
  uint64_t framesFailed_ = 0;
  int64_t pausedUntilMs_ = 0;
  std::function<int64_t()> nowMs_;
  std::unique_ptr<KeyboardPreviewRunner> preview_;
};

}  // namespace tr40
