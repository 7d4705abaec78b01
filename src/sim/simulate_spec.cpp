/*
 * Parses a --simulate list. It splits on commas, trims spaces, and turns "default" into all four
 * models on the cable. Any other entry is a model name, optionally followed by ':' and paths
 * joined with '+'. Entries are collected in a local vector, so out is assigned only after every
 * entry parses.
 */
#include "sim/simulate_spec.h"

#include "sim/models.h"

namespace tr40::sim {
namespace {

// Only spaces are trimmed; a tab stays and then fails the name lookup.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "mouse" gives cable only, "mouse:receiver" gives receiver only, and "mouse:cable+receiver" gives
// both. "pad:receiver", "mouse:cable+cable" and "mouse:" (an empty path name) each fail.
bool ParseEntry(std::string_view entry, DeviceSpec& spec, std::string& error) {
  const size_t colon = entry.find(':');
  const std::string_view modelName = entry.substr(0, colon);
  const std::optional<Model> model = ParseModelName(modelName);
  if (!model) {
    error = "unknown device \"" + std::string(modelName) + "\" (mouse, keyboard, pad, headset or default)";
    return false;
  }
  spec = DeviceSpec{*model, true, false};
  if (colon == std::string_view::npos) return true;

  // Once paths are listed, only those listed are present.
  spec.cable = false;
  std::string_view paths = entry.substr(colon + 1);
  for (;;) {
    const size_t plus = paths.find('+');
    const std::string_view name = paths.substr(0, plus);
    const std::optional<PathKind> path = ParsePathName(name);
    if (!path) {
      error = "unknown path \"" + std::string(name) + "\" in \"" + std::string(entry) + "\" (cable or receiver)";
      return false;
    }
    if (*path == PathKind::Receiver && !SupportsReceiver(*model)) {
      error = "a " + std::string(modelName) + " has no receiver";
      return false;
    }
    bool& present = *path == PathKind::Cable ? spec.cable : spec.receiver;
    if (present) {
      error = "path \"" + std::string(name) + "\" given twice in \"" + std::string(entry) + "\"";
      return false;
    }
    present = true;
    if (plus == std::string_view::npos) return true;
    paths.remove_prefix(plus + 1);
  }
}

}  // namespace

bool ParseSimulateSpec(std::string_view text, std::vector<DeviceSpec>& out, std::string& error) {
  std::vector<DeviceSpec> specs;
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view entry = Trim(text.substr(0, comma));
    // A doubled or trailing comma, as in "mouse,,pad" or "mouse,", fails the whole list.
    if (entry.empty()) {
      error = "empty device in the simulate list";
      return false;
    }
    if (entry == "default") {
      for (Model model : {Model::Mouse, Model::Keyboard, Model::Pad, Model::Headset}) {
        specs.push_back(DeviceSpec{model, true, false});
      }
    } else {
      DeviceSpec spec;
      if (!ParseEntry(entry, spec, error)) return false;
      specs.push_back(spec);
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  out = std::move(specs);
  return true;
}

}  // namespace tr40::sim
