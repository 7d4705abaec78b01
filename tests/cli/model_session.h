#pragma once

#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/cli_session.h"

namespace tr40::test {

// A CliSession whose simulator plays the devices of one --simulate spec
// ("keyboard", "pad", …) instead of the mouse. Region() reads the first
// device of the state file, so a spec of one model reads that model.
class ModelSession : public CliSession {
 protected:
  void Simulate(const std::string& spec) {
    std::ostringstream out, err;
    const std::vector<std::string> args = {"--simulate",          spec,  "--sim-state", State().string(), "--data-home",
                                           home_.path().string(), "list"};
    ASSERT_EQ(cli::Run(args, out, err), 0) << err.str();
  }

  // Replaces bytes of a region of the first device, from `offset` on.
  void Poke(const std::string& region, size_t offset, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> all = Region(region);
    std::copy(bytes.begin(), bytes.end(), all.begin() + static_cast<std::ptrdiff_t>(offset));
    std::string hex;
    for (const uint8_t b : all) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    Json::Value state = StateJson();
    state["devices"][0][region] = hex;
    std::ofstream(State()) << state;
  }

  std::vector<uint8_t> Bytes(const std::string& region, size_t from, size_t count) const {
    const std::vector<uint8_t> all = Region(region);
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(from + count)};
  }

  static size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  }
};

}  // namespace tr40::test
