/*
 * Implements the shared base of the device classes. Its default device operations do nothing: most
 * return 0, IsLinked returns true and the sleep time is 1 minute. It chooses function-panel tabs,
 * mirrors key-list edits into the profile record, and builds profile paths under a per-device user
 * folder. Every preview accessor goes through WithPreviewState or InspectPreviewState, which use a
 * local mutex or, once a runner is registered, the runner. StartSync and StopSync run one
 * notification reader thread per interface kind, and the destructor stops both.
 */
#include "core/devices/usb_device.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/app/folders.h"
#include "core/app/log.h"
#include "core/devices/light_lists.h"
#include "core/devices/macro_download.h"
#include "core/editors/macro_file.h"
#include "core/devices/preview/light_preview_thread.h"
#include "core/devices/preview/preview_steps.h"
#include "core/profiles/json_read.h"
#include "core/link/device_kind.h"

namespace tr40 {
namespace {

// Monotonic milliseconds, used as the time base of the two flash preview steps.
int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Host and page start at the null objects, so Host() and Page() return a usable reference before
// SetHost or SetPage is called.
CBrenvikUSBDevice::CBrenvikUSBDevice(HidBackend* backend)
    : ConfigLink(backend), NotifyLink(backend), host_(&nullHost_), page_(&nullPage_) {}

// Stops both readers here so that neither is still running when the links and worker members are
// destroyed.
CBrenvikUSBDevice::~CBrenvikUSBDevice() { StopAllSync(); }

void CBrenvikUSBDevice::InitPage() {}
int CBrenvikUSBDevice::ApplyProfileState() { return 0; }
void CBrenvikUSBDevice::ReadAll() {}
void CBrenvikUSBDevice::Resync() {}
void CBrenvikUSBDevice::ReadBattery() {}
// With these defaults the strip scheduler treats a device without its own link test as linked, and
// KeepAlivePeriodMs(1) gives a keep-alive every 50'000 ms.
bool CBrenvikUSBDevice::IsLinked() { return true; }
int CBrenvikUSBDevice::GetSleepMinutes() { return 1; }
int CBrenvikUSBDevice::LoadProfile() { return 0; }
void CBrenvikUSBDevice::RefreshPage() {}
void CBrenvikUSBDevice::ReloadProfile() {}
std::vector<int> CBrenvikUSBDevice::CollectMacroNumbers() { return {}; }
int CBrenvikUSBDevice::WriteKeyTable(int, std::vector<KeyAssignment>) { return 0; }
int CBrenvikUSBDevice::WriteKeys(int) { return 0; }
int CBrenvikUSBDevice::WriteMacros(const std::vector<int>&) { return 0; }
int CBrenvikUSBDevice::WriteSettings(int, int, int, int, int) { return 0; }
void CBrenvikUSBDevice::LoadLightAndMacroLists() {}
void CBrenvikUSBDevice::AssignKeyMap(const std::map<int, int>& map) { KeyMap3 = map; }

// FunctionPanelKind is recorded even when the page lacks the tab controls. A value of -1 leaves
// that tab as it is. Example: kind 4 on Kind 1 or 2 selects function tab 3 and keeps the key tab,
// while on other kinds it selects function tab 0 and key tab 2. Kinds without a case, such as 1,
// select 0 and 0.
void CBrenvikUSBDevice::ShowFunctionPanel(int kind) {
  FunctionPanelKind = kind;
  constexpr std::string_view kFunctionTabs = "device_function_switch";
  constexpr std::string_view kKeyFunctionTabs = "device_key_function_switch";
  PageView& page = Page();
  // Both controls must exist; a page with only one of them gets no tab selected at all.
  if (!page.HasControl(kFunctionTabs) || !page.HasControl(kKeyFunctionTabs)) return;
  auto select = [&](int f, int k) {
    if (f >= 0) page.SelectTab(kFunctionTabs, f);
    if (k >= 0) page.SelectTab(kKeyFunctionTabs, k);
  };
  constexpr int kUnchanged = -1;
  switch (kind) {
    case 2:
    case 6:
      select(0, 1);
      break;
    case 3:
    case 8:
      select(1, kUnchanged);
      break;
    case 4:
      if (Kind == 1 || Kind == 2) {
        select(3, kUnchanged);
      } else {
        select(0, 2);
      }
      break;
    case 5:
      select(2, kUnchanged);
      break;
    case 7:
      select(0, 2);
      break;
    case 9:
      select(4, kUnchanged);
      break;
    default:
      select(0, 0);
      break;
  }
}

// With a runner, its Update handles fn and preview_ is not used; otherwise previewLock_ guards
// preview_.
void CBrenvikUSBDevice::WithPreviewState(const std::function<void(PreviewState&)>& fn) {
  if (runner_ != nullptr) return runner_->Update(fn);
  std::lock_guard guard(previewLock_);
  fn(preview_);
}

void CBrenvikUSBDevice::InspectPreviewState(const std::function<void(const PreviewState&)>& fn) {
  // A read must not wake the preview thread: painting happens often.
  if (runner_ != nullptr) return runner_->Inspect(fn);
  std::lock_guard guard(previewLock_);
  fn(preview_);
}

// Both hooks capture this, so whatever holds them must not call them after the device is
// destroyed.
PreviewDeviceHooks CBrenvikUSBDevice::PreviewHooks() {
  return PreviewDeviceHooks{[this] { return ConfigLink.IsOpen != 0; }, [this] { return ConfigLink.SameMode != 0; }};
}

size_t CBrenvikUSBDevice::MacroCount() const {
  MacroIndexFile index;
  index.Load(UserDataFolder() / MacroIndexFile::kFileName);
  return index.entries.size();
}

// ---------------------------------------------------------------- keys

void CBrenvikUSBDevice::SelectKey(int index) {
  // SelectedKey is stored even without keys. An index outside the list still switches to panel 2
  // but opens no key in the editor.
  SelectedKey = index;
  if (keys_.empty()) return;
  ShowFunctionPanel(2);
  if (index >= 0 && static_cast<size_t>(index) < keys_.size()) Page().EditKey(keys_[static_cast<size_t>(index)]);
}

void CBrenvikUSBDevice::SetKeys(std::vector<KeyAssignment> keys) {
  // Only the record is updated; nothing is written to the profile file here.
  keys_ = std::move(keys);
  Record().SetKeyList(keys_);
}

void CBrenvikUSBDevice::ApplyKeyFunction(int index, const KeyAssignment& edited) {
  // Out-of-range indexes are ignored, and only the current half of the key is copied from the
  // edit.
  if (index < 0 || static_cast<size_t>(index) >= keys_.size()) return;
  keys_[static_cast<size_t>(index)].current = edited.current;
  Record().SetKeyList(keys_);
  RebuildKeyInfo();
}

bool CBrenvikUSBDevice::PurgeMissingMacros() {
  if (keys_.empty()) return false;
  // The lists are reloaded first so that MacroNames counts the macros that exist now; the record
  // and key information are rebuilt only when a key was reset.
  LoadLightAndMacroLists();
  const bool changed = ResetKeysOfMissingMacros(keys_, MacroNames().size());
  if (changed) {
    Record().SetKeyList(keys_);
    RebuildKeyInfo();
  }
  return changed;
}

// ---------------------------------------------------------------- profile and page

void CBrenvikUSBDevice::LoadProfileFiles() {
  // The profile is "<user folder>/<ProfileId>.Json" and the light config "<user
  // folder>/<LightConfigName>.config", so ProfileId must be current before this runs.
  CBasicProfiledata& record = Record();
  record.SetDefaultPath(DefaultProfilePath());
  record.SetProfilePath(UserDataFolder() / (ProfileId + ".Json"));
  record.SetLightConfigPath(UserDataFolder() / (LightConfigName + ".config"));
}

std::filesystem::path CBrenvikUSBDevice::GetProfileFileName() const { return Record().GetProfilePath(); }

void CBrenvikUSBDevice::SaveProfile() { Record().Save(); }

void CBrenvikUSBDevice::CopyDefaultSectionIntoProfile() {
  // Paths are refreshed first so the section goes into the file of the current ProfileId; the
  // section is the record's device index within "Device" of the default file.
  LoadProfileFiles();
  CBasicProfiledata& record = Record();
  const Json::Value defaults = JsonFile().ReadJson(record.GetDefaultPath());
  record.WriteSection(json::ElementOf(defaults, "Device", record.GetDeviceIndex()), record.GetProfilePath());
}

void CBrenvikUSBDevice::PreparePage() {
  WithPreviewState([](PreviewState& state) {
    for (LedColor& led : state.ledColors) led = {0xFF, 0xFF, 0xFF, 0xFF};
  });
  profiles_.SetPanelKind(Kind);
  profiles_.SetFolders(UserDataFolder(), DefaultProfilePath());
  profiles_.LoadProfileList();
  // Hidden tabs are applied before shown ones, so a tab named in both lists ends up visible.
  for (std::string_view tab : TabVisibilityFor(Kind).hidden) Page().SetVisible(tab, false);
  for (std::string_view tab : TabVisibilityFor(Kind).shown) Page().SetVisible(tab, true);
  // Read after LoadProfileList, so it is the id of the freshly loaded list.
  ProfileId = profiles_.GetCurrentProfileId();
  Page().SetEditorDeviceKind(Kind);
  Page().SetEditorFolders(UserDataFolder(), DefaultDataFolder());
}

void CBrenvikUSBDevice::LoadPageLists(LightLists& lights, std::vector<std::string>& macroNames,
                                      const std::string& macroIndex) {
  const std::filesystem::path folder = UserDataFolder();
  macroNames = LoadMacroNames(folder / macroIndex);
  // The lists are indexed by the device number (0 keyboard, 1 mouse, 2 pad, 3 headset).
  LoadLightLists(lights, DefaultDataFolder(), folder, LightConfigName, DeviceNumber);
  // Every device kind's sliders go from 0 to 4.
  constexpr int kLevelMax = 4;
  Page().SetLightModes(lights.effectNames, lights.effectVisible, kLevelMax, kLevelMax);
  Page().SetMacroNames(macroNames);
}

void CBrenvikUSBDevice::ApplySyncColor(uint32_t packed) {
  // The bytes are taken from the lowest up: 0x80FF0000 becomes red 0, green 0, blue 0xFF, alpha
  // 0x80.
  const LedColor color = {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8),
                          static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 24)};
  WithPreviewState([&](PreviewState& state) {
    for (LedColor& led : state.ledColors) led = color;
  });
}

