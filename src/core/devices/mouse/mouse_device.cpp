/*
 * Drives one mouse: it reads the header, key table and settings bank over the configuration link,
 * keeps them in the profile record, shows them on the device page, and writes changes back.
 * ReadAll reads the device, loads the profile, reads settings unless the header is unknown,
 * refreshes the page and starts the light preview. Page events edit keys_, stages_ or settings_,
 * copy them into record_, save the profile, and send a settings bank that WriteSettings builds
 * from record_. Writes wrap each transfer in BeginTransfer and EndTransfer and check Guarded()
 * between steps. Device notifications become work posted to the UI thread.
 */
#include "core/devices/mouse/mouse_device.h"

#include <algorithm>
#include <cstdlib>

#include "core/app/log.h"
#include "core/devices/mouse/macro_image.h"
#include "core/devices/preview/light_preview_thread.h"
#include "core/devices/macro_download.h"
#include "core/devices/remembered_slot_map.h"
#include "core/editors/key_function_names.h"
#include "core/editors/macro_file.h"
#include "core/link/device_kind.h"
#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

// Kind is set to this value in the constructor. Cable and receiver links are then told apart
// through ConfigLink.OnReceiver().
constexpr int kMouseKind = static_cast<int>(DeviceKind::MouseCable);
// One image entry per file, ShootData_0.Shoot to ShootData_3.Shoot.
constexpr int kRecoilPatterns = 4;
constexpr uint16_t kOldFirmwareProduct = 0x22A4;
// Codes above this one, with high byte 0x10 or 0x11, report a bank switch made on the mouse
// itself.
constexpr uint16_t kNotifyReread = 0x0401;

// Alpha, red, green, blue from the high byte down, with alpha always full: 12, 34, 56 gives
// 0xFF0C2238.
uint32_t Opaque(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

// The mouse's preview counters are shared by every mouse.
PreviewClassCounters& MouseClassCounters() {
  // A function-local static, built on first use, so every mouse object shares one set of counters.
  static PreviewClassCounters counters;
  return counters;
}

}  // namespace

CBrenvikMouseDevice::CBrenvikMouseDevice(HidBackend* backend) : CBrenvikUSBDevice(backend), controls_(Page()) {
  Kind = kMouseKind;
  preview_ = std::make_unique<MousePreviewRunner>(
      MouseClassCounters(),
      PreviewHooks());
  // The runner is restarted before it is handed to the base class, which drives the preview
  // through it.
  preview_->RestartPreview();
  UsePreviewRunner(preview_.get());
  // Mice always use record index 0; SetDeviceNumber sets it back to 0 after the base class changes
  // the number.
  record_.SetDeviceIndex(0);
}

CBrenvikMouseDevice::~CBrenvikMouseDevice() {
  // The preview runner is stopped before StopAllSync and before any member is destroyed.
  preview_->Stop();
  StopAllSync();
}

// ---------------------------------------------------------------- guards

// ---------------------------------------------------------------- page set-up

void CBrenvikMouseDevice::InitPage() { BuildPage(); }

void CBrenvikMouseDevice::BuildPage() {
  // The controls are pointed at the current page before PreparePage, and the lists are loaded
  // last, after the tab and panel are chosen.
  controls_.SetPage(Page());
  PreparePage();
  Page().SelectTab("device_page_tabs", 2);
  ShowFunctionPanel(2);
  LoadLightAndMacroLists();
}

void CBrenvikMouseDevice::ShowFunctionPanel(int kind) {
  CBrenvikUSBDevice::ShowFunctionPanel(kind);
  // The base class shows the panel; the tip is then hidden for mice.
  Page().SetVisible("device_tishi_info", false);
}

void CBrenvikMouseDevice::SetDeviceNumber(int number) {
  CBrenvikUSBDevice::SetDeviceNumber(number);
  record_.SetDeviceIndex(0);
}

// ---------------------------------------------------------------- reading

