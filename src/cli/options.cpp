/*
 * Turns the arguments after the program name into GlobalOptions and supplies the usage text.
 * ParseGlobalOptions walks the arguments once. Leading flags fill the option fields, and the first
 * argument that does not start with '-' becomes the command. Everything after the command goes to
 * args, except --json, which is taken wherever it appears. Parsing stops at the first unknown
 * option or missing value, leaving a message in error and the options partly filled.
 */
#include "cli/options.h"

namespace tr40::cli {

bool ParseGlobalOptions(const std::vector<std::string>& argv, GlobalOptions& options, std::string& error) {
  size_t i = 0;
  // Shared by the three options that take a value. It moves i onto the value, so the loop's own
  // ++i then moves to the next option. At the end of argv it fails; for example, {"--simulate"}
  // gives "--simulate needs a value".
  auto value = [&](const std::string& name, std::optional<std::string>& into) {
    if (i + 1 >= argv.size()) {
      error = name + " needs a value";
      return false;
    }
    into = argv[++i];
    return true;
  };
  for (; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (arg == "--simulate") {
      if (!value(arg, options.simulate)) return false;
    } else if (arg == "--sim-state") {
      if (!value(arg, options.simState)) return false;
    } else if (arg == "--data-home") {
      if (!value(arg, options.dataHome)) return false;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      // The inner loop takes the rest of argv, so options such as --simulate after the command
      // reach the command as arguments. Only --json is still recognised. For example, {"--json",
      // "read", "mouse", "--json"} gives command read and args {mouse}.
      options.command = arg;
      // --json may also follow the command's arguments.
      for (++i; i < argv.size(); ++i) {
        if (argv[i] == "--json") {
          options.json = true;
        } else {
          options.args.push_back(argv[i]);
        }
      }
      break;
    }
  }
  // An empty argv also succeeds, with the command left empty.
  return true;
}

// A single string literal, so the pointer stays valid for the whole program run.
const char* UsageText() {
  return "usage: tr40ctl [--simulate SPEC] [--sim-state FILE] [--data-home DIR] [--json] COMMAND [ARGS...]\n"
         "\n"
         "commands:\n"
         "  list            the attached supported devices\n"
         "  header DEV      read the device header (DEV: mouse, keyboard, MousePad, HD)\n"
         "  read DEV        the full read; prints the device state\n"
         "  apply DEV       send the current profile: settings, macros, key table\n"
         "  dpi mouse set STAGE DPI | enable STAGE on|off | select STAGE\n"
         "  set mouse FIELD VALUE     polling, liftoff, angle, ripple, debounce, ble_sleep1, ble_sleep2,\n"
         "                            device_sleep1, device_sleep2, logo\n"
         "  set keyboard FIELD VALUE  polling (0-3), winlock, wflag, key6 (0 or 1), repeat_rate (0-255),\n"
         "                            repeat_delay (0-3)\n"
         "  light DEV set [--mode N] [--brightness N] [--speed N] [--direction N] [--multicolor N] [--color RRGGBB]\n"
         "  light keyboard group N | fill on|off | paint KEY [--color RRGGBB]\n"
         "                  custom colour group 0-4; fill and paint need the custom colour effect (--mode 20)\n"
         "  battery DEV     one battery read (mouse, keyboard, HD)\n"
         "  profile DEV list | add | copy | delete | rename NAME | select INDEX | import FILE | export FILE | reset\n"
         "  macro DEV list | add | delete INDEX | show INDEX | import FILE | export INDEX FILE   (mouse, keyboard)\n"
         "  key DEV set BUTTON FUNCTION | default BUTTON    FUNCTION: kind, parameter 1, parameter 2\n"
         "                  as six hexadecimal digits (100100 = left button); keyboard keys 0-125\n"
         "  recoil mouse shot PATTERN SHOT X Y DELAY | reset PATTERN | save\n"
         "  HD audio list | get NAME | set NAME VALUE     the headset's sound properties (also: headset audio)\n"
         "                  VALUE as a read shows it: switches 0 or 1, *ScalarControl 0-1, EQ_Slider1-10\n"
         "                  -20 to 20, MagicVoice_Selection 0-3, VolumeControl in the headset's range\n"
         "  watch [--seconds N]   follow the devices; one JSON line per event\n"
         "\n"
         "options:\n"
         "  --simulate SPEC    use simulated devices, e.g. mouse:cable+receiver,keyboard or default\n"
         "  --sim-state FILE   load the simulated devices from FILE and write them back at the end\n"
         "  --data-home DIR    use DIR in place of $XDG_DATA_HOME (with --simulate:\n"
         "                     $XDG_STATE_HOME/tr40-maxi/simulated)\n"
         "  --json             print one JSON document\n"
         "  --help, --version\n"
         "\n"
         "exit status: 0 success, 1 the device refused or did not answer, 2 bad usage or input,\n"
         "3 the named device is not attached. TR40_DEBUG_LOG=FILE writes the frames exchanged to FILE.\n";
}

}  // namespace tr40::cli
