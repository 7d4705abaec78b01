/*
 * Moves a key's function between a packed KeyFunction and the text fields and list selections of
 * the key editor's pages. ShowKeyFunction picks a page from the function's kind and fills that
 * page's fields. BuildKeyFunction reads the current page back into the edited assignment, and
 * CaptureKey fills the keyboard page from a scan code. All of them share one KeyEditorFields,
 * whose edited assignment supplies the default page's function and the value kept when a selection
 * is invalid, so that assignment must be set (SetKey) before showing or building.
 */
#include "core/editors/key_function_editor.h"

#include <span>

#include "core/editors/key_tables_keycodes.h"

namespace tr40 {
namespace {

constexpr uint8_t kDirectionBit = 0x80;
constexpr uint8_t kCountBits = 0x7F;
constexpr int kWheelCountRange = 128;  // a second-direction count is stored as its 8-bit two's complement
constexpr uint8_t kNoModifier = 0;

// A list selects only items it has; any other index leaves it empty.
int ListItem(int index, int itemCount) { return index >= 0 && index < itemCount ? index : -1; }

// Index of the first row whose function equals f exactly, or -1.
int RowOf(std::span<const FunctionRow> table, KeyFunction f) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].function == f) return static_cast<int>(i);
  }
  return -1;
}

// Only the five table pages have a selection field; every other page gets nullptr.
int* TableSelection(KeyEditorFields& fields, int page) {
  switch (page) {
    case key_page::kMouseButton:
      return &fields.mouseButtonItem;
    case key_page::kDpi:
      return &fields.dpiItem;
    case key_page::kMedia:
      return &fields.mediaItem;
    case key_page::kSystem:
      return &fields.systemItem;
    case key_page::kCombination:
      return &fields.comboItem;
    default:
      return nullptr;
  }
}

uint8_t Byte(uint32_t value) { return static_cast<uint8_t>(value); }
// Only the low four bits are kept: "17" reads as 1.
uint8_t Nibble(std::string_view text) { return static_cast<uint8_t>(ReadFieldNumber(text) & 0x0F); }

// Option 1..4 stands for the left modifier of rows 0..3; option 0 and none for no modifier.
uint8_t ModifierOfOption(int option) {
  // Option 2 gives bit 0x02 and option 4 gives 0x08; options outside 1..4 give no modifier.
  return option >= 1 && option < kModifierOptions ? static_cast<uint8_t>(1u << (option - 1)) : kNoModifier;
}

// The option of a single left-hand modifier bit, or nothing for a combination.
int OptionOfModifier(uint8_t bits) {
  for (int option = 1; option < kModifierOptions; ++option) {
    // Only the exact bits 0x01, 0x02, 0x04 and 0x08 match, so 0x03 gives -1.
    if (ModifierOfOption(option) == bits) return option;
  }
  return -1;
}

void ShowKeyText(KeyEditorFields& fields, const KeyCodeRow* row) {
  fields.keyText = row != nullptr ? std::string(row->name) : std::string();
  // The usage is remembered so that BuildFromPage can rebuild the key without looking its name up
  // again.
  fields.capturedUsage = row != nullptr ? row->function.param2 : 0;
}

void ShowSpeedAndDelay(uint8_t param1, std::string& delay, std::string& speed) {
  // param1 packs delay in the high nibble and speed in the low one: 0x35 shows delay 3, speed 5.
  delay = std::to_string(param1 >> 4);
  speed = std::to_string(param1 & 0x0F);
}

uint8_t SpeedAndDelay(std::string_view delay, std::string_view speed) {
  return static_cast<uint8_t>(Nibble(delay) << 4 | Nibble(speed));
}

void ShowKeyboardKey(KeyEditorFields& fields, KeyFunction f) {
  // With no modifier the whole function must be a row of the key code table; a key missing from it
  // clears the page and resets the edited function to an empty keyboard key.
  if (f.param1 == kNoModifier) {
    const KeyCodeRow* row = FindKeyByFunction(f);
    if (row == nullptr) {
      fields.modifierOption = -1;
      ShowKeyText(fields, nullptr);
      fields.edited.current.function = {key_kind::kKeyboard, 0, 0};
      return;
    }
    fields.modifierOption = 0;
    ShowKeyText(fields, row);
    return;
  }
  // A combination of modifiers shows as the key alone.
  const int option = OptionOfModifier(f.param1);
  // A modifier byte that is not one known bit checks option 0, so rebuilding drops those
  // modifiers.
  fields.modifierOption = option >= 0 ? option : 0;
  ShowKeyText(fields, FindKeyByUsage(f.param2));
}