bool CBrenvikMouseDevice::ReadDeviceData() {
  // Cleared first so every early return leaves the mouse unusable; only a full read sets it again.
  deviceUsable_ = false;
  ConfigLink.DryRun = 0;
  if (ConfigLink.IsOpen == 0) {
    Track(result::kReadFailed);
    return false;
  }
  // On the receiver the mouse must be linked. A query that succeeds but finds no link is tracked
  // as kNotLinked, and a failed query keeps its own code.
  if (ResultCode query = result::kSuccess; ConfigLink.OnReceiver() && !ConfigLink.Hid2_4GDeviceIsLink(&query)) {
    Track(query == result::kSuccess ? result::kNotLinked : query);
    return false;
  }

  (void)ConfigLink.BeginTransfer();
  DeviceHeader header;
  // header_ is replaced only after a successful read, so a failure keeps the previous header.
  if (Track(ConfigLink.ReadDeviceHeader(header.bytes)) != result::kSuccess) return false;
  header_ = header;
  (void)ConfigLink.EndTransfer(1);

  headerUnknown_ = false;
  // An uninitialised header that is not a new device has an unknown layout. headerUnknown_ makes
  // ReadAll skip ReadSettings, and the UI is told 0.
  if (!header_.Initialised()) {
    if (!header_.IsNewDevice()) {
      headerUnknown_ = true;
      Host().SendMessage(device_message::kDeviceIsInitUi, 0, 0);
      LogLine("ReadDeviceData>WM_USB_MAINMESS_DEVICE_IS_INITUI    0");
      return false;
    }
    // A new device: mark it initialised ourselves.
    header_.MarkInitialised();
    (void)ConfigLink.BeginTransfer();
    (void)ConfigLink.WriteDeviceHeader(header_.bytes);
    (void)ConfigLink.EndTransfer(1);
  }
  // From here the header is known and initialised, and the UI is told 1.
  Host().SendMessage(device_message::kDeviceIsInitUi, 1, 0);
  LogLine("ReadDeviceData>WM_USB_MAINMESS_DEVICE_IS_INITUI    1");

  (void)ConfigLink.BeginTransfer();
  // The block is slotCount × 3 bytes: 20 slots read a 60-byte block.
  if (!ConfigLink.SetBlockSize(header_.SlotCount() * static_cast<int>(kKeySlotBytes))) {
    headerUnknown_ = true;  // a key table larger than a block: a layout we do not know
    return false;
  }
  // Sized for the largest table, so bytes past the block read stay zero.
  std::array<uint8_t, kMaxKeyTableBytes> table{};
  if (Track(ConfigLink.ReadConfigBlock(table)) != result::kSuccess) return false;
  keyTable_ = table;
  (void)ConfigLink.EndTransfer(1);

  const HidAttributes& attributes = ConfigLink.ActiveDevice().Attributes;
  // Only this vendor and product below kCurrentFirmwareVersion triggers the old-firmware message,
  // which carries the product id and version.
  if (attributes.VendorID == 0x320F && attributes.ProductID == kOldFirmwareProduct &&
      attributes.VersionNumber < kCurrentFirmwareVersion) {
    Host().SendMessage(device_message::kOldFirmware, attributes.ProductID, attributes.VersionNumber);
  }
  // The slot map needs keyTable_ and header_ from above. The DPI ranges follow the header's
  // sensor.
  BuildKeySlotMap();
  controls_.SetDpiRanges(header_.Sensor());
  deviceUsable_ = true;
  return true;
}

namespace {

constexpr const char* kSlotMapFile = "KeySlotMap.json";

// Every button found, each in a slot of its own.
bool CompleteSlotMap(const KeySlotMap& map) {
  // Indexed by the slot byte, so any slot value fits. A second button on a slot already used fails
  // the map.
  std::array<bool, 256> used{};
  for (size_t button = 0; button < kMouseButtonCount; ++button) {
    // Example: buttons 3 and 4 both on slot 7, or any button at kNoKeySlot, make the map
    // incomplete.
    if (button >= map.size() || map[button] == kNoKeySlot || used[map[button]]) return false;
    used[map[button]] = true;
  }
  return true;
}

}  // namespace

