// tr40ctl key: a button's function chosen as in the key editor, then the
// write that the editor's write button starts (macros, key table, profile).
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <ostream>

#include "cli/cli_messages.h"
#include "cli/commands.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/parse_number.h"
#include "core/devices/download_sequences.h"
#include "core/devices/mouse/macro_image.h"
#include "core/editors/key_function_editor.h"
#include "core/editors/key_function_names.h"

namespace tr40::cli {
namespace {

constexpr const char* kUsage = "key DEV set BUTTON FUNCTION | key DEV default BUTTON";

// Six hexadecimal digits: kind, parameter 1, parameter 2.
std::optional<KeyFunction> ParseFunction(const std::string& text) {
  if (text.size() != 6) return std::nullopt;
  for (const char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
  }
  uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return KeyFunction::FromPacked(value);
}

std::string Hex6(KeyFunction f) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", f.Packed());
  return text;
}

// The key editor as it stands once the user selected the button.
KeyEditorFields EditorFor(CBrenvikMouseDevice& mouse, const KeyAssignment& key) {
  KeyEditorFields editor;
  editor.macroItemCount = static_cast<int>(mouse.MacroNames().size());
  editor.gunKeyItemCount = static_cast<int>(kRecoilEntryCount);
  SetKey(editor, key);
  return editor;
}

// Why the editor cannot give the button f; empty when it can.
std::string Refusal(const KeyEditorFields& selected, KeyFunction f) {
  const bool macro = f.kind == key_kind::kMacro || f.kind == key_kind::kMacroRepeated;
  if (macro && f.param1 >= selected.macroItemCount) {
    return "macro " + std::to_string(f.param1) + " does not exist (the mouse has " +
           std::to_string(selected.macroItemCount) + " macros)";
  }
  KeyEditorFields editor = selected;
  ShowKeyFunction(editor, f);
  if (editor.page == key_page::kNone || BuildKeyFunction(editor).current.function != f) {
    return "the key editor cannot give a button the function " + Hex6(f);
  }
  return {};
}

}  // namespace

int KeyCommand(const Context& context) {
  const auto& args = context.options.args;
  const bool set = args.size() == 4 && args[1] == "set";
  const bool reset = args.size() == 3 && args[1] == "default";
  if (!set && !reset) return context.Fail(kExitUsage, std::string("usage: ") + kUsage);
  const std::optional<int> button = ParseNumber<int>(args[2], 0, static_cast<int>(kMouseButtonCount) - 1);
  if (!button) {
    return context.Fail(kExitUsage,
                        "bad button '" + args[2] + "' (0 to " + std::to_string(kMouseButtonCount - 1) + ")");
  }
  std::optional<KeyFunction> function;
  if (set) {
    function = ParseFunction(args[3]);
    if (!function) {
      const std::string expected = "six hexadecimal digits: kind, parameter 1, parameter 2";
      return context.Fail(kExitUsage, "bad function '" + args[3] + "' (" + expected + ")");
    }
  }

  DeviceSession session;
  if (int status = session.Open(context, args[0])) return status;
  CBrenvikMouseDevice& mouse = *session.Mouse();
  const auto index = static_cast<size_t>(*button);
  if (index >= mouse.Keys().size()) {
    return context.Fail(kExitUsage, "the profile has no button " + args[2]);
  }
  KeyEditorFields editor = EditorFor(mouse, mouse.Keys()[index]);
  if (set) {
    if (const std::string refusal = Refusal(editor, *function); !refusal.empty()) {
      return context.Fail(kExitUsage, refusal);
    }
  }
  // The editor's Default button shows the default; applying it builds it from page 0.
  ShowKeyFunction(editor, set ? *function : editor.edited.defaults.function);
  const KeyFunction chosen = BuildKeyFunction(editor).current.function;

  std::vector<KeyAssignment> keys = mouse.Keys();
  keys[index].current.function = chosen;
  // As the editor stores it: the device's list and the record; the file is
  // saved by the device write once the macros fit.
  mouse.SetKeys(keys);
  mouse.RefreshPage();

  CliMessages messages(context.err);
  const int macros = DeviceWrite(mouse, messages);
  const int status = session.Finish(context, "writing the keys of");
  if (!context.options.json) {
    context.out << "  button " << index << ": "
                << KeyFunctionDisplayName(chosen,
                                          [](std::string_view key) { return LanguageTable::English().Text(key); })
                << " (" << Hex6(chosen) << ")\n";
  }
  return status == kExitOk && macros != 0 ? kExitDeviceError : status;
}

}  // namespace tr40::cli