void CBrenvikUSBDevice::SetLightState(const LightInfo& light) {
  WithPreviewState([&](PreviewState& state) { state.light = light; });
}

LightInfo CBrenvikUSBDevice::LightState() {
  return ReadPreviewState<LightInfo>([](const PreviewState& state) { return state.light; });
}

void CBrenvikUSBDevice::PreviewStepBreathing() { WithPreviewState(tr40::PreviewStepBreathing); }
void CBrenvikUSBDevice::PreviewStepPaletteBreathing() { WithPreviewState(tr40::PreviewStepPaletteBreathing); }
void CBrenvikUSBDevice::PreviewStepStatic() { WithPreviewState(tr40::PreviewStepStatic); }
void CBrenvikUSBDevice::PreviewStepSpectrum() { WithPreviewState(tr40::PreviewStepSpectrum); }
void CBrenvikUSBDevice::PreviewStepFlash() {
  WithPreviewState([](PreviewState& state) { tr40::PreviewStepFlash(state, SteadyMilliseconds()); });
}
void CBrenvikUSBDevice::PreviewStepFourColorFlash() {
  WithPreviewState([](PreviewState& state) { tr40::PreviewStepFourColorFlash(state, SteadyMilliseconds()); });
}
void CBrenvikUSBDevice::PreviewStepOff() { WithPreviewState(tr40::PreviewStepOff); }

