#include "core/devices/keyboard/keyboard_device.h"

#include <algorithm>
#include <chrono>

#include "core/app/log.h"
#include "core/devices/keyboard/keyboard_light_images.h"
#include "core/devices/preview/keyboard_preview_runner.h"
#include "core/devices/preview/light_tables.h"
#include "core/devices/macro_download.h"
#include "core/devices/remembered_slot_map.h"
#include "core/editors/key_function_names.h"
#include "core/editors/light_layout.h"
#include "core/editors/macro_file.h"
#include "core/link/device_kind.h"
#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

constexpr int kKeyboardKind = static_cast<int>(DeviceKind::KeyboardCable);
constexpr uint16_t kNotifyReread = 0x0401;
constexpr uint16_t kNotifyReload = 0x0402;
constexpr int kResyncDelayMs = 50;
constexpr int kPollingOptions = 4;
constexpr int kRepeatDelayOptions = 4;
constexpr int kRepeatDelayStepMs = 250;

// The keyboard's preview counters are shared by every keyboard.
KeyboardClassCounters& SharedKeyboardCounters() {
  static KeyboardClassCounters counters;
  return counters;
}

int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::vector<KeyColor> ToKeyColors(const std::vector<LedColor>& leds) {
  std::vector<KeyColor> colors;
  colors.reserve(leds.size());
  for (const LedColor& c : leds) colors.push_back({c[0], c[1], c[2], c[3]});
  return colors;
}

}  // namespace

CBrenvikKeyboardDevice::CBrenvikKeyboardDevice(HidBackend* backend)
    : CBrenvikUSBDevice(backend), nowMs_(SteadyNowMs) {
  Kind = kKeyboardKind;
  preview_ = std::make_unique<KeyboardPreviewRunner>(
      SharedKeyboardCounters(),
      PreviewHooks());
  preview_->RestartPreview();
  UsePreviewRunner(preview_.get());
  record_.SetDeviceIndex(0);
}

CBrenvikKeyboardDevice::~CBrenvikKeyboardDevice() {
  preview_->Stop();
  StopAllSync();
}

// ---------------------------------------------------------------- page set-up

void CBrenvikKeyboardDevice::InitPage() { BuildPage(); }

void CBrenvikKeyboardDevice::BuildPage() {
  PreparePage();
  Page().SelectTab("device_page_tabs", 2);
  ShowFunctionPanel(2);
  LoadLightAndMacroLists();
}

void CBrenvikKeyboardDevice::LoadLightAndMacroLists() {
  LoadPageLists(lights_, macroNames_, MacroIndexFile::kFileName);
}

// ---------------------------------------------------------------- reading