void CBrenvikMouseDevice::BuildKeySlotMap() {
  const uint8_t slots = header_.SlotCount();
  // The map found in the table just read is the fallback when no complete map was remembered.
  slotMap_ = tr40::BuildKeySlotMap(keyTable_, slots);
  // The table holds each button's current function, so once a button was
  // given another function its factory code is gone (and a button given
  // another button's code would be found in that button's slot). The map
  // found while the table still held every factory code is remembered and
  // used from then on.
  const std::filesystem::path file = UserDataFolder() / kSlotMapFile;
  // A complete remembered map replaces the one found, for the reason given above.
  if (KeySlotMap remembered = LoadRememberedSlotMap(file, slots, kMouseButtonCount);
      !remembered.empty() && CompleteSlotMap(remembered)) {
    slotMap_ = std::move(remembered);
    return;
  }
  // Only a complete map is stored, so a table whose factory codes are already partly gone never
  // becomes the remembered map.
  if (CompleteSlotMap(slotMap_)) RememberSlotMap(file, slots, slotMap_, kMouseButtonCount);
}

int CBrenvikMouseDevice::ReadSettings() {
  // The previous mirror is kept before this read changes it.
  mirrorBackup_ = mirror_;
  ConfigLink.SameMode = 0;
  if (ConfigLink.IsOpen != 0) {
    if (!Guarded()) return 0;
    std::array<uint8_t, 1> active{};
    // Memory byte 0 holds the active bank number, and the bank itself is read at that number ×
    // kSettingsBankStride: bank 2 is read at 2 × kSettingsBankStride.
    if (Track(ConfigLink.ReadMemory(active, 0)) != result::kSuccess) return 0;
    // Chunks that fail leave the bytes of the copy already kept.
    SettingsBank bank = bank_;
    const ResultCode read = Track(ConfigLink.ReadMemory(bank, active[0] * uint32_t{kSettingsBankStride}));
    // Over the cable a failed bank read is not fatal: the copy read is kept.
    if (read != result::kSuccess && ConfigLink.OnReceiver()) return 0;
    bank_ = bank;
    // The bank carries its own number in byte 0, which ParseSettingsBank is given alongside it.
    bank_[0] = active[0];
  }
  // With the link closed, the bank kept from an earlier read is parsed again.
  const BankReading reading = ParseSettingsBank(bank_, bank_[0], lights_.effectCodes);
  bank_ = reading.bank;
  // mirror_ takes the active bank and the light values parsed from the bank.
  mirror_.activeBank = reading.activeBank;
  mirror_.effect = reading.effectIndex;
  mirror_.brightness = reading.brightness;
  mirror_.speed = reading.speed;
  mirror_.multicolor = reading.multicolor;
  mirror_.red = reading.red;
  mirror_.green = reading.green;
  mirror_.blue = reading.blue;

  // The light read is merged into the base class's light state, and the parsed words into
  // settings_.
  LightInfo light = LightState();
  reading.ApplyTo(light);
  CBrenvikUSBDevice::SetLightState(light);
  reading.ApplyTo(settings_);

  // Everything read is stored in record_ and saved, so the profile follows the device.
  record_.SetMouseSettings(settings_);
  record_.SetActiveDpiStage(reading.currentStage);
  record_.SetLightInfo(light);
  record_.Save();
  // 0 is also what a guard stop or a failed read returns.
  return reading.activeBank;
}

void CBrenvikMouseDevice::ReadAll() {
  // The return value is not used; headerUnknown_ set by the read decides below.
  ReadDeviceData();
  LoadProfile();
  // A mouse whose header we do not know may hold anything at the bank's
  // place: its bytes must not become the user's profile.
  if (!headerUnknown_) ReadSettings();
  RefreshPage();
  // The preview starts only after the page shows what was read.
  preview_->Start();
}

void CBrenvikMouseDevice::Resync() {
  ReadSettings();
  RefreshPage();
}

void CBrenvikMouseDevice::ReadBattery() {
  // Nothing is read while the link is closed, battery reads are paused, or the mouse is not
  // linked.
  if (ConfigLink.IsOpen == 0 || BatteryReadPaused != 0 || !ConfigLink.Hid2_4GDeviceIsLink()) return;
  std::array<uint8_t, 6> report{};
  std::array<uint8_t, 2> status{};
  if (Track(ConfigLink.ReadStatus(status, 0)) != result::kSuccess) return;
  // Bytes 0 and 1 come from the status read and byte 3 marks a receiver link; the other bytes stay
  // zero.
  report[0] = status[0];
  report[1] = status[1];
  report[3] = ConfigLink.OnReceiver() ? 1 : 0;
  batteryReport_ = report;
  Host().ShowBattery(report);
  Host().SendMessage(device_message::kBatteryReport, report[4], 0);
}

