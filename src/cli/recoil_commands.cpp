// The recoil commands: what the mouse page's recoil editor does with a shot,
// its reset button and its save button. Shots and resets change only the
// pattern files; the mouse gets the four patterns on save.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/parse_number.h"
#include "core/editors/recoil_pattern.h"

namespace tr40::cli {
namespace {

constexpr const char* kUsage =
    "usage: recoil DEV shot PATTERN SHOT X Y DELAY | recoil DEV reset PATTERN | recoil DEV save";

struct Argument {
  const char* what;
  int minimum;
  int maximum;
};

constexpr Argument kPattern{"pattern", 0, kRecoilPatternCount - 1};
constexpr Argument kShot{"shot", 0, kRecoilShotCount - 1};
constexpr Argument kX{"X", -kMaxRecoilDistance, kMaxRecoilDistance};
constexpr Argument kY{"Y", -kMaxRecoilDistance, kMaxRecoilDistance};
constexpr Argument kDelay{"delay", 0, kMaxRecoilDelay};

// The values of args[2...] in the order of `expected`, or nothing after
// printing why not.
std::optional<std::vector<int>> ParseArguments(const Context& context, std::initializer_list<Argument> expected,
                                               int& status) {
  const auto& args = context.options.args;
  std::vector<int> values;
  size_t i = 2;
  for (const Argument& argument : expected) {
    const std::optional<int> value = ParseNumber<int>(args[i], argument.minimum, argument.maximum);
    if (!value) {
      status = context.Fail(kExitUsage, std::string("bad ") + argument.what + " '" + args[i] + "' (" +
                                            std::to_string(argument.minimum) + " to " +
                                            std::to_string(argument.maximum) + ")");
      return std::nullopt;
    }
    values.push_back(*value);
    ++i;
  }
  return values;
}

// The editor as the mouse page sets it up: the device's folders, and every
// pattern file that reads as nothing taken from the defaults.
RecoilPatternEditor SetUpEditor(CBrenvikMouseDevice& mouse) {
  RecoilPatternEditor editor;
  editor.SetDataFolder(mouse.UserDataFolder());
  editor.SetDefaultFolder(CBrenvikUSBDevice::DefaultDataFolder());
  editor.InitPatterns();
  return editor;
}

int FileNotWritten(const Context& context, const RecoilPatternEditor& editor) {
  return context.Fail(kExitUsage, "cannot write " + editor.PatternFile(editor.PatternIndex()).string());
}

}  // namespace

int RecoilCommand(const Context& context) {
  const auto& args = context.options.args;
  const std::string action = args.size() >= 2 ? args[1] : std::string();
  const bool shot = action == "shot" && args.size() == 7;
  const bool reset = action == "reset" && args.size() == 3;
  const bool save = action == "save" && args.size() == 2;
  if (!shot && !reset && !save) return context.Fail(kExitUsage, kUsage);
  if (int refused = CheckFeature(context, args[0], Feature::kRecoil)) return refused;

  // Every value is checked before the device is read.
  int status = kExitOk;
  std::optional<std::vector<int>> values;
  if (shot) values = ParseArguments(context, {kPattern, kShot, kX, kY, kDelay}, status);
  if (reset) values = ParseArguments(context, {kPattern}, status);
  if (save) values.emplace();
  if (!values) return status;

  DeviceSession session;
  if (int opened = session.Open(context, args[0])) return opened;
  CBrenvikMouseDevice& mouse = *session.Mouse();
  RecoilPatternEditor editor = SetUpEditor(mouse);

  if (shot) {
    const std::vector<int>& v = *values;
    editor.SelectPattern(v[0]);
    editor.SelectShot(v[1]);
    // The edits lose focus: the shot is written to its file, the mouse keeps
    // its copy until save.
    if (editor.SaveShot(RecoilShot::FromMoves(v[2], v[3], v[4])) != 0) return FileNotWritten(context, editor);
    return session.Finish(context, "writing the recoil shot for");
  }
  if (reset) {
    editor.SelectPattern((*values)[0]);
    if (editor.ResetPattern(editor.PatternIndex()) != 0) return FileNotWritten(context, editor);
    return session.Finish(context, "resetting the recoil pattern for");
  }
  const int sent = mouse.WriteRecoilPatterns();
  status = session.Finish(context, "sending the recoil patterns to");
  if (status == kExitOk && sent != 1) {
    // The transfer ends with its own exchange, so a refused or lost download
    // can leave a successful last result behind.
    return context.Fail(kExitDeviceError, sent == 0 ? "the recoil patterns were not sent: the mouse is not reachable"
                                                    : "the mouse did not take the recoil patterns");
  }
  return status;
}

}  // namespace tr40::cli