bool CBrenvikKeyboardDevice::ReadDeviceData() {
  deviceUsable_ = false;
  headerUnknown_ = false;
  if (ConfigLink.IsOpen == 0) {
    Track(result::kReadFailed);
    return false;
  }
  (void)ConfigLink.BeginTransfer();
  // The keyboard's header read is not checked: a failed one leaves the copy.
  // Before any header was read there is no copy to keep, and an empty one
  // would pass for a keyboard without keys: the read stops there.
  DeviceHeader header;
  if (Track(ConfigLink.ReadDeviceHeader(header.bytes)) == result::kSuccess) {
    header_ = header;
    headerRead_ = true;
  } else if (!headerRead_) {
    (void)ConfigLink.EndTransfer(1);
    return false;
  }
  const int tableBytes = header_.SlotCount() * static_cast<int>(kKeySlotBytes);
  if (!ConfigLink.SetBlockSize(tableBytes)) {
    // More slots than a 512-byte table holds: a layout we do not know.
    headerUnknown_ = true;
    DebugLine("KB ReadDeviceData: " + std::to_string(header_.SlotCount()) + " key slots do not fit a table");
    (void)ConfigLink.EndTransfer(1);
    return false;
  }
  std::array<uint8_t, kMaxKeyTableBytes> table{};
  std::array<uint8_t, kMaxKeyTableBytes> leds{};
  const ResultCode keys = Track(ConfigLink.ReadConfigBlock(table));
  const ResultCode third =
      Track(ConfigLink.ReadConfigThird(std::span<uint8_t>(leds.data(), static_cast<size_t>(header_.SlotCount()))));
  (void)ConfigLink.EndTransfer(1);
  if (keys != result::kSuccess || third != result::kSuccess) {
    Track(keys != result::kSuccess ? keys : third);
    return false;
  }
  keyTable_ = table;
  ledTable_ = leds;
  // The table holds each key's current function, so once a key was given
  // another function its factory code is gone. The map found while the
  // table still held every factory code is remembered and used from then on.
  const uint8_t slots = header_.SlotCount();
  KeySlotMap found = FindKeyboardSlots(keyTable_, slots);
  const std::filesystem::path file = UserDataFolder() / "KeySlotMap.json";
  KeySlotMap remembered = LoadRememberedSlotMap(file, slots, kKeyboardKeys);
  if (!remembered.empty()) {
    slotMap_ = std::move(remembered);
  } else {
    slotMap_ = std::move(found);
    if (ClaimsEverySlot(slotMap_, slots)) RememberSlotMap(file, slots, slotMap_, kKeyboardKeys);
  }
  ledMap_ = LedsOfSlots(slotMap_, std::span<const uint8_t>(ledTable_.data(), slots));
  deviceUsable_ = true;
  return true;
}

int CBrenvikKeyboardDevice::ReadSettings() {
  ConfigLink.SameMode = 0;
  if (ConfigLink.IsOpen == 0) return bank_[keyboard_bank::kActiveBank];
  std::array<uint8_t, 1> active{};
  if (Track(ConfigLink.ReadMemory(active, 0)) != result::kSuccess) return bank_[keyboard_bank::kActiveBank];
  KeyboardBank bank = bank_;
  // Chunks that fail keep the bytes already read.
  (void)Track(ConfigLink.ReadMemory(bank, active[0] * kKeyboardBankStride));
  bank_ = bank;
  bank_[keyboard_bank::kActiveBank] = active[0];
  const KeyboardBankReading reading = ParseKeyboardBank(bank_, active[0], lights_.effectCodes);

  LightInfo light = record_.GetLightInfo();
  const uint8_t before = light.mode;
  reading.ApplyTo(light);
  reading.ApplyTo(settings_);
  record_.SetLightInfo(light);
  record_.SetKeyboardSettings(settings_);
  record_.Save();
  CBrenvikUSBDevice::SetLightState(light);
  if (light.customGroup < CKeyboardProfiledata::kCustomGroups) editorGroup_ = light.customGroup;
  // The keyboard chose its custom colours itself: its groups come first.
  if (light.mode == kCustomColourEffect) ReadCustomGroups();
  if (light.mode != before || light.mode == kCustomColourEffect) ApplyProfileState();
  return reading.activeBank;
}

void CBrenvikKeyboardDevice::ReadAll() {
  ReadDeviceData();
  LoadProfile();
  if (!headerUnknown_) ReadSettings();
  RefreshPage();
  preview_->Start();
}

void CBrenvikKeyboardDevice::Resync() {
  if (reloadRequested_) {
    LoadLightAndMacroLists();
    LoadProfile();
    reloadRequested_ = false;
  }
  ReadSettings();
  RefreshPage();
}

void CBrenvikKeyboardDevice::ReadBattery() {
  if (ConfigLink.IsOpen == 0 || BatteryReadPaused != 0 || !Guarded()) return;
  std::array<uint8_t, 6> report{};
  if (Track(ConfigLink.ReadStatus(report, 0)) != result::kSuccess) return;
  report[3] = ConfigLink.OnReceiver() ? 1 : 0;
  batteryReport_ = report;
  Host().ShowBattery(report);
  Host().SendMessage(device_message::kBatteryReport, report[4], 0);
}

