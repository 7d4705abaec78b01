/*
 * Lists the attached supported devices without opening them, as a JSON devices array or as one
 * text line each. A device that reported an open problem gets that problem noted with it, and an
 * empty list still counts as success.
 */
#include <ostream>

#include "cli/attached_device.h"
#include "cli/commands.h"
#include "cli/exit_status.h"

namespace tr40::cli {

int ListCommand(const Context& context) {
  if (!context.options.args.empty()) return context.Fail(kExitUsage, "list takes no arguments");
  const std::vector<AttachedDevice> devices = ListAttachedDevices(context.backend);

  if (context.options.json) {
    Json::Value root(Json::objectValue);
    // Made an array up front, so that no devices yields an empty array rather than a missing
    // member.
    Json::Value& list = root["devices"] = Json::Value(Json::arrayValue);
    for (const AttachedDevice& device : devices) {
      Json::Value entry(Json::objectValue);
      entry["name"] = device.name;
      entry["kind"] = device.kind;
      entry["link"] = LinkName(device);
      entry["vendorId"] = device.found.vendorId;
      entry["productId"] = device.found.productId;
      entry["version"] = device.found.versionNumber;
      entry["path"] = device.found.path;
      if (std::string problem = OpenProblem(device.found.openError); !problem.empty()) entry["error"] = problem;
      list.append(entry);
    }
    context.PrintJson(root);
    return kExitOk;
  }

  if (devices.empty()) {
    context.out << "no supported device attached\n";
    return kExitOk;
  }
  for (const AttachedDevice& device : devices) {
    char ids[32];
    // Vendor and product IDs as four zero-padded lowercase hex digits each, so 0x1a and 0x2 print
    // as 001a:0002.
    std::snprintf(ids, sizeof ids, "%04x:%04x", device.found.vendorId, device.found.productId);
    context.out << device.name << "  " << LinkName(device) << "  " << ids << "  version " << device.found.versionNumber
                << "  " << device.found.path << '\n';
    if (std::string problem = OpenProblem(device.found.openError); !problem.empty()) {
      context.out << "    " << problem << '\n';
    }
  }
  return kExitOk;
}

}  // namespace tr40::cli