bool CBrenvikMouseDevice::IsLinked() {
  return ConfigLink.IsOpen != 0 && ConfigLink.OnReceiver() && ConfigLink.Hid2_4GDeviceIsLink();
}

int CBrenvikMouseDevice::GetSleepMinutes() {
  // The smaller of the two sleep words: 5 and 10 give 5.
  return std::min(settings_[MouseSettings::kDeviceSleep1], settings_[MouseSettings::kDeviceSleep2]);
}

// ---------------------------------------------------------------- profile

int CBrenvikMouseDevice::LoadProfile() {
  LoadProfileFiles();
  record_.LoadSection(record_.GetProfilePath());
  record_.LoadLightConfig(record_.GetLightConfigPath());
  // The working lists are copied out of record_ once it has loaded the section and the light
  // config.
  keys_ = record_.GetKeyList();
  stages_ = record_.GetDpiStages();
  settings_ = record_.GetMouseSettings();
  ApplyProfileState();
  return 1;
}

void CBrenvikMouseDevice::ReloadProfile() {
  // The default section replaces the profile's, then it is loaded, applied, saved and shown like a
  // fresh profile.
  CopyDefaultSectionIntoProfile();
  record_.LoadSection(record_.GetProfilePath());
  record_.LoadLightConfig(record_.GetLightConfigPath());
  keys_ = record_.GetKeyList();
  stages_ = record_.GetDpiStages();
  settings_ = record_.GetMouseSettings();
  ApplyProfileState();
  SaveProfile();
  RefreshPage();
}

int CBrenvikMouseDevice::ApplyProfileState() {
  const LightInfo light = record_.GetLightInfo();
  mirror_.effect = light.mode;
  mirror_.brightness = light.brightness;
  mirror_.speed = light.speed;
  mirror_.direction = light.direction;
  mirror_.multicolor = light.multicolor;
  mirror_.red = light.red;
  mirror_.green = light.green;
  mirror_.blue = light.blue;
  // ListLock is taken before PreviewLock, and both are held while the runner takes the light, the
  // light list and the custom effect.
  std::lock_guard list(ListLock);
  std::lock_guard steps(PreviewLock);
  preview_->ApplyProfileLight(light, record_.GetLightList(), record_.GetCustomEffect());
  return 1;
}

void CBrenvikMouseDevice::SetLightState(const LightInfo& light) {
  CBrenvikUSBDevice::SetLightState(light);
  // record_ also gets the light, because WriteSettings builds the bank from record_.
  record_.SetLightInfo(light);
}

void CBrenvikMouseDevice::OnLightChanged(const LightInfo& light) {
  ConfigLink.SameMode = 0;
  // The bank carries one effect byte: the built-in effect's code goes there,
  // as the logo LED mode, so the mouse shows what the page previews.
  if (light.mode < lights_.effectCodes.size()) {
    settings_[MouseSettings::kLogoLedMode] = static_cast<uint16_t>(lights_.effectCodes[light.mode]);
    record_.SetMouseSettings(settings_);
  }
  // The light reaches record_ before SaveProfile and before WriteSettings builds the bank from
  // record_.
  SetLightState(light);
  SaveProfile();
  ApplyProfileState();
  WriteSettings(0, 0);
}

bool CBrenvikMouseDevice::OffersEffect(int mode) const {
  return OffersLightEffect(lights_, mode, kFirstCustomEffect);
}

void CBrenvikMouseDevice::LoadLightAndMacroLists() {
  LoadPageLists(lights_, macroNames_, MacroIndexFile::kFileName);
}

// ---------------------------------------------------------------- page

void CBrenvikMouseDevice::RebuildKeyInfo() {
  std::vector<std::string> names;
  names.reserve(keys_.size());
  // Key function names are translated through the page.
  const auto translate = [this](std::string_view key) { return Page().Translate(key); };
  for (const KeyAssignment& key : keys_) names.push_back(KeyFunctionDisplayName(key.current.function, translate));
  Page().ShowKeyInfo(names);
}