// ---------------------------------------------------------------- profile

int CBrenvikKeyboardDevice::LoadProfile() {
  LoadProfileFiles();
  record_.LoadSection(record_.GetProfilePath());
  record_.LoadLightConfig(record_.GetLightConfigPath());
  keys_ = record_.GetKeyList();
  settings_ = record_.GetKeyboardSettings();
  ApplyProfileState();
  return 1;
}

void CBrenvikKeyboardDevice::ReloadProfile() {
  CopyDefaultSectionIntoProfile();
  LoadProfile();
  SaveProfile();
  RefreshPage();
}

int CBrenvikKeyboardDevice::ApplyProfileState() {
  const LightInfo light = record_.GetLightInfo();
  // The lighting editor shows the group the light state names.
  if (light.customGroup < CKeyboardProfiledata::kCustomGroups) editorGroup_ = light.customGroup;
  preview_->SetAudioLight(record_.GetAudioLight());
  {
    std::lock_guard list(ListLock);
    std::lock_guard steps(PreviewLock);
    preview_->ApplyProfileLight(light, record_.GetLightList(), record_.GetCustomEffect());
  }
  // The custom colours start again each time they are applied: the
  // profile's colours go to the keyboard.
  if (light.mode == kCustomColourEffect) EnterCustomColours(false);
  return 1;
}

void CBrenvikKeyboardDevice::SetLightState(const LightInfo& light) {
  CBrenvikUSBDevice::SetLightState(light);
  record_.SetLightInfo(light);
}

void CBrenvikKeyboardDevice::OnLightChanged(const LightInfo& light) {
  ConfigLink.SameMode = 0;
  SetLightState(light);
  SaveProfile();
  ApplyProfileState();
  WriteSettings(0, 0);
  // The host draws the light from now on: the first frame need not wait for
  // a paint timer that slept while the page was hidden.
  if (StreamsLight()) Host().StartStripTimer(strip_timer::kPreview, 0);
}

void CBrenvikKeyboardDevice::OnAudioLightChanged(const AudioLightInfo& audio) {
  record_.SetAudioLight(audio);
  SaveProfile();
  preview_->SetAudioLight(record_.GetAudioLight());
}

// ---------------------------------------------------------------- page

void CBrenvikKeyboardDevice::RebuildKeyInfo() {
  // One row per key of this keyboard: the key, then what it does now.
  std::vector<std::string> names;
  const auto translate = [this](std::string_view key) { return Page().Translate(key); };
  for (size_t key = 0; key < keys_.size() && key < kKeyboardTableKeys; ++key) {
    if (key >= slotMap_.size() || slotMap_[key] == kNoKeySlot) continue;
    const KeyAssignment& k = keys_[key];
    names.push_back(KeyFunctionDisplayName(k.defaults.function, translate) + ": " +
                    KeyFunctionDisplayName(k.current.function, translate));
  }
  Page().ShowKeyInfo(names);
}

void CBrenvikKeyboardDevice::ShowOptions() {
  namespace c = keyboard_controls;
  PageView& page = Page();
  page.SetSelected(c::kWinLock, settings_[KeyboardSettings::kWinFlag] != 0);
  page.SetSelected(c::kWFlag, settings_[KeyboardSettings::kWFlag] != 0);
  page.SetSelected(c::kKey6Flag, settings_[KeyboardSettings::kKey6Flag] != 0);
  page.SetValue(c::kRepeatRate, settings_[KeyboardSettings::kRepeat]);
  const int delay = std::min<int>(settings_[KeyboardSettings::kRepeatDelay], kRepeatDelayOptions - 1);
  for (int i = 0; i < kRepeatDelayOptions; ++i) page.SetSelected(std::string(c::kRepeatDelayPrefix) + std::to_string(i), i == delay);
  page.SetText(c::kRepeatDelayLabel,
               page.Translate("Repeat_Delay_Time") + std::to_string(kRepeatDelayStepMs * (delay + 1)) + "ms");
  page.SetText(c::kRepeatTest, "");
  page.SetToolTip(c::kRepeatTest, "", page.Translate("Repeat_input_text"));
  int polling = settings_[KeyboardSettings::kPollingRate];
  if (polling < 0 || polling >= kPollingOptions) polling = 0;
  for (int i = 0; i < kPollingOptions; ++i) page.SetSelected(std::string(c::kPollingRatePrefix) + std::to_string(i), i == polling);
}

