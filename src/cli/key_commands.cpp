// tr40ctl key: a button's (a keyboard key's) function chosen as in the key
// editor, then the write that the editor's write button starts (macros, key
// table, profile).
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

// Mouse buttons and keyboard keys, as the messages name them.
struct KeyKind {
  bool keyboard;
  const char* noun;
  size_t count;    // what the command accepts (0 .. count − 1)
  size_t inTable;  // of which the key table can hold 0 .. inTable − 1
};
constexpr KeyKind kMouseButtonKind{false, "button", kMouseButtonCount, kMouseButtonCount};
constexpr KeyKind kKeyboardKeyKind{true, "key", kKeyboardKeys, kKeyboardTableKeys};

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

// The key editor as it stands once the user selected the key. On a keyboard
// it offers no recoil patterns.
KeyEditorFields EditorFor(const CBrenvikUSBDevice& device, const KeyAssignment& key, bool keyboard) {
  KeyEditorFields editor;
  editor.macroItemCount = static_cast<int>(device.MacroNames().size());
  editor.gunKeyItemCount = keyboard ? 0 : static_cast<int>(kRecoilEntryCount);
  SetKey(editor, key);
  return editor;
}

// Why the editor cannot give the key f; empty when it can.
std::string Refusal(const KeyEditorFields& selected, KeyFunction f, const std::string& device, const KeyKind& kind) {
  const bool macro = f.kind == key_kind::kMacro || f.kind == key_kind::kMacroRepeated;
  if (macro && f.param1 >= selected.macroItemCount) {
    return "macro " + std::to_string(f.param1) + " does not exist (the " + device + " has " +
           std::to_string(selected.macroItemCount) + " macros)";
  }
  KeyEditorFields editor = selected;
  ShowKeyFunction(editor, f);
  // The keyboard's function list hides the DPI and gun-key pages.
  const bool hidden = kind.keyboard && (editor.page == key_page::kDpi || editor.page == key_page::kGunKey);
  if (editor.page == key_page::kNone || hidden || BuildKeyFunction(editor).current.function != f) {
    return "the key editor cannot give a " + std::string(kind.noun) + " the function " + Hex6(f);
  }
  return {};
}

}  // namespace

int KeyCommand(const Context& context) {
  const auto& args = context.options.args;
  const bool set = args.size() == 4 && args[1] == "set";
  const bool reset = args.size() == 3 && args[1] == "default";
  if (!set && !reset) return context.Fail(kExitUsage, std::string("usage: ") + kUsage);
  if (int status = CheckFeature(context, args[0], Feature::kKeys)) return status;
  const bool onKeyboard = DeviceKindNamed(args[0]) == DeviceKind::KeyboardCable;
  const KeyKind& kind = onKeyboard ? kKeyboardKeyKind : kMouseButtonKind;
  const std::optional<int> number = ParseNumber<int>(args[2], 0, static_cast<int>(kind.count) - 1);
  const std::string tableRange = "0 to " + std::to_string(kind.inTable - 1);
  if (!number) {
    return context.Fail(kExitUsage, "bad " + std::string(kind.noun) + " '" + args[2] + "' (" + tableRange + ")");
  }
  if (static_cast<size_t>(*number) >= kind.inTable) {
    return context.Fail(kExitUsage, "key " + args[2] + " names no key of this keyboard (keys " + tableRange + ")");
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
  CBrenvikUSBDevice& device = session.Device();
  const auto index = static_cast<size_t>(*number);
  if (index >= device.Keys().size()) {
    return context.Fail(kExitUsage, "the profile has no " + std::string(kind.noun) + " " + args[2]);
  }
  CBrenvikKeyboardDevice* keyboard = session.Keyboard();
  // A key the keyboard's table lacks would keep its function in the profile only.
  if (keyboard != nullptr && (index >= keyboard->SlotMap().size() || keyboard->SlotMap()[index] == kNoKeySlot)) {
    return context.Fail(kExitUsage, "key " + args[2] + " has no slot in this keyboard's key table");
  }
  KeyEditorFields editor = EditorFor(device, device.Keys()[index], keyboard != nullptr);
  if (set) {
    if (const std::string refusal = Refusal(editor, *function, session.Name(), kind); !refusal.empty()) {
      return context.Fail(kExitUsage, refusal);
    }
  }
  // The editor's Default button shows the default; applying it builds it from page 0.
  ShowKeyFunction(editor, set ? *function : editor.edited.defaults.function);
  const KeyAssignment edited = BuildKeyFunction(editor);
  const KeyFunction chosen = edited.current.function;

  // As the editor stores it: the device's list and the record; the file is
  // saved by the device write once the macros fit.
  if (keyboard != nullptr) {
    keyboard->ApplyKeyFunction(static_cast<int>(index), edited);
  } else {
    std::vector<KeyAssignment> keys = device.Keys();
    keys[index].current.function = chosen;
    device.SetKeys(keys);
    device.RefreshPage();
  }

  CliMessages messages(context.err);
  const int macros = DeviceWrite(device, messages);
  const int status = session.Finish(context, "writing the keys of");
  if (!context.options.json) {
    context.out << "  " << kind.noun << ' ' << index << ": "
                << KeyFunctionDisplayName(chosen,
                                          [](std::string_view key) { return LanguageTable::English().Text(key); })
                << " (" << Hex6(chosen) << ")\n";
  }
  return status == kExitOk && macros != 0 ? kExitDeviceError : status;
}

}  // namespace tr40::cli
