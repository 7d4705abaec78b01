// tr40ctl macro DEV …: the macro list of the macro editor. Each command does
// the full read, then what the editor's button does with every confirmation
// answered OK, then prints the state.
#include <optional>
#include <ostream>
#include <string>

#include "cli/cli_messages.h"
#include "cli/commands.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/parse_number.h"
#include "core/devices/download_sequences.h"
#include "core/editors/macro_list.h"
#include "core/editors/macro_render.h"

namespace tr40::cli {
namespace {

constexpr const char* kUsage = "macro DEV list|add|delete INDEX|show INDEX|import FILE|export INDEX FILE";

// One line on standard error for a refused operation; nothing was changed.
int Refused(const Context& context, const MacroResult& result, const std::string& subject) {
  // A message from the macro list takes precedence over its status and is shown through the
  // English text table.
  if (!result.message.empty()) return context.Fail(kExitUsage, LanguageTable::English().Text(result.message));
  switch (result.status) {
    case MacroStatus::kUnreadable:
      return context.Fail(kExitUsage, "cannot read " + subject + " (missing, not a regular file, or over 1 MiB)");
    case MacroStatus::kNotAMacro:
      return context.Fail(kExitUsage, subject + " is not a macro file (a JSON object with an \"Events\" array)");
    case MacroStatus::kNoFile:
      return context.Fail(kExitUsage, subject + " has never been saved: there is no file to export");
    case MacroStatus::kBadName:
      return context.Fail(kExitUsage, "the name of " + subject + " is not UTF-8 or holds control characters");
    case MacroStatus::kNoMacro:
      return context.Fail(kExitUsage, "there is no " + subject);
    case MacroStatus::kCancelled:
      return context.Fail(kExitUsage, "cancelled; nothing was changed");
    case MacroStatus::kWriteFailed:
      return context.Fail(kExitUsage, "could not write the files for " + subject + "; nothing was changed");
    default:
      return context.Fail(kExitUsage, "refused: " + subject);
  }
}

// The show output: the name and id come from the index entry and the events from the file, so an
// empty MacroFile gives an empty events array.
Json::Value MacroJson(const MacroIndexEntry& entry, const MacroFile& file) {
  Json::Value macro(Json::objectValue);
  macro["name"] = entry.name;
  macro["id"] = entry.guid;
  Json::Value& events = macro["events"] = Json::Value(Json::arrayValue);
  for (const MacroEvent& event : file.events) events.append(event.ToJson());
  return macro;
}

void PrintMacroText(const Context& context, const Json::Value& macro) {
  const LanguageTable& english = LanguageTable::English();
  context.out << "  macro " << macro["name"].asString() << " (" << macro["id"].asString() << "), "
              << macro["events"].size() << " steps\n";
  int row = 0;
  for (const Json::Value& value : macro["events"]) {
    const MacroEvent event = MacroEvent::FromJson(value);
    const MacroRowView view = RenderMacroEvent(event);
    // A step whose key has no name id is shown by its raw type and button numbers instead.
    std::string what = view.keyNameId.empty()
                           ? "type " + std::to_string(event.type) + " button " + std::to_string(event.button)
                           : english.Text(view.keyNameId);
    if (!view.actionText.empty()) what += " " + view.actionText;
    // Rows are numbered from 0, and the delay printed is the rendered one, not the raw event
    // field.
    context.out << "    " << row++ << ": " << what << (event.down ? " down" : " up") << ", " << view.shownDelay
                << " ms\n";
  }
}

// The session's state, with the macro shown by `show`; the macro list is
// part of the state and is listed in the text form too.
int FinishMacro(const Context& context, DeviceSession& session, const std::string& action,
                const Json::Value& macro = Json::Value()) {
  Json::Value extra(Json::objectValue);
  // A null macro adds no member, so only show puts a macro into the JSON document.
  if (!macro.isNull()) extra["macro"] = macro;
  const int status = session.Finish(context, action, extra);
  // In JSON mode the state already holds the macro list and the shown macro, so nothing more is
  // printed here.
  if (context.options.json) return status;
  const std::vector<std::string>& names = session.Device().MacroNames();
  context.out << "  macros:" << (names.empty() ? " none" : "") << '\n';
  for (size_t i = 0; i < names.size(); ++i) context.out << "    " << i << ' ' << names[i] << '\n';
  if (!macro.isNull()) PrintMacroText(context, macro);
  return status;
}

}  // namespace

int MacroCommand(const Context& context) {
  const auto& args = context.options.args;
  if (args.size() < 2) return context.Fail(kExitUsage, std::string("usage: ") + kUsage);
  const std::string& action = args[1];
  // Word counts per action: list and add take only DEV and the action, delete, show and import one
  // more, and export two. An unknown action maps to 0 and is refused as bad usage.
  const size_t arity = action == "list" || action == "add"                            ? 2
                       : action == "delete" || action == "show" || action == "import" ? 3
                       : action == "export"                                           ? 4
                                                                                      : 0;
  if (arity == 0 || args.size() != arity) return context.Fail(kExitUsage, std::string("usage: ") + kUsage);
  if (int status = CheckFeature(context, args[0], Feature::kMacros)) return status;

  // Everything that can be checked without the device is checked first.
  std::optional<int> index;
  // ParseIndex checks only the form here; the range check against the macro count waits until the
  // list is loaded from the device's folder.
  if (action == "delete" || action == "show" || action == "export") {
    index = ParseIndex(args[2]);
    if (!index) return context.Fail(kExitUsage, "bad macro index '" + args[2] + "' (0 or more)");
  }
  // An over-long import name is refused before the device is opened, using the list's own message.
  if (action == "import" && !ImportFileNameFits(args[2])) {
    return context.Fail(kExitUsage, LanguageTable::English().Text(macro_message::kImportNameTooLong));
  }

  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikUSBDevice& device = session.Device();
  CliMessages messages(context.err);
  // The list lives in the device's user data folder, which is known only once the session is open.
  MacroList macros(device.UserDataFolder());
  macros.Load();
  if (index && *index >= macros.Count()) {
    return context.Fail(kExitUsage, "no macro " + args[2] + " (" + std::to_string(macros.Count()) + " macros)");
  }
  // The noun used in refusals: the indexed macro, the imported file's name, or the list as a
  // whole.
  const std::string subject = index ? "macro " + args[2] : action == "import" ? args[2] : "the macro list";

  if (action == "list") return FinishMacro(context, session, "reading");

  if (action == "add") {
    const MacroResult added = macros.Add(messages);
    if (added.status != MacroStatus::kDone) return Refused(context, added, subject);
    // The page is refreshed after the list changed, before the state is printed.
    device.RefreshPage();
    return FinishMacro(context, session, "adding a macro to");
  }

  if (action == "show") {
    // A macro whose file cannot be read is shown with no events rather than refused.
    const std::optional<MacroFile> file = macros.Read(*index);
    const MacroIndexEntry& entry = macros.Entries()[static_cast<size_t>(*index)];
    return FinishMacro(context, session, "reading", MacroJson(entry, file.value_or(MacroFile{})));
  }

  if (action == "import") {
    const MacroResult imported = macros.Import(args[2], messages);
    if (imported.status != MacroStatus::kDone) return Refused(context, imported, subject);
    device.RefreshPage();
    return FinishMacro(context, session, "importing a macro to");
  }

  if (action == "export") {
    const MacroResult exported = macros.Export(*index, args[3]);
    if (exported.status != MacroStatus::kDone) {
      // A write failure names the target file; any other refusal names the macro.
      return Refused(context, exported, exported.status == MacroStatus::kWriteFailed ? args[3] : subject);
    }
    // Export changes nothing on the device, so it is reported as a plain read.
    return FinishMacro(context, session, "reading");
  }

  // delete: every profile of the device, the current one among them, is
  // renumbered on disk; the current profile is then read back so the device
  // object holds the new keys before they are sent.
  const MacroResult deleted = macros.Delete(*index, MacroDeletionProfiles(device), device.Keys(), messages);
  if (deleted.status != MacroStatus::kDone) return Refused(context, deleted, subject);
  device.LoadProfile();
  device.RefreshPage();
  // The write goes out before Finish, so its transfers are among those whose outcome Finish
  // reports.
  const int written = DeviceWrite(device, messages);
  const int status = FinishMacro(context, session, "deleting a macro of");
  // A failed DeviceWrite turns an otherwise successful exit into a device error; a failed Finish
  // keeps its own status.
  return status == kExitOk && written != 0 ? kExitDeviceError : status;
}

}  // namespace tr40::cli