void CBrenvikKeyboardDevice::RefreshPage() {
  LoadLightAndMacroLists();
  RebuildKeyInfo();
  Page().ShowLightState(LightState());
  Page().ShowAudioLightState(record_.GetAudioLight());
  // The group the keys are painted into is the one the page names.
  if (const uint8_t group = LightState().customGroup; group < CKeyboardProfiledata::kCustomGroups) {
    Page().SelectIndex(light_controls::kCustomCombo, group);
  }
  ShowOptions();
}

// ---------------------------------------------------------------- page events

void CBrenvikKeyboardDevice::SetOptionAndSend(KeyboardSettings::Word word, int value) {
  settings_[word] = static_cast<uint16_t>(value);
  record_.SetKeyboardSettings(settings_);
  SaveProfile();
  WriteSettings(0, 0);
}

void CBrenvikKeyboardDevice::OnPollingRate(int index) {
  if (index < 0 || index >= kPollingOptions) return;
  SetOptionAndSend(KeyboardSettings::kPollingRate, index);
  ShowOptions();
}

void CBrenvikKeyboardDevice::OnWinLock() {
  SetOptionAndSend(KeyboardSettings::kWinFlag, Page().IsSelected(keyboard_controls::kWinLock) ? 1 : 0);
}

void CBrenvikKeyboardDevice::OnWFlag() {
  SetOptionAndSend(KeyboardSettings::kWFlag, Page().IsSelected(keyboard_controls::kWFlag) ? 1 : 0);
}

void CBrenvikKeyboardDevice::OnKey6Flag() {
  SetOptionAndSend(KeyboardSettings::kKey6Flag, Page().IsSelected(keyboard_controls::kKey6Flag) ? 1 : 0);
}

// Repeat rate and delay are the desktop's keyboard settings: the record keeps them.
void CBrenvikKeyboardDevice::OnRepeatDelay(int index) {
  if (index < 0 || index >= kRepeatDelayOptions) return;
  settings_[KeyboardSettings::kRepeatDelay] = static_cast<uint16_t>(index);
  record_.SetKeyboardSettings(settings_);
  SaveProfile();
  ShowOptions();
}

void CBrenvikKeyboardDevice::OnRepeatRate(int value) {
  settings_[KeyboardSettings::kRepeat] = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
  record_.SetKeyboardSettings(settings_);
  SaveProfile();
}

void CBrenvikKeyboardDevice::ResetRepeatSettings() {
  // What the shipped profile holds; a default file without them gives the
  // keyboard's usual rate and the second delay.
  constexpr int kUsualRepeat = 20;
  constexpr int kUsualDelay = 1;
  const Json::Value defaults = JsonFile().ReadJson(record_.GetDefaultPath());
  const Json::Value& stages = json::Member(json::ElementOf(defaults, "Device", record_.GetDeviceIndex()), "SystemStages");
  const int repeat = std::clamp(json::ReadInt(stages, "Repeat", kUsualRepeat), 0, 0xFFFF);
  const int delay = json::ReadInt(stages, "RepeatDelay", kUsualDelay);
  settings_[KeyboardSettings::kRepeat] = static_cast<uint16_t>(repeat);
  settings_[KeyboardSettings::kRepeatDelay] =
      static_cast<uint16_t>(delay >= 0 && delay < kRepeatDelayOptions ? delay : kUsualDelay);
  record_.SetKeyboardSettings(settings_);
  SaveProfile();
  ShowOptions();
}

