#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/ui_queue.h"
#include "core/app/worker_thread.h"
#include "core/devices/device_host.h"
#include "core/devices/headless_page.h"
#include "core/devices/mouse/macro_image.h"
#include "core/devices/page_view.h"
#include "core/devices/preview/light_preview_thread.h"
#include "core/devices/preview/preview_state.h"
#include "core/link/device_link.h"
#include "core/link/result_code.h"
#include "core/link/slot_table.h"
#include "core/profiles/basic_profiledata.h"
#include "core/profiles/profile_list.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

struct LightLists;

// The common base of every configurable device: one object per physical
// device for the whole run. It owns the device's two links, its identity,
// its light state and the software light preview; the device classes
// override what their hardware supports. The base's device operations do
// nothing and report "nothing done" (0), so a class without a feature
// behaves as if the feature were absent.
class CBrenvikUSBDevice {
 public:
  explicit CBrenvikUSBDevice(HidBackend* backend = nullptr);
  virtual ~CBrenvikUSBDevice();
  CBrenvikUSBDevice(const CBrenvikUSBDevice&) = delete;
  CBrenvikUSBDevice& operator=(const CBrenvikUSBDevice&) = delete;

  // --- virtual operations, in their historical order ---
  virtual void InitPage();
  virtual int ApplyProfileState();
  virtual void PreviewStepBreathing();
  virtual void PreviewStepPaletteBreathing();
  virtual void PreviewStepStatic();
  virtual void PreviewStepSpectrum();
  virtual void PreviewStepFlash();
  virtual void PreviewStepFourColorFlash();
  virtual void PreviewStepOff();
  virtual void PaintPreview();
  virtual void SetLedPreviewColor(int index, std::array<uint8_t, 4> color);
  virtual std::array<uint8_t, 4> GetLedPreviewColor(int index);
  virtual void ReadAll();
  virtual void Resync();
  virtual void IdleHook1() {}
  virtual void IdleHook2() {}
  virtual void ReadBattery();
  virtual bool IsLinked();
  virtual int GetSleepMinutes();
  virtual int LoadProfile();
  virtual void RefreshPage();
  virtual bool PurgeMissingMacros();
  virtual void ReloadProfile();
  virtual std::vector<int> CollectMacroNumbers();
  virtual int WriteKeyTable(int bank, std::vector<KeyAssignment> keys);
  virtual int WriteKeys(int bank);
  virtual int WriteMacros(const std::vector<int>& numbers);
  virtual int WriteSettings(int bank, int activeBank, int flag = 0, int value1 = 0, int value2 = 0);
  virtual void LoadLightAndMacroLists();
  virtual void AssignKeyMap(const std::map<int, int>& map);
  virtual void FadeKeyLight(int key, int mode);
  virtual void LightPressedKeys();
  virtual void RotateKeyRing(bool towardsEnd);
  virtual void ResetPreviewState();
  virtual void ShowFunctionPanel(int kind);
  virtual int GetFunctionPanel() const { return FunctionPanelKind; }
  // The record's default profile, profile file and custom light list, by
  // the current profile id.
  virtual void LoadProfileFiles();
  virtual std::filesystem::path GetProfileFileName() const;
  virtual void SaveProfile();
  virtual void SetDeviceNumber(int number) { DeviceNumber = number; }
  virtual int GetDeviceNumber() const { return DeviceNumber; }
  virtual void SetLightState(const LightInfo& light);
  virtual void SetPickerColor(uint32_t red, uint32_t green, uint32_t blue);
  virtual std::array<uint32_t, 3> GetPickerColor();
  // The key the user selected; a device with keys shows its key editor on it.
  virtual void SelectKey(int index);
  virtual void FeedAudioSpectrum(const int* /*levels*/, int /*count*/) {}
  virtual void SetAudioLightParams(const int* /*values*/, int /*count*/) {}
  // The synchronised lighting's colour (red | green << 8 | blue << 16 |
  // alpha << 24) for every LED of the preview, while the device is in same mode.
  virtual void ApplySyncColor(uint32_t packed);

