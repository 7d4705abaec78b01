#include "core/devices/pad/mouse_pad_device.h"

#include "core/app/log.h"
#include "core/devices/preview/light_preview_thread.h"
#include "core/devices/preview/pad_preview.h"
#include "core/link/device_kind.h"
#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

constexpr uint16_t kNotifyReread = 0x0401;
constexpr int kResyncDelayMs = 500;
constexpr const char* kPadMacroIndex = "orvix_macro.config";

// The pad's (and headset's) preview counters are shared by every device of the class.
PreviewClassCounters& PadClassCounters() {
  static PreviewClassCounters counters;
  return counters;
}

}  // namespace

CBrenvikMousePadDevice::CBrenvikMousePadDevice(HidBackend* backend)
    : CBrenvikMousePadDevice(backend, std::make_unique<CBasicProfiledata>()) {}

CBrenvikMousePadDevice::CBrenvikMousePadDevice(HidBackend* backend, std::unique_ptr<CBasicProfiledata> record)
    : CBrenvikUSBDevice(backend), ownedRecord_(std::move(record)), record_(*ownedRecord_) {
  Kind = static_cast<int32_t>(DeviceKind::MousePad);
  preview_ = std::make_unique<LightPreviewRunner>(
      std::make_unique<PadPreviewEngine>(PadClassCounters()),
      PreviewHooks(),
      nullptr, "MS灯光线程设定退出");
  preview_->RestartPreview();
  UsePreviewRunner(preview_.get());
  record_.SetDeviceIndex(0);
}

CBrenvikMousePadDevice::~CBrenvikMousePadDevice() {
  preview_->Stop();
  StopAllSync();
}

// ---------------------------------------------------------------- page set-up

void CBrenvikMousePadDevice::InitPage() { BuildPage(); }

void CBrenvikMousePadDevice::BuildPage() {
  PreparePage();
  LoadLightAndMacroLists();
}

void CBrenvikMousePadDevice::LoadLightAndMacroLists() {
  // The pad's macro names come from a list of its own.
  LoadPageLists(lights_, macroNames_, kPadMacroIndex);
}

void CBrenvikMousePadDevice::RefreshPage() {
  LoadLightAndMacroLists();
  Page().ShowLightState(LightState());
}

// ---------------------------------------------------------------- reading

void CBrenvikMousePadDevice::ReadAll() {
  if (ConfigLink.IsOpen != 0) {
    // The header is only kept for tools; a pad that does not answer still
    // shows its profile.
    (void)ConfigLink.BeginTransfer();
    DeviceHeader header;
    if (Track(ConfigLink.ReadDeviceHeader(header.bytes)) == result::kSuccess) header_ = header;
    (void)ConfigLink.EndTransfer(1);
  }
  LoadProfile();
  RefreshPage();
  preview_->Start();
}

int CBrenvikMousePadDevice::ReadSettings() {
  ConfigLink.SameMode = 0;
  mirrorBackup_ = mirror_;
  if (ConfigLink.IsOpen == 0) return mirror_[PadLightMirror::kActiveBank];
  std::array<uint8_t, 1> active{};
  if (Track(ConfigLink.ReadMemory(active, 0)) != result::kSuccess) return mirror_[PadLightMirror::kActiveBank];
  std::array<uint8_t, kPadBankReadSize> bank{};
  std::copy(mirror_.bytes.begin(), mirror_.bytes.end(), bank.begin());
  // Chunks that fail keep the bytes already mirrored.
  bankRead_ = Track(ConfigLink.ReadMemory(bank, active[0] * kPadBankReadStride)) == result::kSuccess;
  mirror_ = ParsePadBank(bank, active[0], lights_.effectCodes);
  // The pad may have changed its effect itself: the preview shows what the
  // pad shows now. The profile keeps its own light until the user edits it.
  if (bankRead_) PreviewMirror();
  return mirror_[PadLightMirror::kActiveBank];
}

void CBrenvikMousePadDevice::PreviewMirror() {
  std::lock_guard list(ListLock);
  std::lock_guard steps(PreviewLock);
  preview_->ApplyProfileLight(mirror_.AsLight(record_.GetLightInfo()), record_.GetLightList(),
                              record_.GetCustomEffect());
}

void CBrenvikMousePadDevice::Resync() {
  const int bank = ReadSettings();
  Host().SendMessage(device_message::kActiveBank, bank, 0);
}

// ---------------------------------------------------------------- profile

int CBrenvikMousePadDevice::LoadProfile() {
  LoadProfileFiles();
  record_.LoadSection(record_.GetProfilePath());
  record_.LoadLightConfig(record_.GetLightConfigPath());
  ApplyProfileState();
  return 1;
}

void CBrenvikMousePadDevice::ReloadProfile() {
  CopyDefaultSectionIntoProfile();
  LoadProfile();
  SaveProfile();
  RefreshPage();
}

int CBrenvikMousePadDevice::ApplyProfileState() {
  ApplyLight();
  return 1;
}

void CBrenvikMousePadDevice::ApplyLight() {
  const LightInfo light = record_.GetLightInfo();
  CBrenvikUSBDevice::SetLightState(light);
  mirror_.TakeLight(light);
  std::lock_guard list(ListLock);
  std::lock_guard steps(PreviewLock);
  preview_->ApplyProfileLight(light, record_.GetLightList(), record_.GetCustomEffect());
}

void CBrenvikMousePadDevice::SetLightState(const LightInfo& light) {
  CBrenvikUSBDevice::SetLightState(light);
  record_.SetLightInfo(light);
}

void CBrenvikMousePadDevice::OnLightChanged(const LightInfo& light) {
  ConfigLink.SameMode = 0;
  SetLightState(light);
  SaveProfile();
  ApplyProfileState();
  WriteSettings(0, 0);
}

// ---------------------------------------------------------------- writing

int CBrenvikMousePadDevice::WriteSettings(int bank, int, int, int, int) {
  if (ConfigLink.IsOpen == 0) return 1;
  // The bank carries bytes only the pad knows; a write before any read would
  // put zeros in their place, so the bank is read first.
  if (!bankRead_) {
    const PadLightMirror wanted = mirror_;
    ReadSettings();
    for (PadLightMirror::Byte b : {PadLightMirror::kEffect, PadLightMirror::kBrightness, PadLightMirror::kSpeed,
                                   PadLightMirror::kMulticolor, PadLightMirror::kRed, PadLightMirror::kGreen,
                                   PadLightMirror::kBlue}) {
      mirror_[b] = wanted[b];
    }
    PreviewMirror();
  }
  const std::array<uint8_t, kPadBankSize> image = BuildPadBank(mirror_, lights_.effectCodes);
  Track(ConfigLink.BeginTransfer());
  Track(ConfigLink.WriteMemory(image, static_cast<uint32_t>(bank) * kPadBankWriteStride));
  (void)ConfigLink.EndTransfer(1);
  return 1;
}

// ---------------------------------------------------------------- notifications

void CBrenvikMousePadDevice::HandleNotification(int, uint16_t code) {
  if (code != kNotifyReread) return;
  DebugLine("接收到自动添加设备的同步信息要求");
  WorkForUi.Post([this] { Host().StartStripTimer(strip_timer::kResync, kResyncDelayMs); });
}

}  // namespace tr40
