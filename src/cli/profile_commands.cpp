// tr40ctl profile: the profile panel's commands with the window's name
// checks, confirmations (taken as OK) and refusals.
#include <optional>
#include <ostream>

#include "cli/cli_messages.h"
#include "cli/commands.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/parse_number.h"
#include "core/devices/download_sequences.h"
#include "core/profiles/profile_name.h"

namespace tr40::cli {
namespace {

// Printed alone for a wrong argument count, and appended to the message for an unknown action.
constexpr const char* kUsage =
    "usage: profile DEV list|add|copy|delete|rename NAME|select INDEX|import FILE|export FILE|reset";

// The window shows its refusals as language texts; the tool says the same.
int Refuse(const Context& context, std::string_view key) {
  // A refusal always exits with the usage status, not a device error. The key is looked up in the
  // English language table.
  return context.Fail(kExitUsage, LanguageTable::English().Text(key));
}

// The window says nothing about a file that is no profile; a script needs
// to know why nothing happened.
int RefuseImport(const Context& context, const std::string& file, const ProfileImportCheck& check) {
  // The first three refusals get a message naming the file. The name and device refusals fall
  // through to the language text the check chose, or message_text_35 when it chose none.
  switch (check.refusal) {
    case ImportRefusal::kUnreadable:
      return context.Fail(kExitUsage, "cannot read " + file);
    case ImportRefusal::kTooLarge:
      return context.Fail(kExitUsage, file + " is larger than 1 MiB, too large for a profile file");
    case ImportRefusal::kNotAProfile:
      return context.Fail(kExitUsage, file + " is not a profile file (JSON with \"profilename\" and \"profileUUID\")");
    case ImportRefusal::kNameTooLong:
    case ImportRefusal::kBadName:
    case ImportRefusal::kOtherDevice:
    case ImportRefusal::kNone:
      break;
  }
  return Refuse(context, check.messageKey.value_or("message_text_35"));
}

void PrintNames(const Context& context, const ProfileList& profiles) {
  const std::vector<ProfileEntry>& entries = profiles.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    // The selected row is marked with "* " so it lines up with the two spaces of the other rows.
    const bool selected = static_cast<int>(i) == profiles.GetSelectedIndex();
    context.out << (selected ? "* " : "  ") << i << ' ' << entries[i].name << '\n';
  }
}

}  // namespace

int ProfileCommand(const Context& context) {
  const auto& args = context.options.args;
  if (args.size() < 2) return context.Fail(kExitUsage, kUsage);
  const std::string& action = args[1];
  // rename, select, import and export take exactly one operand, making three arguments with DEV
  // and the action. The others take none, so "profile mouse list extra" is a usage error.
  const bool takesOperand = action == "rename" || action == "select" || action == "import" || action == "export";
  const bool known = takesOperand || action == "list" || action == "add" || action == "copy" || action == "delete" ||
                     action == "reset";
  if (!known) return context.Fail(kExitUsage, "unknown profile command " + action + " (" + kUsage + ")");
  if (args.size() != (takesOperand ? 3u : 2u)) return context.Fail(kExitUsage, kUsage);
  const std::string operand = takesOperand ? args[2] : std::string();

  // What can be checked without the device is checked before it is opened,
  // so a refused command changes nothing at all.
  std::optional<int> index;
  // Kept from the pre-check because the import below needs the name the check read from the file.
  ProfileImportCheck importCheck;
  if (action == "rename") {
    // A name refused here leaves the device unopened. A name already in use can only be found
    // through the list, after opening.
    if (const std::optional<std::string_view> key = ValidateProfileName(operand)) return Refuse(context, *key);
  } else if (action == "select") {
    index = ParseIndex(operand);
    if (!index) return context.Fail(kExitUsage, "bad profile index '" + operand + "' (0 or more)");
  } else if (action == "import") {
    importCheck = CheckProfileImport(operand);
    if (importCheck.refusal != ImportRefusal::kNone) return RefuseImport(context, operand, importCheck);
  } else if (action == "export" && operand.empty()) {
    return context.Fail(kExitUsage, kUsage);
  }

  DeviceSession session;
  // Open returns nonzero on failure, and that status is passed straight through.
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikUSBDevice& device = session.Device();
  ProfileList& profiles = device.Profiles();
  CliMessages messages(context.err);
  // The phrase Finish uses for this run. Each action below that reads or sends replaces it with
  // its own.
  std::string what = "changing the profiles of";

  if (action == "list") {
    what = "reading the profiles of";
  } else if (action == "add" || action == "copy") {
    const int result = action == "add" ? profiles.AddProfile() : profiles.CopyProfile();
    // add and copy share the full-list refusal; any other result is taken as done.
    if (result == ProfileList::kListFull) return Refuse(context, "message_text_32");
  } else if (action == "delete") {
    if (!profiles.DeleteProfile()) {
      return context.Fail(kExitUsage, "the only profile cannot be deleted: a device keeps at least one");
    }
  } else if (action == "rename") {
    const int result = profiles.RenameProfile(operand);
    if (result == ProfileList::kNameInUse) return Refuse(context, "message_text_5");
    if (result == ProfileList::kNameBlank) return Refuse(context, "message_text_25");
  } else if (action == "import") {
    const CBasicProfiledata& record = device.Record();
    // This is the only import check that needs the opened device. Its default path and index say
    // which kind of device the file must belong to.
    if (CheckProfileDevice(operand, record.GetDefaultPath(), record.GetDeviceIndex()) != ImportRefusal::kNone) {
      return context.Fail(kExitUsage, operand + " is a profile of another kind of device");
    }
    if (profiles.ImportProfile(operand, importCheck.name) == ProfileList::kListFull) {
      return Refuse(context, "message_text_32");
    }
  } else if (action == "export") {
    if (profiles.ExportProfile(operand) != 0) return context.Fail(kExitUsage, "cannot write " + operand);
    what = "exporting a profile of";
  } else if (action == "select") {
    const size_t count = profiles.Entries().size();
    // Before opening, the index was only known to be 0 or more. For example, select 3 with three
    // profiles is refused, since they are numbered 0 to 2.
    if (static_cast<size_t>(*index) >= count) {
      return context.Fail(kExitUsage,
                          "no profile " + operand + " (the list has " + std::to_string(count) + ", counted from 0)");
    }
    ActivateProfile(device, *index, messages);
    what = "activating the profile on";
  } else if (action == "reset") {
    ResetProfileCommand(device, messages);
    what = "resetting the profile of";
  }

  // Finish runs for list and export too, so a device failure during them still gives its status.
  int status = session.Finish(context, what);
  // The names are printed after every successful action, showing its effect. They are skipped with
  // --json.
  if (!context.options.json) PrintNames(context, profiles);
  // A message during a download (macros that did not fit, a lost link)
  // means the device did not get all of the profile.
  if (status == kExitOk && !messages.Shown().empty()) status = kExitDeviceError;
  return status;
}

}  // namespace tr40::cli