  // --- identity, window and names ---
  void SetIdentity(const InterfaceSlot& slot);
  InterfaceSlot GetIdentity() const;
  // Software light control; a keyboard on the cable is told at once.
  void SetLightControl(bool on);
  void SetWindowActive(bool active) { WindowActive = active ? 1 : 0; }
  void SetHost(DeviceHost* host) { host_ = host != nullptr ? host : &nullHost_; }
  DeviceHost& Host() const { return *host_; }
  void SetPage(PageView* page) { page_ = page != nullptr ? page : &nullPage_; }
  PageView& Page() const { return *page_; }
  void SetHasBattery(bool has) { HasBattery = has ? 1 : 0; }
  // Only a device with a battery may pause its battery reads.
  void SetBatteryReadPaused(int paused);
  void SetLedCount(int count);
  int GetLedCount();

  // --- folders ---
  // "<program data>/DefaultData/"
  static std::filesystem::path DefaultDataFolder();
  // "<data home>/TR40-MAXI/<DataName>/", created when missing.
  std::filesystem::path UserDataFolder() const;
  // "<program data>/DefaultData/<DataName>.Json"
  std::filesystem::path DefaultProfilePath() const;

  // The light state: effect, brightness, speed, direction, multicolour, colour.
  LightInfo LightState();
  // The light the page's preview animates (the device's own after a read
  // where it differs from the profile's).
  LightInfo PreviewLight() {
    return ReadPreviewState<LightInfo>([](const PreviewState& state) { return state.light; });
  }

  // Notification readers (DeviceSyncThread), one per interface kind: the
  // cable's and, for the wireless devices, the receiver's. Each reads the
  // device's three-byte notification reports and hands them to
  // HandleNotification on its own thread.
  bool StartSync(int type, const std::string& path);
  void StopSync(int type);
  // Work the notification readers hand to the UI thread.
  UiQueue WorkForUi;

  // The device's profile list and its record of the current profile.
  ProfileList& Profiles() { return profiles_; }
  virtual CBasicProfiledata& Record() { return basicRecord_; }
  const CBasicProfiledata& Record() const { return const_cast<CBrenvikUSBDevice*>(this)->Record(); }
  // The macro names of the device's macro list (empty without macros).
  virtual const std::vector<std::string>& MacroNames() const { return noNames_; }
  // The result of the last device transfer (1, or a failure code).
  ResultCode LastResult() const { return lastResult_; }
  // The first failed transfer since ClearFirstFailure (1 when none failed):
  // what stopped a read whose later steps went on and answered.
  ResultCode FirstFailure() const { return firstFailure_; }
  void ClearFirstFailure() { firstFailure_ = result::kSuccess; }
  // The key list of the current profile (empty for a device without keys),
  // and the key editor's change of it: the device's list and the record
  // (not the file).
  const std::vector<KeyAssignment>& Keys() const { return keys_; }
  void SetKeys(std::vector<KeyAssignment> keys);
  // The key editor applied a function to key `index`: its current half (the
  // default stays), the record and the page's key information.
  void ApplyKeyFunction(int index, const KeyAssignment& edited);
  // The lighting editor's change: record, profile, preview and the device.
  virtual void OnLightChanged(const LightInfo& /*light*/) {}
  // Whether the lighting editor offers effect index `mode`: a listed
  // built-in effect or one of the user's custom effects.
  virtual bool OffersEffect(int /*mode*/) const { return false; }
  // Whether every paint of the preview also sends the device the frame it
  // shows (the host draws its light); its paint timer then keeps running.
  virtual bool StreamsLight() { return false; }
  // Why the last macro download sent nothing (nothing for a device without macros).
  virtual MacroProblem LastMacroProblem() const { return {}; }
  // Whether the last full read found a device whose memory we know.
  virtual bool DeviceUsable() const { return true; }

  DeviceLink ConfigLink;
  DeviceLink NotifyLink;

  InterfaceSlot Identity;
  // Written on the UI thread (identity, cable/receiver switch), read by the
  // light-sync thread.
  std::atomic<int32_t> Kind{0};
  int32_t SubKind = 0;