void CBrenvikMouseDevice::RefreshPage() {
  LoadLightAndMacroLists();
  RebuildKeyInfo();
  Page().ShowLightState(LightState());
  const SensorInfo sensor = header_.Sensor();
  const int current = record_.GetActiveDpiStage();
  // Rows past kDpiRows, or past the stages held, are left as they are.
  for (size_t i = 0; i < stages_.size() && i < static_cast<size_t>(kDpiRows); ++i) {
    const int row = static_cast<int>(i);
    const DpiStage& stage = stages_[i];
    controls_.SetDpiStageEnabled(row, stage.enabled != 0);
    // The code is read in the sensor's own layout, so for 0x8925 only byte 2 counts.
    controls_.ShowDpiCode(row, StoredCode(stage, sensor.sensorId), sensor, current);
    controls_.SetDpiColour(row, Opaque(stage.red, stage.green, stage.blue));
  }
  // A later row's enable rule makes every check clickable again: the marks
  // of the current row and the last enabled one are set once all rows are shown.
  controls_.ApplyRowLocks(current);
  controls_.SelectPollingRate(settings_[MouseSettings::kPollingRate]);
  // The four sleep words run consecutively from kBleSleep1.
  for (int which = 0; which < 4; ++which) {
    controls_.SetSleep(which, settings_[static_cast<MouseSettings::Word>(MouseSettings::kBleSleep1 + which)]);
  }
  controls_.SetDebounce(settings_[MouseSettings::kKeyDebounceTime]);
  controls_.SelectLiftOff(settings_[MouseSettings::kSilentAltitude]);
  controls_.SelectAngleSnapping(settings_[MouseSettings::kLinearCalibration]);
  controls_.SelectRipple(settings_[MouseSettings::kRipple]);
  controls_.SetLogoLedMode(settings_[MouseSettings::kLogoLedMode]);

  const int effect = mirror_.effect;
  std::string effectName;
  // Built-in names are translated, and custom names are shown as stored: effect kFirstCustomEffect
  // + 1 shows customNames[1]. An effect out of range leaves the name empty.
  if (effect < kFirstCustomEffect && static_cast<size_t>(effect) < lights_.effectNames.size()) {
    effectName = Page().Translate(lights_.effectNames[static_cast<size_t>(effect)]);
  } else if (effect >= kFirstCustomEffect && static_cast<size_t>(effect - kFirstCustomEffect) < lights_.customNames.size()) {
    effectName = lights_.customNames[static_cast<size_t>(effect - kFirstCustomEffect)];
  }
  Page().SetToolTip("logo", "Logo",
                    Page().Translate("Light_Set") + "\n" + Page().Translate("Overall_Light_Set") + effectName);
}

// ---------------------------------------------------------------- writing

int CBrenvikMouseDevice::WriteSettings(int bank, int activeBank, int, int, int) {
  // Built from record_ and not from the members, so callers store into record_ first. With the
  // link closed nothing is sent, yet 1 is returned.
  const SettingsBank image = BuildSettingsBank(record_.GetLightInfo(), record_.GetMouseSettings(),
                                               static_cast<uint8_t>(record_.GetActiveDpiStage()),
                                               record_.GetDpiStages(), static_cast<uint8_t>(activeBank));
  if (ConfigLink.IsOpen == 0) return 1;
  // Guarded() is checked before each step; a 0 return means the write stopped part way.
  if (!Guarded()) return 0;
  Track(ConfigLink.BeginTransfer());
  if (!Guarded()) return 0;
  Track(ConfigLink.WriteMemory(image, static_cast<uint32_t>(bank) * kSettingsBankStride));
  if (!Guarded()) return 0;
  Track(ConfigLink.EndTransfer(1));
  return 1;
}

std::vector<int> CBrenvikMouseDevice::CollectMacroNumbers() {
  // This is the numbering BuildKeyTable gives, widened to int for PlanMacroDownload.
  const std::vector<uint8_t> numbers = tr40::CollectMacroNumbers(keys_, slotMap_, MacroCount());
  return std::vector<int>(numbers.begin(), numbers.end());
}

