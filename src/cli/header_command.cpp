/*
 * Reads the raw header of one named device, checking the name and its attachment before any link
 * is opened. The 34 bytes are printed as hex: in JSON mode the document, with the result code, is
 * printed whatever the outcome, while the text line appears only on success. Any failed step ends
 * in one line on standard error and the device-error status.
 */
#include <array>
#include <ostream>
#include <string>

#include "cli/attached_device.h"
#include "cli/commands.h"
#include "cli/exit_status.h"

namespace tr40::cli {

// A diagnostic read of the header alone: on the receiver the link query
// first, then BeginTransfer, ReadDeviceHeader, EndTransfer.
int HeaderCommand(const Context& context) {
  const auto& args = context.options.args;
  if (args.size() != 1) return context.Fail(kExitUsage, "usage: header DEV");
  if (!IsKnownDeviceName(args[0])) return context.Fail(kExitUsage, "unknown device " + args[0]);
  const std::optional<AttachedDevice> device = FindAttachedDevice(ListAttachedDevices(context.backend), args[0]);
  if (!device) return context.Fail(kExitNoDevice, args[0] + " is not attached");

  DeviceLink link(&context.backend);
  // Permission refused counts as a device error. Any other open failure is reported as an absent
  // device, with the backend's problem text appended when there is one.
  if (!OpenConfigLink(link, *device)) {
    const OpenError error = link.ActiveDevice().LastOpenError();
    const std::string problem = OpenProblem(error);
    return context.Fail(error == OpenError::PermissionDenied ? kExitDeviceError : kExitNoDevice,
                        "cannot open " + device->found.path + (problem.empty() ? "" : ": " + problem));
  }

  // Zeroed first, so the JSON document has a defined header even when no read took place.
  std::array<uint8_t, 34> header{};
  ResultCode outcome = result::kSuccess;
  ResultCode query = result::kSuccess;
  // Only a receiver is asked whether its device is linked; a cabled device goes straight to the
  // transfer.
  if (device->receiver && !link.Hid2_4GDeviceIsLink(&query)) {
    // "Not linked" only when the receiver answered the question; a query
    // that went unanswered or was refused reports its own result.
    outcome = query == result::kSuccess ? result::kNotLinked : query;
  } else {
    outcome = link.BeginTransfer();
    if (outcome == result::kSuccess) {
      const ResultCode read = link.ReadDeviceHeader(header);
      // The transfer is ended even after a failed read, and the read's failure outranks the end's.
      const ResultCode end = link.EndTransfer(1);
      outcome = read != result::kSuccess ? read : end;
    }
  }

  if (context.options.json) {
    Json::Value root(Json::objectValue);
    root["name"] = device->name;
    root["link"] = LinkName(*device);
    root["result"] = outcome;
    root["header"] = HexString(header.data(), header.size());
    context.PrintJson(root);
  } else if (outcome == result::kSuccess) {
    context.out << device->name << " (" << LinkName(*device) << ") header: " << HexString(header.data(), header.size())
                << '\n';
  }
  if (outcome != result::kSuccess) {
    return context.Fail(kExitDeviceError, "reading the header of " + device->name + ": " + DescribeResult(outcome) +
                                              " (" + std::to_string(outcome) + ")");
  }
  return kExitOk;
}

}  // namespace tr40::cli