// ---------------------------------------------------------------- writing

int CBrenvikKeyboardDevice::WriteSettings(int bank, int activeBank, int, int, int) {
  const KeyboardBank image = BuildKeyboardBank(record_.GetLightInfo(), record_.GetKeyboardSettings(),
                                               static_cast<uint8_t>(activeBank), lights_.effectCodes);
  if (ConfigLink.IsOpen == 0) return 1;
  Track(ConfigLink.BeginTransfer());
  Track(ConfigLink.WriteMemory(image, static_cast<uint32_t>(bank) * kKeyboardBankStride));
  (void)ConfigLink.EndTransfer(1);
  return 1;
}

std::vector<KeyAssignment> CBrenvikKeyboardDevice::TableKeys(const std::vector<KeyAssignment>& keys) const {
  return std::vector<KeyAssignment>(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(
                                                                     std::min(keys.size(), kKeyboardTableKeys)));
}

std::vector<int> CBrenvikKeyboardDevice::CollectMacroNumbers() {
  const std::vector<uint8_t> numbers = tr40::CollectMacroNumbers(TableKeys(keys_), slotMap_, MacroCount());
  return std::vector<int>(numbers.begin(), numbers.end());
}

int CBrenvikKeyboardDevice::WriteKeyTable(int bank, std::vector<KeyAssignment> keys) {
  if (ConfigLink.IsOpen == 0) return 0;
  DeviceHeader header;
  if (Track(ConfigLink.ReadDeviceHeader(header.bytes)) != result::kSuccess) return 0;
  header_ = header;
  const uint8_t slots = header_.SlotCount();
  std::vector<KeyAssignment> tableKeys = TableKeys(keys);
  const std::vector<uint8_t> table = BuildKeyTable(keyTable_, slots, tableKeys, slotMap_, MacroCount());
  Track(ConfigLink.BeginTransfer());
  if (!ConfigLink.SetBlockSize(slots * static_cast<int>(kKeySlotBytes))) return 0;
  const ResultCode written = Track(ConfigLink.WriteConfigBlock(table, bank));
  Track(ConfigLink.EndTransfer(1));
  // A refused table is what the caller must hear about, not the closing frame.
  if (written != result::kSuccess) return Track(written), 0;
  return 1;
}

int CBrenvikKeyboardDevice::WriteKeys(int bank) { return WriteKeyTable(bank, keys_); }

int CBrenvikKeyboardDevice::WriteMacros(const std::vector<int>& numbers) {
  if (ConfigLink.IsOpen != 0) {
    DeviceHeader header;
    if (Track(ConfigLink.ReadDeviceHeader(header.bytes)) == result::kSuccess) header_ = header;
  }
  // The keyboard has no per-macro step limit; its memory is the limit.
  const std::optional<MacroImagePlan> planned =
      PlanMacroDownload(UserDataFolder(), numbers, header_.MacroCapacity(), kNoMacroEventLimit, macroProblem_);
  if (!planned) return 0;
  const MacroImagePlan& plan = *planned;
  if (!plan.Fits()) return static_cast<int>(plan.count);
  if (ConfigLink.IsOpen == 0) return -1;
  Track(ConfigLink.BeginTransfer());
  const ResultCode written = Track(ConfigLink.WriteMacroData(plan.image));
  Track(ConfigLink.EndTransfer(1));
  // Macros the keyboard refused must not be named by the keys sent after them.
  if (written != result::kSuccess) return Track(written), -1;
  return 0;
}

// ---------------------------------------------------------------- light frames

bool CBrenvikKeyboardDevice::Paused() const { return nowMs_() < pausedUntilMs_; }

void CBrenvikKeyboardDevice::PauseWrites() { pausedUntilMs_ = nowMs_() + kWritePauseMs; }

std::vector<LedColor> CBrenvikKeyboardDevice::PreviewColours() { return preview_->CurrentLedColors(); }

