/*
 * Carries out the profile panel commands for the main window's selected device. Handle maps a
 * button name to a member through a fixed table. Each command takes the selected device and page
 * as a Target and asks for a confirmation or a file through a dialog. It then checks StillSelected
 * before changing the device's profile list, because the dialog ran the event loop. Afterwards it
 * redraws the page's profile panel, and refusals and failures go through the window's message
 * sink.
 */
#include "ui/shell/profile_commands.h"

#include "core/app/language.h"
#include "core/devices/download_sequences.h"
#include "core/devices/usb_device.h"
#include "core/profiles/profile_name.h"
#include "ui/devices/device_page.h"
#include "ui/shell/audio_lighting.h"
#include "ui/shell/file_dialogs.h"
#include "ui/shell/main_window.h"

namespace tr40::ui {
namespace {

// The filter shown in the open and save file dialogs for import and export.
const QString kProfileFilter = QStringLiteral("Profile Files(*.json)");

}  // namespace

ProfileCommands::Target ProfileCommands::Selected() const {
  return Target{window_.SelectedDevice(), window_.SelectedPage()};
}

// A dialog runs the event loop: the device may have gone or another may be
// selected when it returns.
bool ProfileCommands::StillSelected(const Target& target) const {
  // A Target without a device never counts as still selected.
  return target.device != nullptr && window_.SelectedDevice() == target.device && window_.SelectedPage() == target.page;
}

bool ProfileCommands::Handle(const QString& name) {
  // Built once; names are compared exactly, and the first match runs.
  static const std::pair<const char*, void (ProfileCommands::*)()> kCommands[] = {
      {"device_add_btn", &ProfileCommands::Add},
      {"device_copy_btn", &ProfileCommands::Copy},
      {"device_sub_btn", &ProfileCommands::Delete},
      {"device_profile_edit_save_btn", &ProfileCommands::Rename},
      {"device_import_btn", &ProfileCommands::Import},
      {"device_export_btn", &ProfileCommands::Export},
      {"device_reset_btn", &ProfileCommands::Reset},
      {"default_btn", &ProfileCommands::RestoreDefaults},
      {"profile_fun_spread_btn", &ProfileCommands::ToggleMenu},
  };
  for (const auto& [button, command] : kCommands) {
    if (name == QLatin1String(button)) {
      (this->*command)();
      return true;
    }
  }
  return false;
}

void ProfileCommands::Add() {
  const Target target = Selected();
  // Short-circuits: no confirmation is asked without a device, and a declined box or a changed
  // selection ends the command with no change.
  if (target.device == nullptr || !window_.Messages().Confirm("message_text_28") || !StillSelected(target)) return;
  // A full list is reported, but the panel is redrawn either way.
  if (target.device->Profiles().AddProfile() == ProfileList::kListFull) window_.Messages().Show("message_text_32");
  target.page->Profiles().Show(target.device->Profiles());
}

void ProfileCommands::Copy() {
  const Target target = Selected();
  if (target.device == nullptr || !window_.Messages().Confirm("message_text_27") || !StillSelected(target)) return;
  if (target.device->Profiles().CopyProfile() == ProfileList::kListFull) window_.Messages().Show("message_text_32");
  target.page->Profiles().Show(target.device->Profiles());
}

void ProfileCommands::Delete() {
  const Target target = Selected();
  if (target.device == nullptr || !window_.Messages().Confirm("message_text_30") || !StillSelected(target)) return;
  (void)target.device->Profiles().DeleteProfile();
  target.page->Profiles().Show(target.device->Profiles());
}

void ProfileCommands::Rename() {
  const Target target = Selected();
  // Rename asks for no confirmation; the new name comes from the panel's name field.
  if (target.device == nullptr) return;
  ProfilePanelView& panel = target.page->Profiles();
  const std::string name = panel.NameText().toStdString();
  // A refusal is a message key; the field is then refilled from the list so the rejected text does
  // not stay.
  if (const auto refusal = ValidateProfileName(name)) {
    window_.Messages().Show(*refusal);
    return panel.RestoreNameText(target.device->Profiles());
  }
  const int result = target.device->Profiles().RenameProfile(name);
  // Other results show no message, and the panel is redrawn with whatever name the list now holds.
  if (result == ProfileList::kNameInUse) window_.Messages().Show("message_text_5");
  if (result == ProfileList::kNameBlank) window_.Messages().Show("message_text_25");
  panel.Show(target.device->Profiles());
}

void ProfileCommands::Import() {
  const Target target = Selected();
  // Import needs a selected profile (index 0 or more) to work on.
  if (target.device == nullptr || target.device->Profiles().GetSelectedIndex() < 0) return;
  const QString path = ChooseFileToOpen(&window_, kProfileFilter);
  // An empty path means the file dialog was cancelled.
  if (path.isEmpty() || !StillSelected(target)) return;
  const ProfileImportCheck check = CheckProfileImport(path.toStdString());
  if (check.refusal != ImportRefusal::kNone) {
    // A file that is no profile is passed over in silence.
    if (check.messageKey) window_.Messages().Show(*check.messageKey);
    return;
  }
  // A profile of another kind of device would reprogram this one.
  const CBasicProfiledata& record = target.device->Record();
  // Checked against this device's default path and device index; any refusal stops the import with
  // one message.
  if (CheckProfileDevice(path.toStdString(), record.GetDefaultPath(), record.GetDeviceIndex()) !=
      ImportRefusal::kNone) {
    window_.Messages().Show("message_profile_other_device");
    return;
  }
  if (target.device->Profiles().ImportProfile(path.toStdString(), check.name) == ProfileList::kListFull) {
    window_.Messages().Show("message_text_32");
  }
  target.page->Profiles().Show(target.device->Profiles());
}

void ProfileCommands::Export() {
  const Target target = Selected();
  if (target.device == nullptr || target.device->Profiles().GetSelectedIndex() < 0) return;
  const QString path = ChooseFileToSave(&window_, kProfileFilter);
  if (path.isEmpty() || !StillSelected(target)) return;
  // Any nonzero result from ExportProfile is reported as a failure.
  if (target.device->Profiles().ExportProfile(path.toStdString()) != 0) window_.Messages().Show("message_export_failed");
}

void ProfileCommands::Reset() {
  const Target target = Selected();
  if (target.device == nullptr || !window_.Messages().Confirm("message_text_22") || !StillSelected(target)) return;
  (void)ResetProfileCommand(*target.device, window_.Messages());
  // The music colours go back to the shipped ones with the profile.
  window_.Audio().ResetAudioLight();
  target.page->Profiles().Show(target.device->Profiles());
  // Runs after the reset and the panel redraw, on the same device.
  window_.RestartKeepAlive(*target.device);
  // The key editor holds no edit now: Save, Cancel and Write wait for one.
  window_.SetPageEnabled(false, true);
}

void ProfileCommands::RestoreDefaults() {
  const Target target = Selected();
  if (target.device == nullptr || !window_.Messages().Confirm("message_text_22") || !StillSelected(target)) return;
  (void)tr40::RestoreDefaults(*target.device, window_.Messages());
}

void ProfileCommands::ToggleMenu() {
  // Needs only a selected page, not a device.
  DevicePage* page = window_.SelectedPage();
  if (page == nullptr) return;
  page->Profiles().SetMenuVisible(!page->Profiles().IsMenuVisible());
}

}  // namespace tr40::ui
