#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tr40::app {

// The window's command line; the device options are those of tr40ctl.
struct AppOptions {
  std::optional<std::string> simulate;
  std::optional<std::string> simState;
  std::optional<std::string> dataHome;
  std::optional<std::string> screenshotDir;
  bool help = false;
  bool version = false;
  bool UsesSimulator() const { return simulate.has_value() || simState.has_value(); }
};

// False, with a message, for an unknown option or one without its value.
bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& options, std::string& error);
const char* AppUsage();

}  // namespace tr40::app
