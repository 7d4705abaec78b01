#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

#include "cli/options.h"
#include "core/link/hid_backend.h"

namespace tr40::cli {

// What every command works with: the options, the HID backend (hidraw or
// the simulator) and the two output streams.
struct Context {
  const GlobalOptions& options;
  HidBackend& backend;
  std::ostream& out;
  std::ostream& err;

  // "tr40ctl: <message>" on standard error; returns status for `return Fail(...)`.
  int Fail(int status, std::string_view message) const;
  void PrintJson(const Json::Value& value) const;
};

std::string HexString(const uint8_t* data, size_t size);

}  // namespace tr40::cli