  std::atomic<int32_t> HasBattery{0};
  std::atomic<int32_t> BatteryReadPaused{0};
  int32_t StripIndex = -1;
  int32_t DeviceNumber = 0;
  int32_t FunctionPanelKind = 1;
  int32_t SelectedKey = -1;

  std::string PageLayoutFile;
  std::string DataName;
  std::string LightConfigName = "orvix_light";
  std::string ProfileId;

  int32_t KeyCount = 0;

  std::atomic<int32_t> LightControlOn{1};
  std::atomic<int32_t> WindowActive{1};
  std::array<uint32_t, 3> PickerColor{};

  std::map<int, int> KeyMap;
  std::map<int, int> KeyMap2;
  std::map<int, int> KeyMap3;

  std::recursive_mutex PreviewLock;
  std::recursive_mutex ListLock;

 protected:
  ResultCode Track(ResultCode outcome) {
    lastResult_ = outcome;
    if (outcome != result::kSuccess && firstFailure_ == result::kSuccess) firstFailure_ = outcome;
    return outcome;
  }
  // Runs a transfer step only when the device is reachable: open, and on
  // the receiver linked. False (and nothing sent) otherwise.
  bool Guarded();

  ProfileList profiles_;
  // The current profile's key list (empty for a device without keys).
  std::vector<KeyAssignment> keys_;
  // The page's key information list, from keys_.
  virtual void RebuildKeyInfo() {}

  // The preview runner that owns the preview state of a class with its own
  // preview thread: the preview state is then read and changed through it.
  void UsePreviewRunner(LightPreviewRunner* runner) { runner_ = runner; }
  // What a preview thread asks of the device: its link open, its LEDs not
  // driven by the synchronised lighting.
  PreviewDeviceHooks PreviewHooks();
  // How many macros the user folder's macro list holds.
  size_t MacroCount() const;

  // What every page does as it is built: the LEDs white until the preview
  // paints them, the profile list, the page tabs of the device kind, the
  // current profile id and the editors' kind and folders.
  void PreparePage();
  // The lists of the page: the built-in and custom light effects of the
  // device number and the macro names of the macro index file
  // `macroIndex` in the user folder; both go to the page's editors.
  void LoadPageLists(LightLists& lights, std::vector<std::string>& macroNames, const std::string& macroIndex);
  // The default profile's section of this device, written into the current
  // profile's file (the shipped default file itself is only read).
  void CopyDefaultSectionIntoProfile();

  // A notification code from the reader of interface kind `type`, on the
  // reader's thread: post UI work to WorkForUi.
  virtual void HandleNotification(int /*type*/, uint16_t /*code*/) {}
  // The debug line a reader writes as it ends.
  virtual std::string SyncStopText() const { return "MS设备同步线程设定退出"; }
  // Every reader stopped; a device class calls it first in its destructor,
  // while HandleNotification is still its own.
  void StopAllSync();

  // Runs fn on the preview state (light state, LED colours, preview counters)
  // under the lock that keeps it from the preview thread. A device class
  // whose preview thread owns the state routes this to it.
  virtual void WithPreviewState(const std::function<void(PreviewState&)>& fn);
  // A read of the preview state; it changes nothing.
  virtual void InspectPreviewState(const std::function<void(const PreviewState&)>& fn);
  template <class Result>
  Result ReadPreviewState(const std::function<Result(const PreviewState&)>& fn) {
    Result result{};
    InspectPreviewState([&](const PreviewState& state) { result = fn(state); });
    return result;
  }

 private:
  void ReaderLoop(int type, StopEvent& stop);

  WorkerThread cableReader_;
  WorkerThread receiverReader_;
  LightPreviewRunner* runner_ = nullptr;
  CBasicProfiledata basicRecord_;
  std::vector<std::string> noNames_;
  ResultCode lastResult_ = result::kSuccess;
  ResultCode firstFailure_ = result::kSuccess;
  DeviceHost* host_;
  PageView* page_;
  NullDeviceHost nullHost_;
  NullPage nullPage_;
  std::mutex previewLock_;
  PreviewState preview_;
};

}  // namespace tr40
