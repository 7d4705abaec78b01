#include "core/devices/download_sequences.h"

#include "core/devices/mouse/mouse_device.h"

namespace tr40 {
namespace {

constexpr int kLinkLost = -1;

// The key editor's panel closes after a profile download.
void CloseKeyEditor(CBrenvikMouseDevice& mouse) { mouse.Page().SetVisible("keyset_layout", false); }

int SendMacrosAndKeys(CBrenvikMouseDevice& mouse, MessageSink& messages) {
  const int macros = mouse.WriteMacros(mouse.CollectMacroNumbers());
  ReportMacroResult(mouse, macros, messages);
  return macros;
}

}  // namespace

void ReportMacroResult(const CBrenvikMouseDevice& mouse, int result, MessageSink& messages) {
  if (result == 0) return;
  if (result == kLinkLost) {
    messages.Show("message_text_7");
    return;
  }
  const CBrenvikMouseDevice::MacroProblem& problem = mouse.LastMacroProblem();
  const LanguageTable& texts = LanguageTable::English();
  if (problem.status == MacroImagePlan::Status::kTooManyEvents) {
    // Name the macro, so the user knows which one to shorten.
    messages.ShowText(texts.Format("message_text_macro_steps", static_cast<long>(problem.count)) + " " +
                      problem.name);
    return;
  }
  // The image is larger than the mouse's macro memory: say by how many events.
  messages.ShowText(texts.Format("message_text_16", result));
}

int ActivateProfile(CBrenvikMouseDevice& mouse, int index, MessageSink& messages) {
  ProfileList& profiles = mouse.Profiles();
  profiles.SelectProfile(index);
  mouse.ProfileId = profiles.GetCurrentProfileId();
  mouse.LoadProfile();
  mouse.PurgeMissingMacros();
  mouse.RefreshPage();
  mouse.WriteSettings(0, 0, 1);
  SendMacrosAndKeys(mouse, messages);
  CloseKeyEditor(mouse);
  mouse.WriteKeys(0);
  return mouse.LastResult();
}

int ResetProfileCommand(CBrenvikMouseDevice& mouse, MessageSink& messages) {
  mouse.Profiles().ResetProfile();
  mouse.LoadProfile();
  mouse.RefreshPage();
  mouse.WriteSettings(0, 0, 1);
  // The key editor starts again from its first entries and its fire defaults.
  mouse.Page().SetText("keyset_mousefire_interval_edit", "50");
  mouse.Page().SetText("keyset_mousefire_num_edit", "2");
  SendMacrosAndKeys(mouse, messages);
  mouse.WriteKeys(0);
  CloseKeyEditor(mouse);
  mouse.Host().StartStripTimer(strip_timer::kKeepAlive, 50);
  return mouse.LastResult();
}

int RestoreDefaults(CBrenvikMouseDevice& mouse, MessageSink&) {
  mouse.ReloadProfile();
  mouse.WriteKeys(0);
  mouse.WriteSettings(0, 0, 1);
  return mouse.LastResult();
}

int DeviceWrite(CBrenvikMouseDevice& mouse, MessageSink& messages) {
  const int macros = SendMacrosAndKeys(mouse, messages);
  // Keys that name macros the mouse did not get must not go out either.
  if (macros == 0 || macros == kLinkLost) {
    mouse.WriteKeys(0);
    mouse.SaveProfile();
  }
  return macros;
}

}  // namespace tr40

namespace tr40 {

DeviceProfiles MacroDeletionProfiles(CBrenvikMouseDevice& mouse) {
  DeviceProfiles profiles;
  for (const ProfileEntry& entry : mouse.Profiles().Entries()) {
    profiles.files.push_back(mouse.Profiles().ProfilePath(entry.id));
  }
  profiles.defaultProfile = mouse.Record().GetDefaultPath();
  profiles.deviceIndex = mouse.Record().GetDeviceIndex();
  return profiles;
}

}  // namespace tr40
