#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/editors/key_tables.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The repeat-mode list of the macro page: repeat modes 0..3, then "repeat a
// number of times", which shows the repeat-count box.
inline constexpr int kRepeatModeItems = 5;
inline constexpr int kRepeatCountItem = 4;
// The modifier options of the keyboard page: none, Ctrl, Shift, Alt, Win.
inline constexpr int kModifierOptions = 5;
inline constexpr int kMinFireInterval = 10;

// What the key editor's controls hold, and the key being edited. A list's
// selection is an item index, -1 when nothing is selected; a list can only
// select an item it has. Number fields keep their text as typed.
struct KeyEditorFields {
  KeyAssignment edited;  // the selected key: its current and its default function

  int page = key_page::kNone;  // the function list's page; kNone hides the editor

  int mouseButtonItem = -1;  // page 1

  int swingDirection = -1;  // page 2: direction item 0 or 1
  std::string swingCount, swingDelay, swingSpeed;

  int wheelDirection = -1;  // page 3
  std::string wheelCount, wheelDelay, wheelSpeed;

  int dpiItem = -1;  // page 4

  std::string fireInterval, fireShots;  // page 5

  int modifierOption = -1;    // page 6: the one checked option 0..4, -1 none
  std::string keyText;        // page 6: name key of the key shown, empty for none
  uint8_t capturedUsage = 0;  // page 6: usage of the last captured (or shown) key

  int mediaItem = -1;   // page 7
  int systemItem = -1;  // page 8

  int macroItemCount = 0;  // page 9: one item per macro of the device
  int macroItem = -1;
  int repeatModeItem = -1;
  bool repeatCountShown = false;
  std::string repeatCount;

  int gunKeyItemCount = 0;  // page 10: one item per recoil pattern
  int gunKeyItem = -1;

  int comboItem = -1;  // page 11
};

// Stores the key as the edited assignment and shows its current function.
void SetKey(KeyEditorFields& fields, const KeyAssignment& key);

// Shows f: the page (0 when f is the key's default, else by kind; the
// keyboard page turns into the combination page for modifiers above 8) and
// that page's controls. A table page without a row for f keeps its
// selection. A keyboard key without a row on the keyboard page clears the
// page and makes the edited function {0x20, 0, 0}.
void ShowKeyFunction(KeyEditorFields& fields, KeyFunction f);

// The function the controls describe; it becomes the edited current
// function. Values wider than their byte are cut to 8 bits (delay and speed
// to 4); a fire interval below 10 becomes 10, in its field too. A page whose
// list has no valid selection keeps the edited function.
KeyAssignment BuildKeyFunction(KeyEditorFields& fields);

// A key pressed while the keyboard page's key field has the focus; flags
// bit 0 is the extended flag. A modifier checks its option and clears the
// key text; an ordinary key becomes the key text (with option 0 when no
// option was checked). False when the event names no keyboard key: nothing
// changed. The caller applies the edit (BuildKeyFunction) afterwards.
bool CaptureKey(KeyEditorFields& fields, uint8_t scanCode, uint32_t flags);

// The decimal number at the start of a field's text; 0 for none. Numbers
// beyond 31 bits read as 2147483647.
uint32_t ReadFieldNumber(std::string_view text);

}  // namespace tr40