void CBrenvikUSBDevice::FadeKeyLight(int key, int mode) {
  WithPreviewState([&](PreviewState& state) { tr40::FadeKeyLight(state, key, mode); });
}
void CBrenvikUSBDevice::LightPressedKeys() { WithPreviewState(tr40::LightPressedKeys); }
void CBrenvikUSBDevice::RotateKeyRing(bool towardsEnd) {
  WithPreviewState([&](PreviewState& state) { tr40::RotateKeyRing(state, towardsEnd); });
}
void CBrenvikUSBDevice::ResetPreviewState() { WithPreviewState(tr40::ResetPreviewState); }

void CBrenvikUSBDevice::SetPickerColor(uint32_t red, uint32_t green, uint32_t blue) {
  PickerColor = {red, green, blue};
  // Builds an opaque ARGB value: red 0x12, green 0x34, blue 0x56 give 0xFF123456. PickerColor
  // keeps the full arguments, while the page gets only their low bytes.
  Page().SetColor("color_picker", 0xFF000000u | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
}

std::array<uint32_t, 3> CBrenvikUSBDevice::GetPickerColor() {
  // When the page has the control, its colour replaces the stored one; otherwise the last value
  // set is returned.
  if (Page().HasControl("color_picker")) {
    const uint32_t argb = Page().GetColor("color_picker");
    PickerColor = {argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF};
  }
  return PickerColor;
}

void CBrenvikUSBDevice::SetIdentity(const InterfaceSlot& slot) {
  Identity = slot;
  // Kind and SubKind are copied from the slot so they follow every identity change.
  Kind = slot.Kind;
  SubKind = slot.SubKind;
}

InterfaceSlot CBrenvikUSBDevice::GetIdentity() const { return Identity; }

void CBrenvikUSBDevice::SetLightControl(bool on) {
  LightControlOn = on ? 1 : 0;
  // Only the cable keyboard kind is told at once; turning control off only records the flag.
  if (on && Kind == static_cast<int32_t>(DeviceKind::KeyboardCable)) (void)ConfigLink.EnterLightControl();
}

void CBrenvikUSBDevice::SetBatteryReadPaused(int paused) {
  // Ignored unless HasBattery is exactly 1.
  if (HasBattery == 1) BatteryReadPaused = paused;
}

void CBrenvikUSBDevice::SetLedCount(int count) {
  WithPreviewState([&](PreviewState& state) { state.SetLedCount(count); });
}

int CBrenvikUSBDevice::GetLedCount() {
  return ReadPreviewState<int>([](const PreviewState& state) { return state.LedCount(); });
}

void CBrenvikUSBDevice::SetLedPreviewColor(int index, std::array<uint8_t, 4> color) {
  WithPreviewState([&](PreviewState& state) { tr40::SetLedPreviewColor(state, index, color); });
}

std::array<uint8_t, 4> CBrenvikUSBDevice::GetLedPreviewColor(int index) {
  return ReadPreviewState<LedColor>([&](const PreviewState& state) { return tr40::GetLedPreviewColor(state, index); });
}

void CBrenvikUSBDevice::PaintPreview() {
  if (LightControlOn == 0) return;
  // The colours are copied out under the preview lock and painted afterwards, so the page paints
  // without holding it.
  Page().PaintLeds(ReadPreviewState<std::vector<LedColor>>([](const PreviewState& state) { return state.ledColors; }));
}

std::filesystem::path CBrenvikUSBDevice::DefaultDataFolder() { return tr40::DefaultDataFolder(); }

// The folder is created on every call, so each path built from it has an existing parent when it
// can be made.
std::filesystem::path CBrenvikUSBDevice::UserDataFolder() const {
  const std::filesystem::path folder = tr40::UserDataFolder() / DataName;
  std::error_code ignored;  // a folder that cannot be made shows up as failing reads and writes
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

std::filesystem::path CBrenvikUSBDevice::DefaultProfilePath() const {
  return DefaultDataFolder() / (DataName + ".Json");
}

bool CBrenvikUSBDevice::Guarded() {
  // A closed link always refuses; an open cable link always allows; on the receiver the answer
  // comes from Hid2_4GDeviceIsLink.
  if (ConfigLink.IsOpen == 0) return false;
  // The receiver answers for a sleeping or distant device with "not linked";
  // asking first keeps every transfer of a group from timing out.
  return !ConfigLink.OnReceiver() || ConfigLink.Hid2_4GDeviceIsLink();
}

// ---------------------------------------------------------------- notifications

namespace {

bool IsReceiverType(int type) { return IsReceiverKind(type); }

}  // namespace

bool CBrenvikUSBDevice::StartSync(int type, const std::string& path) {
  WorkerThread& reader = IsReceiverType(type) ? receiverReader_ : cableReader_;
  HidDevice& hid = IsReceiverType(type) ? NotifyLink.Receiver : NotifyLink.Cable;
  // Stopping first makes a second start of the same kind replace its reader instead of running
  // two.
  StopSync(type);
  {
    std::lock_guard io(NotifyLink.IoLock);
    // On failure the reader stays stopped and nothing is started.
    if (!hid.Open(path, true, false, true, false)) return false;
  }
  // Closing the interface ends the reader's unlimited read at once.
  reader.Start([this, type](StopEvent& stop) { ReaderLoop(type, stop); }, [&hid] { hid.Close(); });
  return true;
}

void CBrenvikUSBDevice::StopSync(int type) {
  WorkerThread& reader = IsReceiverType(type) ? receiverReader_ : cableReader_;
  HidDevice& hid = IsReceiverType(type) ? NotifyLink.Receiver : NotifyLink.Cable;
  // Waits up to 500 ms for the reader, then closes the interface under the same IoLock that
  // StartSync opens it under.
  reader.Stop(std::chrono::milliseconds(500));
  std::lock_guard io(NotifyLink.IoLock);
  hid.Close();
}

void CBrenvikUSBDevice::StopAllSync() {
  StopSync(static_cast<int>(DeviceKind::MouseCable));
  StopSync(static_cast<int>(DeviceKind::MouseReceiver));
}

void CBrenvikUSBDevice::ReaderLoop(int type, StopEvent& stop) {
  HidDevice& hid = IsReceiverType(type) ? NotifyLink.Receiver : NotifyLink.Cable;
  for (;;) {
    if (stop.IsSet()) break;
    std::array<uint8_t, 64> report{};
    size_t got = 0;
    // The read blocks without a time limit until a report arrives or the interface is closed;
    // reports shorter than 3 bytes count as failures.
    if (!hid.Read(report.data(), report.size(), &got, kInfinite) || got < 3) {
      // Closed or gone: wait for the owner instead of spinning on failures.
      if (stop.WaitFor(std::chrono::milliseconds(100))) break;
      continue;
    }
    // Little-endian code from bytes 1 and 2, with byte 0 unused: 0x34 then 0x12 give 0x1234.
    const auto code = static_cast<uint16_t>(report[1] | report[2] << 8);
    DebugLine("接收到自动添加设备的同步信息要求  TEST");
    // Runs on the reader's thread; UI work has to go through WorkForUi.
    HandleNotification(type, code);
  }
  DebugLine(SyncStopText());
}

}  // namespace tr40