bool CBrenvikKeyboardDevice::StreamsLight() {
  return IsHostDrivenEffect(LightState().mode) && ConfigLink.IsOpen != 0 && !ConfigLink.OnReceiver() &&
         deviceUsable_;
}

void CBrenvikKeyboardDevice::PaintPreview() {
  CBrenvikUSBDevice::PaintPreview();
  if (!StreamsLight()) return;
  // A failed frame waits out its pause; the paint timer must not block on it.
  if (Paused()) return;
  const std::vector<uint8_t> frame = BuildLightFrame(PreviewColours(), ledMap_, header_.SlotCount());
  if (!LedImageFits(frame.size(), header_.SlotCount())) return;
  if (ConfigLink.StreamLightFrame(frame) == result::kSuccess) {
    ++framesSent_;
  } else {
    ++framesFailed_;
    PauseWrites();
  }
}

void CBrenvikKeyboardDevice::FeedAudioSpectrum(const int* levels, int count) {
  preview_->FeedAudioSpectrum(levels, count);
}

void CBrenvikKeyboardDevice::SetAudioLightParams(const int* values, int count) {
  preview_->SetAudioLightParams(values, count);
  // The recorder sends these with every frame of sound: the light frame that
  // shows them goes a moment later (once the preview has stepped with them)
  // instead of at the paint timer's next turn, so the keys follow the music
  // closely. A paint due sooner keeps its time: a backlog of frames of sound
  // cannot hold the light off.
  if (StreamsLight()) Host().HurryStripTimer(strip_timer::kPreview, kAudioFramePaintMs);
}

// ---------------------------------------------------------------- custom colour groups

void CBrenvikKeyboardDevice::ReadCustomGroups() {
  const uint8_t slots = header_.SlotCount();
  if (ConfigLink.IsOpen == 0 || !LedImageFits(size_t{slots} * 3, slots)) return;
  const auto alpha = static_cast<uint8_t>(BrightnessAlpha(LightState().brightness) * 255 / 256);
  for (int group = 0; group < CKeyboardProfiledata::kCustomGroups; ++group) {
    std::vector<uint8_t> image(size_t{slots} * 3, 0);
    if (Track(ConfigLink.ReadIndexedBlock(image, static_cast<uint32_t>(group), kCustomGroupStride)) !=
        result::kSuccess) {
      continue;  // the record keeps what it had for this group
    }
    record_.SetCustomKeyColors(ParseGroupImage(image, ledMap_, alpha), group);
  }
  record_.Save();
}

void CBrenvikKeyboardDevice::LoadGroupIntoPreview(int group) {
  const std::vector<KeyColor> colors = record_.GetCustomKeyColors(group, static_cast<int>(kKeyboardKeys));
  if (colors.empty()) return;
  preview_->SetKeyColors(colors);
}

int CBrenvikKeyboardDevice::WriteCustomGroup() {
  if (LightState().mode != kCustomColourEffect) return 0;
  const uint8_t slots = header_.SlotCount();
  const std::vector<uint8_t> image = BuildGroupImage(PreviewColours(), ledMap_, slots);
  if (!LedImageFits(image.size(), slots)) return 0;  // refused: the keyboard's layout is unknown
  if (ConfigLink.IsOpen == 0 || Paused()) return 0;
  const int group = record_.GetLightInfo().customGroup;
  if (Track(ConfigLink.WriteIndexedBlock(image, static_cast<uint32_t>(group), kCustomGroupStride)) !=
      result::kSuccess) {
    PauseWrites();
    return 0;
  }
  return 1;
}

void CBrenvikKeyboardDevice::EnterCustomColours(bool fromKeyboard) {
  if (fromKeyboard) ReadCustomGroups();
  LoadGroupIntoPreview(record_.GetLightInfo().customGroup);
  WriteCustomGroup();
}