void ShowMacro(KeyEditorFields& fields, KeyFunction f) {
  const bool repeated = f.kind == key_kind::kMacroRepeated;
  // An index equal to the count passes this check, and ListItem below then selects nothing.
  if (f.param1 > fields.macroItemCount) {
    fields.macroItem = -1;
    fields.repeatModeItem = repeated ? kRepeatCountItem : -1;
    if (repeated) fields.repeatCount = std::to_string(f.param2);
    fields.repeatCountShown = false;
    return;
  }
  fields.macroItem = ListItem(f.param1, fields.macroItemCount);
  if (repeated) {
    fields.repeatCountShown = true;
    fields.repeatCount = std::to_string(f.param2);
    fields.repeatModeItem = kRepeatCountItem;
  } else {
    fields.repeatModeItem = ListItem(f.param2, kRepeatModeItems);
    fields.repeatCountShown = false;
  }
}

KeyFunction BuildMacro(const KeyEditorFields& fields) {
  const KeyFunction unchanged = fields.edited.current.function;
  const int m = fields.macroItem;
  // No selection, an index past the list or an empty list keeps the edited function.
  if (m == -1 || m > fields.macroItemCount || fields.macroItemCount == 0) return unchanged;
  const uint8_t macro = Byte(static_cast<uint32_t>(m));
  if (fields.repeatModeItem == kRepeatCountItem) {
    // The typed count is cut to its low byte: "300" gives 44.
    return {key_kind::kMacroRepeated, macro, Byte(ReadFieldNumber(fields.repeatCount))};
  }
  // Repeat modes 0..3 are stored directly in param2; any other item keeps the function.
  if (fields.repeatModeItem < 0 || fields.repeatModeItem >= kRepeatCountItem) return unchanged;
  return {key_kind::kMacro, macro, Byte(static_cast<uint32_t>(fields.repeatModeItem))};
}

KeyFunction BuildFromPage(KeyEditorFields& fields) {
  const KeyFunction unchanged = fields.edited.current.function;
  switch (fields.page) {
    case key_page::kMouseButton:
    case key_page::kDpi:
    case key_page::kMedia:
    case key_page::kSystem:
    case key_page::kCombination: {
      const std::span<const FunctionRow> table = PageTable(fields.page);
      // TableSelection returns a field for each of these five pages, so the pointer is never null
      // here.
      const int item = *TableSelection(fields, fields.page);
      return item >= 0 && static_cast<size_t>(item) < table.size() ? table[static_cast<size_t>(item)].function
                                                                   : unchanged;
    }
    case key_page::kSwing: {
      // Direction 1 sets bit 7 on the count; otherwise bit 7 is cleared, so a count above 127
      // loses its top bit.
      const uint8_t count = Byte(ReadFieldNumber(fields.swingCount));
      return {key_kind::kMouseSwing, SpeedAndDelay(fields.swingDelay, fields.swingSpeed),
              fields.swingDirection == 1 ? static_cast<uint8_t>(count | kDirectionBit)
                                         : static_cast<uint8_t>(count & kCountBits)};
    }
    case key_page::kWheel: {
      const uint32_t count = ReadFieldNumber(fields.wheelCount);
      // Direction 1 stores 128 minus the count with bit 7 set: count 3 gives 125 | 0x80 = 0xFD,
      // which ShowKeyFunction reads back as 128 - (0xFD & 0x7F) = 3.
      return {key_kind::kMouseWheel, SpeedAndDelay(fields.wheelDelay, fields.wheelSpeed),
              fields.wheelDirection == 1 ? Byte((kWheelCountRange - count) | kDirectionBit) : Byte(count & kCountBits)};
    }
    case key_page::kFire: {
      uint32_t interval = ReadFieldNumber(fields.fireInterval);
      // The field is raised too, so the page shows the value that is stored.
      if (interval < kMinFireInterval) {
        interval = kMinFireInterval;
        fields.fireInterval = std::to_string(kMinFireInterval);
      }
      return {key_kind::kFire, Byte(interval), Byte(ReadFieldNumber(fields.fireShots))};
    }
    case key_page::kKeyboard:
      return {key_kind::kKeyboard, ModifierOfOption(fields.modifierOption),
              fields.keyText.empty() ? uint8_t{0} : fields.capturedUsage};
    case key_page::kMacro:
      return BuildMacro(fields);
    case key_page::kGunKey:
      if (ListItem(fields.gunKeyItem, fields.gunKeyItemCount) < 0) return unchanged;
      return {key_kind::kGunKey, Byte(static_cast<uint32_t>(fields.gunKeyItem)), 0};
    default:  // the default page, or none
      return fields.edited.defaults.function;
  }
}

}  // namespace

