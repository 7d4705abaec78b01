/*
 * Builds the language keys for a key function by trying sources in turn: an exact row of the mouse
 * button or DPI table, then the key code table, then, for keyboard kinds, modifier bits and the
 * key by usage, then a name per kind, and last the raw hexadecimal value.
 */
#include "core/editors/key_function_names.h"

#include <cstdio>

#include "core/editors/key_tables.h"
#include "core/editors/key_tables_keycodes.h"

namespace tr40 {
namespace {

std::string Hex(const char* format, uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

const FunctionRow* NamedTableRow(KeyFunction f) {
  // Mouse button rows are searched before DPI rows, and the first exact match wins.
  for (const std::span<const FunctionRow> table : {MouseButtonTable(), DpiFunctionTable()}) {
    for (const FunctionRow& row : table) {
      if (row.function == f) return &row;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> KeyFunctionNameKeys(KeyFunction f) {
  // Kind 0 with parameters is named as the keyboard key it would be.
  const bool keyboard = f.kind == key_kind::kNone || f.kind == key_kind::kKeyboard;
  if (keyboard && f.param1 == 0 && f.param2 == 0) return {"close_text"};
  const KeyFunction key = keyboard ? KeyFunction{key_kind::kKeyboard, f.param1, f.param2} : f;
  if (const FunctionRow* row = NamedTableRow(key)) return {std::string(row->name)};
  if (const KeyCodeRow* row = FindKeyByFunction(key)) return {std::string(row->name)};
  if (keyboard) {
    std::vector<std::string> names;
    const std::span<const KeyCodeRow> modifiers = KeyCodeTable().first(kModifierRows);
    for (const KeyCodeRow& modifier : modifiers) {
      // Each modifier row whose param1 bits meet f.param1 adds its name, so 0x05 names the rows
      // holding 0x01 and 0x04, in table order.
      if ((f.param1 & modifier.function.param1) != 0) names.emplace_back(modifier.name);
    }
    if (f.param2 != 0) {
      const KeyCodeRow* row = FindKeyByUsage(f.param2);
      // A usage no row names shows as two hexadecimal digits, such as "0x7a".
      names.push_back(row != nullptr ? std::string(row->name) : Hex("0x%02x", f.param2));
    }
    return names;
  }
  for (const KindName& kind : KindNameTable()) {
    if (kind.kind == f.kind) return {std::string(kind.name)};
  }
  // The packed value prints with at least six digits, zero-padded on the left.
  return {Hex("%06x", f.Packed())};
}

std::string KeyFunctionDisplayName(KeyFunction f, const std::function<std::string(std::string_view)>& translate) {
  std::string text;
  for (const std::string& key : KeyFunctionNameKeys(f)) {
    // '+' goes only between names, so one name gets none and an empty list gives an empty string.
    if (!text.empty()) text += '+';
    text += translate(key);
  }
  return text;
}

}  // namespace tr40