// keys arrives by value, so BuildKeyTable rewrites this copy and keys_ keeps the list numbers.
int CBrenvikMouseDevice::WriteKeyTable(int bank, std::vector<KeyAssignment> keys) {
  if (ConfigLink.IsOpen == 0) return 0;
  if (ConfigLink.OnReceiver() && !ConfigLink.Hid2_4GDeviceIsLink()) return 0;
  DeviceHeader header;
  // The header is read again so the slot count matches the mouse now.
  if (Track(ConfigLink.ReadDeviceHeader(header.bytes)) != result::kSuccess) return 0;
  header_ = header;
  const uint8_t slots = header_.SlotCount();
  const std::vector<uint8_t> table = BuildKeyTable(keyTable_, slots, keys, slotMap_, MacroCount());
  if (!Guarded()) return 0;
  Track(ConfigLink.BeginTransfer());
  // The block size must equal the table's size, slots × 3 bytes.
  if (!ConfigLink.SetBlockSize(slots * static_cast<int>(kKeySlotBytes))) return 0;
  const ResultCode written = Track(ConfigLink.WriteConfigBlock(table, bank));
  if (!Guarded()) return 0;
  Track(ConfigLink.EndTransfer(1));
  // A refused table is what the caller must hear about, not the closing frame.
  if (written != result::kSuccess) return Track(written), 0;
  return 1;
}

// keys_ is passed as a copy.
int CBrenvikMouseDevice::WriteKeys(int bank) { return WriteKeyTable(bank, keys_); }

int CBrenvikMouseDevice::WriteMacros(const std::vector<int>& numbers) {
  // Cleared first so a problem from an earlier download is not reported again.
  macroProblem_ = MacroProblem{};
  if (ConfigLink.IsOpen != 0) {
    if (!Guarded()) return 0;
    DeviceHeader header;
    // A failed read, or a closed link, keeps the earlier header_ and its macro capacity.
    if (Track(ConfigLink.ReadDeviceHeader(header.bytes)) == result::kSuccess) header_ = header;
  }
  const std::optional<MacroImagePlan> planned =
      PlanMacroDownload(UserDataFolder(), numbers, header_.MacroCapacity(), kMaxMacroEvents, macroProblem_);
  // Results: 0 for no plan or success, the plan's count when the image does not fit, and -1 when a
  // guard stops the write or the device refuses it.
  if (!planned) return 0;
  const MacroImagePlan& plan = *planned;
  if (!plan.Fits()) return static_cast<int>(plan.count);

  if (!Guarded()) return -1;
  Track(ConfigLink.BeginTransfer());
  if (!Guarded()) return -1;
  const ResultCode written = Track(ConfigLink.WriteMacroData(plan.image));
  if (!Guarded()) return -1;
  Track(ConfigLink.EndTransfer(1));
  // Macros the device refused must not be named by the keys sent after them.
  if (written != result::kSuccess) return Track(written), -1;
  return 0;
}

int CBrenvikMouseDevice::WriteRecoilPatterns() {
  if (ConfigLink.IsOpen == 0 || !Guarded()) return 0;
  const std::filesystem::path folder = UserDataFolder();
  std::vector<ImageEntry> patterns;
  for (int i = 0; i < kRecoilPatterns; ++i) {
    MacroFile pattern;  // a missing file is a pattern without shots
    pattern.Load(folder / ("ShootData_" + std::to_string(i) + ".Shoot"));
    ImageEntry entry;
    for (const MacroEvent& event : pattern.events) entry.push_back(MacroStep::FromEvent(event).bytes);
    // Missing files still push an entry, so the image always has kRecoilPatterns offsets.
    patterns.push_back(std::move(entry));
  }
  const std::vector<uint8_t> image = BuildImage(patterns);
  Track(ConfigLink.BeginTransfer());
  if (!Guarded()) return -1;
  const ResultCode written = Track(ConfigLink.WriteShootData(image));
  if (!Guarded()) return -1;
  Track(ConfigLink.EndTransfer(1));
  if (written != result::kSuccess) Track(written);  // the failed write is what the caller must hear about
  // 1 on success and -1 on failure; 0 means nothing was sent.
  return written == result::kSuccess ? 1 : -1;
}

ResultCode CBrenvikMouseDevice::InitialiseHeader() {
  ConfigLink.DryRun = 0;
  // header_ is marked before the write and stays marked if the write fails.
  header_.MarkInitialised();
  (void)ConfigLink.BeginTransfer();
  const ResultCode written = Track(ConfigLink.WriteDeviceHeader(header_.bytes));
  (void)ConfigLink.EndTransfer(1);
  if (written != result::kSuccess) return written;
  // The device-read timer starts only after a successful write.
  Host().StartStripTimer(strip_timer::kDeviceRead, 500);
  return result::kSuccess;
}

