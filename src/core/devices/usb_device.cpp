#include "core/devices/usb_device.h"

#include <algorithm>
#include <system_error>

#include "core/app/folders.h"
#include "core/link/device_kind.h"

namespace tr40 {

CBrenvikUSBDevice::CBrenvikUSBDevice(HidBackend* backend)
    : ConfigLink(backend), NotifyLink(backend), host_(&nullHost_), page_(&nullPage_) {}

CBrenvikUSBDevice::~CBrenvikUSBDevice() = default;

void CBrenvikUSBDevice::InitPage() {}
int CBrenvikUSBDevice::ApplyProfileState() { return 0; }
void CBrenvikUSBDevice::ReadAll() {}
void CBrenvikUSBDevice::Resync() {}
void CBrenvikUSBDevice::ReadBattery() {}
bool CBrenvikUSBDevice::IsLinked() { return true; }
int CBrenvikUSBDevice::GetSleepMinutes() { return 1; }
int CBrenvikUSBDevice::LoadProfile() { return 0; }
void CBrenvikUSBDevice::RefreshPage() {}
bool CBrenvikUSBDevice::PurgeMissingMacros() { return false; }
void CBrenvikUSBDevice::ReloadProfile() {}
std::vector<int> CBrenvikUSBDevice::CollectMacroNumbers() { return {}; }
int CBrenvikUSBDevice::WriteKeyTable(int, std::vector<KeyAssignment>) { return 0; }
int CBrenvikUSBDevice::WriteKeys(int) { return 0; }
int CBrenvikUSBDevice::WriteMacros(const std::vector<int>&) { return 0; }
int CBrenvikUSBDevice::WriteSettings(int, int, int, int, int) { return 0; }
void CBrenvikUSBDevice::LoadLightAndMacroLists() {}
void CBrenvikUSBDevice::AssignKeyMap(const std::map<int, int>& map) { KeyMap3 = map; }

void CBrenvikUSBDevice::ShowFunctionPanel(int kind) {
  FunctionPanelKind = kind;
  constexpr std::string_view kFunctionTabs = "device_function_switch";
  constexpr std::string_view kKeyFunctionTabs = "device_key_function_switch";
  PageView& page = Page();
  if (!page.HasControl(kFunctionTabs) || !page.HasControl(kKeyFunctionTabs)) return;
  auto select = [&](int f, int k) {
    if (f >= 0) page.SelectTab(kFunctionTabs, f);
    if (k >= 0) page.SelectTab(kKeyFunctionTabs, k);
  };
  constexpr int kUnchanged = -1;
  switch (kind) {
    case 2:
    case 6: select(0, 1); break;
    case 3:
    case 8: select(1, kUnchanged); break;
    case 4:
      if (Kind == 1 || Kind == 2) {
        select(3, kUnchanged);
      } else {
        select(0, 2);
      }
      break;
    case 5: select(2, kUnchanged); break;
    case 7: select(0, 2); break;
    case 9: select(4, kUnchanged); break;
    default: select(0, 0); break;
  }
}

void CBrenvikUSBDevice::SetLightState(const LightInfo& light) {
  std::lock_guard guard(previewStateLock_);
  light_ = light;
}

LightInfo CBrenvikUSBDevice::LightState() const {
  std::lock_guard guard(previewStateLock_);
  return light_;
}

void CBrenvikUSBDevice::SetPickerColor(uint32_t red, uint32_t green, uint32_t blue) {
  PickerColor = {red, green, blue};
  Page().SetColor("color_picker", 0xFF000000u | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF));
}

std::array<uint32_t, 3> CBrenvikUSBDevice::GetPickerColor() {
  if (Page().HasControl("color_picker")) {
    const uint32_t argb = Page().GetColor("color_picker");
    PickerColor = {argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF};
  }
  return PickerColor;
}

void CBrenvikUSBDevice::SetIdentity(const InterfaceSlot& slot) {
  Identity = slot;
  Kind = slot.Kind;
  SubKind = slot.SubKind;
}

InterfaceSlot CBrenvikUSBDevice::GetIdentity() const { return Identity; }

void CBrenvikUSBDevice::SetLightControl(bool on) {
  LightControlOn = on ? 1 : 0;
  if (on && Kind == static_cast<int32_t>(DeviceKind::KeyboardCable)) (void)ConfigLink.EnterLightControl();
}

void CBrenvikUSBDevice::SetBatteryReadPaused(int paused) {
  if (HasBattery == 1) BatteryReadPaused = paused;
}

void CBrenvikUSBDevice::SetLedCount(int count) {
  std::lock_guard guard(previewStateLock_);
  LedCount = std::max(count, 0);
  ledColors_.assign(static_cast<size_t>(LedCount), std::array<uint8_t, 4>{});
}

void CBrenvikUSBDevice::SetLedPreviewColor(int index, std::array<uint8_t, 4> color) {
  std::lock_guard guard(previewStateLock_);
  if (index >= 0 && static_cast<size_t>(index) < ledColors_.size()) ledColors_[static_cast<size_t>(index)] = color;
}

std::array<uint8_t, 4> CBrenvikUSBDevice::GetLedPreviewColor(int index) const {
  std::lock_guard guard(previewStateLock_);
  if (index < 0 || static_cast<size_t>(index) >= ledColors_.size()) return {};
  return ledColors_[static_cast<size_t>(index)];
}

void CBrenvikUSBDevice::PaintPreview() {
  if (LightControlOn == 0) return;
  std::vector<std::array<uint8_t, 4>> colors;
  {
    std::lock_guard guard(previewStateLock_);
    colors = ledColors_;
  }
  Page().PaintLeds(colors);
}

std::filesystem::path CBrenvikUSBDevice::DefaultDataFolder() { return tr40::DefaultDataFolder(); }

std::filesystem::path CBrenvikUSBDevice::UserDataFolder() const {
  const std::filesystem::path folder = tr40::UserDataFolder() / DataName;
  std::error_code ignored;  // a folder that cannot be made shows up as failing reads and writes
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

std::filesystem::path CBrenvikUSBDevice::DefaultProfilePath() const {
  return DefaultDataFolder() / (DataName + ".Json");
}

}  // namespace tr40
