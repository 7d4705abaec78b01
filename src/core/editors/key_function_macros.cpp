/*
 * Keeps the keys' macro positions in line with the macro list after one deletion, in a single pass
 * that touches only the two macro kinds.
 */
#include "core/editors/key_function_macros.h"

#include "core/editors/key_tables.h"

namespace tr40 {

bool RenumberKeysAfterMacroDeletion(std::span<KeyAssignment> keys, int deleted) {
  bool changed = false;
  for (KeyAssignment& key : keys) {
    KeyFunction& f = key.current.function;
    if (f.kind != key_kind::kMacro && f.kind != key_kind::kMacroRepeated) continue;
    // Deleting position 2 resets keys on macro 2, turns 3 into 2 and leaves 0 and 1 alone.
    if (f.param1 == deleted) {
      key.current = key.defaults;
      changed = true;
    } else if (f.param1 > deleted) {
      --f.param1;
      changed = true;
    }
  }
  return changed;
}

}  // namespace tr40