// ---------------------------------------------------------------- page events

void CBrenvikMouseDevice::StoreStage(int row, int code) {
  if (row < 0 || row >= kDpiRows) return;
  // stages_ grows so the row exists; the rows added are default stages.
  if (stages_.size() < static_cast<size_t>(row) + 1) stages_.resize(static_cast<size_t>(row) + 1);
  // Stored in the sensor's layout: code 0x1234 on sensor 0x8925 is stored as 0x3434.
  StoreCode(stages_[static_cast<size_t>(row)], header_.Sensor().sensorId, static_cast<uint16_t>(code));
}

void CBrenvikMouseDevice::SaveStagesAndSend() {
  // Stored in record_ before the save and before WriteSettings builds the bank from it.
  record_.SetDpiStages(stages_);
  SaveProfile();
  WriteSettings(0, 0);
}

void CBrenvikMouseDevice::SaveSettingsAndSend() {
  record_.SetMouseSettings(settings_);
  SaveProfile();
  WriteSettings(0, 0);
}

// The operating-system settings live in the profile only; the mouse never gets them.
void CBrenvikMouseDevice::StoreSystemSetting(MouseSettings::Word word, int value) {
  // Saved to the profile only; no settings bank is sent.
  settings_[word] = static_cast<uint16_t>(value);
  record_.SetMouseSettings(settings_);
  SaveProfile();
}

void CBrenvikMouseDevice::SetSettingAndSend(MouseSettings::Word word, int value) {
  settings_[word] = static_cast<uint16_t>(value);
  SaveSettingsAndSend();
}

void CBrenvikMouseDevice::OnDpiSliderMoving(int row, int value) {
  // Only shown here; the code is stored once the slider is released.
  controls_.ShowDpiCode(row, value, header_.Sensor(), record_.GetActiveDpiStage());
}

void CBrenvikMouseDevice::OnDpiSliderChanged(int row, int value) {
  OnDpiSliderMoving(row, value);
  // The code is read back from the control after ShowDpiCode, not taken from value.
  StoreStage(row, controls_.GetDpiCode(row));
  SaveStagesAndSend();
}

void CBrenvikMouseDevice::OnDpiEditDone(int row) {
  const SensorInfo sensor = header_.Sensor();
  // The typed DPI is parsed into a code for this sensor before it is shown and stored.
  controls_.ShowDpiCode(row, controls_.ParseDpiEdit(row, sensor), sensor, record_.GetActiveDpiStage());
  StoreStage(row, controls_.GetDpiCode(row));
  SaveStagesAndSend();
}

void CBrenvikMouseDevice::OnDpiSelect(int row) {
  // The active stage is set first, because ShowDpiCode and WriteSettings both read it.
  record_.SetActiveDpiStage(row);
  controls_.SelectDpiStage(row);
  const SensorInfo sensor = header_.Sensor();
  // Every row is redrawn against the new current row and stored again.
  for (int k = 0; k < kDpiRows; ++k) {
    const int code = controls_.GetDpiCode(k);
    controls_.ShowDpiCode(k, code, sensor, row);
    StoreStage(k, code);
  }
  SaveStagesAndSend();
}

void CBrenvikMouseDevice::OnDpiEnable(int row) {
  if (row < 0 || row >= kDpiRows) return;
  // The check's state is read and then applied back to the row.
  const bool on = controls_.IsDpiStageEnabled(row);
  controls_.SetDpiStageEnabled(row, on);
  if (stages_.size() < static_cast<size_t>(row) + 1) stages_.resize(static_cast<size_t>(row) + 1);
  stages_[static_cast<size_t>(row)].enabled = on ? 1 : 0;
  SaveStagesAndSend();
}

void CBrenvikMouseDevice::OnDpiColour(int row, uint32_t rgb) {
  if (row < 0 || row >= kDpiRows) return;
  if (stages_.size() < static_cast<size_t>(row) + 1) stages_.resize(static_cast<size_t>(row) + 1);
  DpiStage& stage = stages_[static_cast<size_t>(row)];
  // rgb is 0xRRGGBB: 0x102030 gives red 0x10, green 0x20, blue 0x30.
  stage.red = static_cast<uint8_t>(rgb >> 16);
  stage.green = static_cast<uint8_t>(rgb >> 8);
  stage.blue = static_cast<uint8_t>(rgb);
  controls_.SetDpiColour(row, Opaque(stage.red, stage.green, stage.blue));
  SaveStagesAndSend();
}

