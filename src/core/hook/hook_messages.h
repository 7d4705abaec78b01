#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tr40 {

// The hook and game messages. Each is known by its slot number, which is
// also its message id: there is nothing to register, every part of the
// program that sends or receives one uses the same number.
struct HookMessageSlot {
  int slot;  // 1..kHookMessageSlots
  std::string_view name;
};

inline constexpr int kHookMessageSlots = 24;

namespace hook_message {
inline constexpr int kKeySingleKey = 1;      // key capture in the key editor
inline constexpr int kKeyHitKey = 2;         // ignored by the window
inline constexpr int kKeyMacro = 3;          // recording, append
inline constexpr int kMouseMacro = 4;        // mouse button, recording append
inline constexpr int kKeyMacroSingle = 5;    // recording, replace selected
inline constexpr int kKeyMacroPrevious = 6;  // recording, insert before
inline constexpr int kKeyMacroLater = 7;     // recording, insert after
inline constexpr int kMouSingleKey = 8;      // slots 8..10: sent, never received
inline constexpr int kMouHitKey = 9;
inline constexpr int kMouKbMacro = 10;
inline constexpr int kMouseMacroSingle = 12;    // mouse button, replace selected
inline constexpr int kMouseMacroPrevious = 13;  // mouse button, insert before
inline constexpr int kMouseMacroLater = 14;     // mouse button, insert after
inline constexpr int kGameStart = 21;
inline constexpr int kGameEnd = 22;
inline constexpr int kGameKill = 23;
inline constexpr int kGameDeath = 24;
}  // namespace hook_message

// What an install asks the hook to report for; one value at a time.
enum class HookMode : int {
  kNone = 0,
  kSingleKey = 1,
  kHitKey = 2,
  kAppend = 4,
  kInsertBefore = 8,
  kInsertAfter = 16,
  kReplaceSelected = 32,
  kMouseSingleKey = 256,
  kMouseHitKey = 512,
  kMouseKbMacro = 1024,
};

// All 24 slots in slot order. Slots 15 and 19 carry the same name.
std::span<const HookMessageSlot> HookMessageTable();

// The name of a slot; empty for a number outside 1..kHookMessageSlots.
std::string_view HookMessageName(int slot);

// The slot the keyboard procedure sends each key as while this mode is
// installed; nothing for a mode without one (keys are still swallowed).
std::optional<int> KeyboardMessageSlot(int mode);

// The slot the mouse watcher sends button presses and releases as while it
// watches for this mode (append, insert before/after, replace selected);
// nothing for any other mode.
std::optional<int> MouseMessageSlot(int mode);

}  // namespace tr40
