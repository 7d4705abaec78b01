#pragma once

#include "core/app/language.h"
#include "core/editors/macro_list.h"
#include "core/devices/usb_device.h"
#include "core/profiles/profile_list.h"

namespace tr40 {

// The downloads the main window drives after profile and editor changes.
// Each shows what it has to say through the message sink and returns the
// result of its last transfer step (1 when everything was sent).

// Tells the user why a macro download did not happen: result -1 (the link
// dropped) or a positive result of WriteMacros (which macro has too many
// steps, or how many events too many). Nothing for 0.
void ReportMacroResult(const CBrenvikUSBDevice& device, int result, MessageSink& messages);

// Switches the device to profile `index` of its list and downloads it:
// settings bank, macros, key table.
int ActivateProfile(CBrenvikUSBDevice& device, int index, MessageSink& messages);

// The reset command: the selected profile back to the default profile, then
// downloaded like an activation.
int ResetProfileCommand(CBrenvikUSBDevice& device, MessageSink& messages);

// "Restore defaults": the default profile into the current one, then the key
// table and the settings bank.
int RestoreDefaults(CBrenvikUSBDevice& device, MessageSink& messages);

// Every profile file of the device's list, for renumbering their keys when a
// macro is deleted.
DeviceProfiles MacroDeletionProfiles(CBrenvikUSBDevice& device);

// After key or macro edits: macros, then (when they fit) the key table and
// the profile file. Returns the WriteMacros result (0 when all was written).
int DeviceWrite(CBrenvikUSBDevice& device, MessageSink& messages);

}  // namespace tr40
