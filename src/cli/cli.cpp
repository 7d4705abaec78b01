/*
 * Runs one tr40ctl command line and turns it into an exit status. Help, version and a missing
 * command are answered before any device work. Next the data folder is chosen, using a simulated
 * one when the simulator is in use. If the options ask for the simulator, SimulatorSession
 * installs it as the default HID backend before Dispatch picks the command function by name.
 * Finish then uninstalls it and saves its state.
 */
#include "cli/cli.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/attached_device.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "core/app/folders.h"
#include "core/app/log.h"
#include "sim/simulator.h"

namespace tr40::cli {
namespace {

// Installs the simulator for the run and writes its state back at the end.
class SimulatorSession {
 public:
  // Builds the simulator and registers it as the default backend; on failure returns false with
  // error filled in and Run exits with status 2.
  bool Start(const GlobalOptions& options, std::string& error) {
    simulator_ = std::make_unique<sim::Simulator>();
    // A bad --simulate is refused even when the state file wins over it.
    std::vector<sim::DeviceSpec> specs;
    // When no --simulate is given, specs stays empty, so a run without a state file adds no
    // devices.
    if (options.simulate && !sim::ParseSimulateSpec(*options.simulate, specs, error)) return false;
    if (options.simState && std::filesystem::exists(*options.simState)) {
      if (!simulator_->LoadStateFile(*options.simState, error)) return false;
    } else {
      simulator_->AddDevices(specs);
    }
    // Left empty when --sim-state is absent, which makes Finish skip saving.
    stateFile_ = options.simState.value_or("");
    SetDefaultHidBackend(simulator_.get());
    return true;
  }

  // Unregisters the backend before saving, and succeeds without doing anything when Start never
  // created a simulator or no state file was named.
  bool Finish(std::string& error) {
    SetDefaultHidBackend(nullptr);
    if (!simulator_ || stateFile_.empty()) return true;
    return simulator_->SaveStateFile(stateFile_, error);
  }

  // The simulator when Start created one, otherwise the default backend.
  HidBackend& Backend() { return simulator_ ? static_cast<HidBackend&>(*simulator_) : DefaultHidBackend(); }

 private:
  std::unique_ptr<sim::Simulator> simulator_;
  std::string stateFile_;
};

// Exact, case-sensitive name comparisons; the first match wins and its status is returned
// unchanged.
int Dispatch(const Context& context) {
  const std::string& command = context.options.command;
  if (command == "list") return ListCommand(context);
  if (command == "header") return HeaderCommand(context);
  if (command == "read") return ReadCommand(context);
  if (command == "apply") return ApplyCommand(context);
  if (command == "dpi") return DpiCommand(context);
  if (command == "set") return SetCommand(context);
  if (command == "light") return LightCommand(context);
  if (command == "battery") return BatteryCommand(context);
  if (command == "profile") return ProfileCommand(context);
  if (command == "macro") return MacroCommand(context);
  if (command == "key") return KeyCommand(context);
  if (command == "recoil") return RecoilCommand(context);
  if (command == "watch") return WatchCommand(context);
  // The headset's sound properties read with the device first ("HD audio
  // list", "headset audio list") as well as in the usual order.
  const auto& args = context.options.args;
  // "audio" alone passes an empty device name, so AudioCommand receives the arguments as given.
  if (command == "audio") return AudioCommand(context, args.empty() ? std::string() : args[0]);
  // The device-first form: "headset audio list" arrives with command "headset" and args[0]
  // "audio".
  if (!args.empty() && args[0] == "audio" && (IsKnownDeviceName(command) || EqualsIgnoringCase(command, "headset"))) {
    return AudioCommand(context, command);
  }
  return context.Fail(kExitUsage, "unknown command " + command + " (see --help)");
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The log's folder is usually absent; a script need not hear of it each run.
  SetLogFailureNotice(std::getenv("TR40_DEBUG") != nullptr);
  GlobalOptions options;
  std::string error;
  if (!ParseGlobalOptions(args, options, error)) {
    err << "tr40ctl: " << error << '\n';
    return kExitUsage;
  }
  if (options.help) {
    out << UsageText();
    return kExitOk;
  }
  if (options.version) {
    out << "tr40ctl " << TR40_VERSION << '\n';
    return kExitOk;
  }
  if (options.command.empty()) {
    err << UsageText();
    return kExitUsage;
  }
  // Simulated devices never touch the real devices' profiles.
  std::optional<std::filesystem::path> dataHome = options.dataHome;
  // An explicit --data-home wins; otherwise only simulated runs get their own folder, and real
  // runs keep DataHome().
  if (!dataHome && options.UsesSimulator()) dataHome = SimulatedDataHome();
  // An empty chosen folder, or an empty default when nothing was chosen, means there is no home
  // folder, and the run stops with status 2 before any device is touched.
  if ((dataHome && dataHome->empty()) || (!dataHome && DataHome().empty())) {
    err << "tr40ctl: " << kNoHomeFolder << '\n';
    return kExitUsage;
  }
  if (dataHome) SetDataHomeOverride(*dataHome);

  SimulatorSession simulator;
  if (options.UsesSimulator() && !simulator.Start(options, error)) {
    err << "tr40ctl: " << error << '\n';
    return kExitUsage;
  }
  // The Context only refers to options, backend and streams, so it is valid only while this call
  // runs.
  const Context context{options, simulator.Backend(), out, err};
  int status = Dispatch(context);
  if (!simulator.Finish(error)) {
    err << "tr40ctl: writing the simulator state: " << error << '\n';
    // A failed state save turns a successful command into status 2 but leaves an earlier failure
    // status as it was.
    if (status == kExitOk) status = kExitUsage;
  }
  // Passes an empty path once the command has finished, undoing the override set above.
  if (dataHome) SetDataHomeOverride({});
  return status;
}

}  // namespace tr40::cli
