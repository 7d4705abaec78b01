/*
 * Runs the command line program in-process for a fixture that keeps one data home and one
 * simulator state file across runs. The first run adds --simulate mouse because no state file
 * exists yet; later runs load the mouse from that file. Its helpers read the state file's hex
 * regions and take a snapshot of the user data files.
 */
#include "support/cli_session.h"

#include <json/reader.h>

#include <fstream>
#include <sstream>

#include "cli/cli.h"

namespace tr40::test {

CliSession::Outcome CliSession::Run(std::vector<std::string> args, bool json) {
  // Inserting at the front puts these options before the caller's arguments.
  args.insert(args.begin(), {"--data-home", home_.path().string(), "--sim-state", State().string()});
  if (json) args.insert(args.begin(), "--json");
  // Inserted last, so --simulate mouse ends up first.
  if (!std::filesystem::exists(State())) args.insert(args.begin(), {"--simulate", "mouse"});
  std::ostringstream out, err;
  Outcome outcome{cli::Run(args, out, err), Json::Value(), out.str(), err.str()};
  std::istringstream in(outcome.out);
  // Output that fails to parse leaves json null; the parse error is discarded.
  if (json) Json::parseFromStream(Json::CharReaderBuilder(), in, &outcome.json, nullptr);
  return outcome;
}

Json::Value CliSession::ReadJson(const std::filesystem::path& file) {
  Json::Value value;
  std::ifstream in(file);
  Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr);
  return value;
}

std::vector<uint8_t> CliSession::Region(const std::string& name) const {
  const std::string hex = StateJson()["devices"][0][name].asString();
  std::vector<uint8_t> bytes;
  // An odd trailing hex digit is dropped: "0a1" gives {0x0a}.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::map<std::string, std::string> CliSession::UserFiles() const {
  std::map<std::string, std::string> files;
  // The folder must exist, because this constructor throws otherwise.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path() / "TR40-MAXI")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().string()] = bytes.str();
  }
  return files;
}

}  // namespace tr40::test