// Only leading digits count, so "12ab" gives 12 and " 5" or "-5" give 0; the check before each
// step stops at 0x7FFFFFFF instead of wrapping.
uint32_t ReadFieldNumber(std::string_view text) {
  constexpr uint32_t kLargest = 0x7FFFFFFF;
  uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    const uint32_t digit = static_cast<uint32_t>(c - '0');
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  return value;
}

void SetKey(KeyEditorFields& fields, const KeyAssignment& key) {
  fields.edited = key;
  ShowKeyFunction(fields, key.current.function);
}

void ShowKeyFunction(KeyEditorFields& fields, KeyFunction f) {
  // The default is checked before the kind, so a function equal to the key's default always shows
  // the default page.
  if (f == fields.edited.defaults.function) {
    fields.page = key_page::kDefault;
    return;
  }
  fields.page = KindToPage(f.kind);
  switch (fields.page) {
    case key_page::kMouseButton:
    case key_page::kDpi:
    case key_page::kMedia:
    case key_page::kSystem: {
      const int row = RowOf(PageTable(fields.page), f);
      // A function with no row keeps the earlier selection.
      if (row >= 0) *TableSelection(fields, fields.page) = row;
      break;
    }
    case key_page::kSwing:
      ShowSpeedAndDelay(f.param1, fields.swingDelay, fields.swingSpeed);
      fields.swingDirection = (f.param2 & kDirectionBit) != 0 ? 1 : 0;
      // With direction 0, bit 7 of param2 is clear, so param2 shown whole is the count.
      fields.swingCount = std::to_string(fields.swingDirection == 1 ? f.param2 & kCountBits : f.param2);
      break;
    case key_page::kWheel:
      ShowSpeedAndDelay(f.param1, fields.wheelDelay, fields.wheelSpeed);
      fields.wheelDirection = (f.param2 & kDirectionBit) != 0 ? 1 : 0;
      fields.wheelCount =
          std::to_string(fields.wheelDirection == 1 ? kWheelCountRange - (f.param2 & kCountBits) : f.param2);
      break;
    case key_page::kFire:
      fields.fireInterval = std::to_string(f.param1);
      fields.fireShots = std::to_string(f.param2);
      break;
    case key_page::kKeyboard:
      // Modifiers above the left Win bit are the preset combinations.
      if (f.param1 > 8) {
        // A modifier byte above 8 is looked up in the combination table; one not found there keeps
        // the earlier selection.
        fields.page = key_page::kCombination;
        const int row = RowOf(ComboKeyTable(), f);
        if (row >= 0) fields.comboItem = row;
      } else {
        ShowKeyboardKey(fields, f);
      }
      break;
    case key_page::kMacro:
      ShowMacro(fields, f);
      break;
    case key_page::kGunKey:
      // A recoil pattern index beyond the list selects nothing.
      fields.gunKeyItem = ListItem(f.param1, fields.gunKeyItemCount);
      break;
    case key_page::kCombination:  // a kind of its own with nothing to select
      fields.comboItem = -1;
      break;
    default:
      break;
  }
}

KeyAssignment BuildKeyFunction(KeyEditorFields& fields) {
  // Only the current function is replaced; the default stays as SetKey stored it.
  fields.edited.current.function = BuildFromPage(fields);
  return fields.edited;
}

bool CaptureKey(KeyEditorFields& fields, uint8_t scanCode, uint32_t flags) {
  const std::optional<size_t> found = FindScannedKey(scanCode, (flags & 1) != 0);
  if (!found) return false;
  const KeyCodeRow& row = KeyCodeTable()[*found];
  if (row.function.kind != key_kind::kKeyboard) return false;
  // Only a keyboard-kind row reaches here, and rows below kModifierRows are modifiers.
  if (*found < kModifierRows) {
    // Left and right keys of one modifier check the same option.
    const int r = static_cast<int>(*found);
    // Row 0 and row 4 both give option 1, and row 3 and row 7 both give option 4, since (r + 1)
    // wraps past the four options and the division adds the one back.
    fields.modifierOption = (r + 1) % kModifierOptions + (r + 1) / kModifierOptions;
    ShowKeyText(fields, nullptr);
    // The modifier's own row becomes the function until BuildKeyFunction replaces it with the
    // option's left-hand bit and usage 0.
    fields.edited.current.function = row.function;
    return true;
  }
  // An ordinary key with no option checked gets option 0; a checked option stays and applies to
  // the new key.
  if (fields.modifierOption < 0) fields.modifierOption = 0;
  ShowKeyText(fields, &row);
  fields.edited.current.function = {key_kind::kKeyboard, ModifierOfOption(fields.modifierOption), row.function.param2};
  return true;
}

}  // namespace tr40