void CBrenvikMouseDevice::OnPollingRate(int index) {
  controls_.SelectPollingRate(index);
  SetSettingAndSend(MouseSettings::kPollingRate, index);
}

void CBrenvikMouseDevice::OnLiftOff(int value) {
  controls_.SelectLiftOff(value);
  SetSettingAndSend(MouseSettings::kSilentAltitude, value);
}

void CBrenvikMouseDevice::OnAngleSnapping(int value) {
  controls_.SelectAngleSnapping(value);
  SetSettingAndSend(MouseSettings::kLinearCalibration, value);
}

void CBrenvikMouseDevice::OnRipple(int value) {
  controls_.SelectRipple(value);
  SetSettingAndSend(MouseSettings::kRipple, value);
}

void CBrenvikMouseDevice::OnDebounce(int index) { SetSettingAndSend(MouseSettings::kKeyDebounceTime, index); }

void CBrenvikMouseDevice::OnSleep(int which) {
  if (which < 0 || which > 3) return;
  SetSettingAndSend(static_cast<MouseSettings::Word>(MouseSettings::kBleSleep1 + which), controls_.GetSleep(which));
  // Only sleep words 2 and 3 are reported to the host.
  if (which >= 2) Host().SleepTimesChanged();
}

void CBrenvikMouseDevice::OnLogoLedMode(int index) { SetSettingAndSend(MouseSettings::kLogoLedMode, index); }

void CBrenvikMouseDevice::OnPointerSpeed() {
  StoreSystemSetting(MouseSettings::kMouseSpeed, controls_.GetPointerSpeed());
}

void CBrenvikMouseDevice::OnPointerPrecision() {
  StoreSystemSetting(MouseSettings::kPointerPrecision, controls_.GetPointerPrecision() ? 1 : 0);
}

void CBrenvikMouseDevice::OnScrollSpeed() {
  // Choosing a line count leaves the page-per-notch setting.
  controls_.SetScroll(false, controls_.GetScrollLines());
  // Set directly; StoreSystemSetting saves it along with the line count.
  settings_[MouseSettings::kScrollPage] = 0;
  StoreSystemSetting(MouseSettings::kWheelScrollLines, controls_.GetScrollLines());
}

void CBrenvikMouseDevice::OnScrollPage() {
  StoreSystemSetting(MouseSettings::kScrollPage, controls_.GetScrollPage() ? 1 : 0);
}

void CBrenvikMouseDevice::OnDoubleClick() {
  StoreSystemSetting(MouseSettings::kDoubleClickTime, controls_.GetDoubleClick());
}

// ---------------------------------------------------------------- notifications

void CBrenvikMouseDevice::HandleNotification(int type, uint16_t code) {
  if (code == kNotifyReread) {
    DebugLine("接收到自动添加设备的同步信息要求");
    // The resync timer is started from the UI thread.
    WorkForUi.Post([this] { Host().StartStripTimer(strip_timer::kResync, 50); });
    return;
  }
  if (code == kKeyPressNotification) {
    // Key presses reach the preview only when the notification comes with the cable kind.
    if (type == static_cast<int>(DeviceKind::MouseCable)) preview_->KeyPressed();
    return;
  }
  const uint8_t high = static_cast<uint8_t>(code >> 8);
  // The low nibble is the bank and, with 0x11, bits 4 to 7 are the DPI stage: 0x1123 selects bank
  // 3 and stage 2.
  if (code > kNotifyReread && (high == 0x10 || high == 0x11)) {
    // The mouse switched its bank (and, with 0x11, its DPI stage) itself.
    WorkForUi.Post([this, code, high] {
      // Checked again on the UI thread, since the link may have closed after the post.
      if (ConfigLink.IsOpen == 0) return;
      mirror_.activeBank = static_cast<uint8_t>(code & 0x0F);
      if (high == 0x11) {
        // bank_[12] holds the current DPI stage, which record_ then takes.
        bank_[12] = static_cast<uint8_t>(code >> 4 & 0x0F);
        record_.SetActiveDpiStage(bank_[12]);
      }
      RefreshPage();
    });
  }
}

}  // namespace tr40
