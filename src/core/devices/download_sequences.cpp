#include "core/devices/download_sequences.h"

#include "core/devices/usb_device.h"

namespace tr40 {
namespace {

constexpr int kLinkLost = -1;

// The key editor's panel closes after a profile download.
void CloseKeyEditor(CBrenvikUSBDevice& device) { device.Page().SetVisible("keyset_layout", false); }

int SendMacrosAndKeys(CBrenvikUSBDevice& device, MessageSink& messages) {
  const int macros = device.WriteMacros(device.CollectMacroNumbers());
  ReportMacroResult(device, macros, messages);
  return macros;
}

}  // namespace

void ReportMacroResult(const CBrenvikUSBDevice& device, int result, MessageSink& messages) {
  if (result == 0) return;
  if (result == kLinkLost) {
    messages.Show("message_text_7");
    return;
  }
  const MacroProblem problem = device.LastMacroProblem();
  const LanguageTable& texts = LanguageTable::English();
  if (problem.status == MacroImagePlan::Status::kTooManyEvents) {
    // Name the macro, so the user knows which one to shorten.
    messages.ShowText(texts.Format("message_text_macro_steps", static_cast<long>(problem.count)) + " " +
                      problem.name);
    return;
  }
  // The image is larger than the device's macro memory: say by how many events.
  messages.ShowText(texts.Format("message_text_16", result));
}

int ActivateProfile(CBrenvikUSBDevice& device, int index, MessageSink& messages) {
  ProfileList& profiles = device.Profiles();
  profiles.SelectProfile(index);
  device.ProfileId = profiles.GetCurrentProfileId();
  device.LoadProfile();
  device.PurgeMissingMacros();
  device.RefreshPage();
  device.WriteSettings(0, 0, 1);
  SendMacrosAndKeys(device, messages);
  CloseKeyEditor(device);
  device.WriteKeys(0);
  return device.LastResult();
}

int ResetProfileCommand(CBrenvikUSBDevice& device, MessageSink& messages) {
  device.Profiles().ResetProfile();
  device.LoadProfile();
  device.RefreshPage();
  device.WriteSettings(0, 0, 1);
  // The key editor starts again from its first entries and its fire defaults.
  device.Page().SetText("keyset_mousefire_interval_edit", "50");
  device.Page().SetText("keyset_mousefire_num_edit", "2");
  SendMacrosAndKeys(device, messages);
  device.WriteKeys(0);
  CloseKeyEditor(device);
  device.Host().StartStripTimer(strip_timer::kKeepAlive, 50);
  return device.LastResult();
}

int RestoreDefaults(CBrenvikUSBDevice& device, MessageSink&) {
  device.ReloadProfile();
  device.WriteKeys(0);
  device.WriteSettings(0, 0, 1);
  return device.LastResult();
}

int DeviceWrite(CBrenvikUSBDevice& device, MessageSink& messages) {
  const int macros = SendMacrosAndKeys(device, messages);
  // Keys that name macros the device did not get must not go out either.
  if (macros == 0 || macros == kLinkLost) {
    device.WriteKeys(0);
    device.SaveProfile();
  }
  return macros;
}

}  // namespace tr40

namespace tr40 {

DeviceProfiles MacroDeletionProfiles(CBrenvikUSBDevice& device) {
  DeviceProfiles profiles;
  for (const ProfileEntry& entry : device.Profiles().Entries()) {
    profiles.files.push_back(device.Profiles().ProfilePath(entry.id));
  }
  profiles.defaultProfile = device.Record().GetDefaultPath();
  profiles.deviceIndex = device.Record().GetDeviceIndex();
  return profiles;
}

}  // namespace tr40
