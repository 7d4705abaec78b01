#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tr40::cli {

struct GlobalOptions {
  std::optional<std::string> simulate;   // --simulate SPEC
  std::optional<std::string> simState;   // --sim-state FILE
  std::optional<std::string> dataHome;   // --data-home DIR
  bool json = false;
  bool help = false;
  bool version = false;
  std::string command;
  std::vector<std::string> args;  // the command's own arguments

  bool UsesSimulator() const { return simulate.has_value() || simState.has_value(); }
};

// Global options come before the command. False with a message on bad usage.
bool ParseGlobalOptions(const std::vector<std::string>& argv, GlobalOptions& options, std::string& error);

const char* UsageText();

}  // namespace tr40::cli
