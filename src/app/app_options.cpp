/*
 * Walks the arguments left to right and fills `options`. Each of the four path options takes the
 * next argument through one shared lambda; the flags only set a bool. The first unknown option or
 * missing value stops the walk with a message in `error`. Anything set before that point stays
 * set. Repeating an option keeps its last value.
 */
#include "app/app_options.h"

namespace tr40::app {

bool ParseAppOptions(const std::vector<std::string>& args, AppOptions& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The lambda moves the loop's index past the value it takes, so the loop goes on after that
    // value. A following empty string counts as missing, so `--simulate ""` fails. An option name
    // that follows, such as `--help`, is taken as the value.
    const auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (arg == "--simulate") {
      if (!value(options.simulate)) return false;
    } else if (arg == "--sim-state") {
      if (!value(options.simState)) return false;
    } else if (arg == "--data-home") {
      if (!value(options.dataHome)) return false;
    } else if (arg == "--screenshot") {
      if (!value(options.screenshotDir)) return false;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  return true;
}

const char* AppUsage() {
  return "usage: tr40-maxi [--simulate SPEC] [--sim-state FILE] [--data-home DIR] [--screenshot DIR]\n"
         "  --simulate SPEC    use simulated devices, e.g. mouse:cable+receiver,keyboard or default\n"
         "  --sim-state FILE   load the simulated devices from FILE and write them back at exit\n"
         "  --data-home DIR    use DIR in place of $XDG_DATA_HOME (with --simulate:\n"
         "                     $XDG_STATE_HOME/tr40-maxi/simulated)\n"
         "  --screenshot DIR   write a picture of every page and dialog to DIR and exit\n"
         "  --help, --version\n";
}

}  // namespace tr40::app