void CBrenvikKeyboardDevice::PaintCustomKey(int key, std::optional<std::array<uint8_t, 3>> colour) {
  if (LightState().mode != kCustomColourEffect) return;
  std::vector<KeyColor> colours = ToKeyColors(PreviewColours());
  if (key < 0 || static_cast<size_t>(key) >= colours.size()) return;
  const LightInfo light = LightState();
  const std::array<uint8_t, 3> rgb = colour.value_or(std::array<uint8_t, 3>{light.red, light.green, light.blue});
  KeyColor& painted = colours[static_cast<size_t>(key)];
  painted = {rgb[0], rgb[1], rgb[2], painted.alpha};
  preview_->SetKeyColors(colours);
  if (editorGroup_ >= 0) record_.SetCustomKeyColors(colours, editorGroup_);
  record_.Save();
  const uint8_t slots = header_.SlotCount();
  const std::vector<uint8_t> image = BuildGroupImage(PreviewColours(), ledMap_, slots);
  if (ConfigLink.IsOpen == 0 || !LedImageFits(image.size(), slots)) return;
  const int group = record_.GetLightInfo().customGroup;
  Track(ConfigLink.WriteIndexedBlock(image, static_cast<uint32_t>(group), kCustomGroupStride));
}

void CBrenvikKeyboardDevice::SelectCustomGroup(int group) {
  if (group < 0 || group >= CKeyboardProfiledata::kCustomGroups) return;
  editorGroup_ = group;
  LightInfo light = record_.GetLightInfo();
  light.customGroup = static_cast<uint8_t>(group);
  SetLightState(light);
  record_.Save();
  ShowCustomGroup();
}

void CBrenvikKeyboardDevice::ShowCustomGroup() {
  LoadGroupIntoPreview(record_.GetLightInfo().customGroup);
  WriteCustomGroup();
}

void CBrenvikKeyboardDevice::FillCustomGroup(bool lit) {
  const LightInfo light = LightState();
  std::vector<KeyColor> colours = ToKeyColors(PreviewColours());
  for (KeyColor& c : colours) c = lit ? KeyColor{light.red, light.green, light.blue, c.alpha} : KeyColor{0, 0, 0, c.alpha};
  preview_->SetKeyColors(colours);
  WriteCustomGroup();
  if (editorGroup_ < 0) return;
  record_.SetCustomKeyColors(colours, editorGroup_);
  record_.Save();
}

// ---------------------------------------------------------------- notifications

void CBrenvikKeyboardDevice::HandleNotification(int, uint16_t code) {
  const uint8_t high = static_cast<uint8_t>(code >> 8);
  if (code == kNotifyReread || code == kNotifyReload ||
      (code == 0 && LightState().mode == kCustomColourEffect)) {
    DebugLine("接收到自动添加设备的同步信息要求");
    WorkForUi.Post([this, code] {
      if (code == kNotifyReload) reloadRequested_ = true;
      Host().StartStripTimer(strip_timer::kResync, kResyncDelayMs);
    });
    return;
  }
  if (code > kNotifyReload && (high == 0x10 || high == 0x11)) {
    // The keyboard switched its bank (and, with 0x11, its second setting) itself.
    WorkForUi.Post([this, code, high] {
      if (ConfigLink.IsOpen == 0) return;
      bank_[keyboard_bank::kActiveBank] = static_cast<uint8_t>(code & 0x0F);
      if (high == 0x11) bank_[12] = static_cast<uint8_t>(code >> 4 & 0x0F);
      RefreshPage();
    });
    return;
  }
  // Key reports drive the reactive effects of the preview.
  if (high == 0x05 || high == 0x06) {
    const int kind = high == 0x05 ? 1 : 2;
    WorkForUi.Post([this, slot = code & 0xFF, kind] {
      // Slots beyond the table name no key (and must not meet the map's "no slot" mark).
      if (slot < header_.SlotCount()) preview_->PressKey(slot, kind, slotMap_);
    });
  }
}

}  // namespace tr40
