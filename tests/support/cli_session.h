#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tr40::test {

// A fixture that runs tr40ctl in-process against a simulated mouse. Every run
// of a test shares one data home and one simulator state file in a fresh
// folder; the first run creates the mouse.
class CliSession : public ::testing::Test {
 protected:
  struct Outcome {
    int status;
    Json::Value json;  // the output parsed, for a run with --json
    std::string out;
    std::string err;
  };

  // tr40ctl with --data-home, --sim-state and (when `json`) --json before `args`.
  Outcome Run(std::vector<std::string> args, bool json = true);

  std::filesystem::path State() const { return home_.path() / "state.json"; }
  // The mouse's user data folder.
  std::filesystem::path DataFolder() const { return home_.path() / "TR40-MAXI" / "mouse"; }

  // A JSON file read as jsoncpp reads it by default; null when unreadable.
  static Json::Value ReadJson(const std::filesystem::path& file);
  Json::Value StateJson() const { return ReadJson(State()); }
  // A region of the simulated mouse ("memory", "config", "macro", "shoot")
  // decoded from the hex of the state file.
  std::vector<uint8_t> Region(const std::string& name) const;
  // Every regular file below the user data folder, by path, with its bytes.
  std::map<std::string, std::string> UserFiles() const;

  TempDir home_;
};

}  // namespace tr40::test
