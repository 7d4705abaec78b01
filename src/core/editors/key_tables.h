#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/profiles/profile_types.h"

namespace tr40 {

// The kinds of key function (byte 0 of a KeyFunction).
namespace key_kind {
inline constexpr uint8_t kNone = 0x00;
inline constexpr uint8_t kMouseButton = 0x10;     // parameter 1: button bit
inline constexpr uint8_t kMouseSwing = 0x11;      // delay << 4 | speed; bit 7 direction, bits 0..6 count
inline constexpr uint8_t kMouseWheel = 0x12;      // delay << 4 | speed; signed count
inline constexpr uint8_t kDpi = 0x13;             // parameter 1: DPI function 1..3
inline constexpr uint8_t kFire = 0x14;            // interval, number of shots
inline constexpr uint8_t kKeyboard = 0x20;        // modifier bits, HID keyboard usage
inline constexpr uint8_t kMedia = 0x30;           // HID consumer usage, low byte first
inline constexpr uint8_t kSystem = 0x40;          // 0x01 power, 0x02 sleep, 0x04 wake up
inline constexpr uint8_t kMacro = 0x70;           // macro position, repeat mode 0..3
inline constexpr uint8_t kMacroRepeated = 0x71;   // macro position, repeat count
inline constexpr uint8_t kGunKey = 0x72;          // recoil pattern number
inline constexpr uint8_t kDeviceSpecial = 0xA0;   // 0x01 FN, 0x1B GM
inline constexpr uint8_t kUnlabelled = 0xB0;      // shown on the combination page with nothing selected
inline constexpr uint8_t kDeviceMacroKey = 0xD0;  // 0xA2, M1..M5
}  // namespace key_kind

// The pages of the key editor; each function list item carries its page
// number as user data and the tab layout shows the page of that index.
namespace key_page {
inline constexpr int kNone = -1;  // no page: the editor hides itself
inline constexpr int kDefault = 0;
inline constexpr int kMouseButton = 1;
inline constexpr int kSwing = 2;
inline constexpr int kWheel = 3;
inline constexpr int kDpi = 4;
inline constexpr int kFire = 5;
inline constexpr int kKeyboard = 6;
inline constexpr int kMedia = 7;
inline constexpr int kSystem = 8;
inline constexpr int kMacro = 9;
inline constexpr int kGunKey = 10;
inline constexpr int kCombination = 11;
}  // namespace key_page

// One ready-made function of a page list. name is the language key that
// names it in the key information list; empty where the list names the
// function otherwise (through the key code table, or as modifier + key).
struct FunctionRow {
  KeyFunction function;
  std::string_view name;
};

// The page lists, in item order: the item index is the row index.
std::span<const FunctionRow> MouseButtonTable();  // page 1, 5 rows
std::span<const FunctionRow> DpiFunctionTable();  // page 4, 3 rows
std::span<const FunctionRow> MediaKeyTable();     // page 7, 18 rows
std::span<const FunctionRow> SystemKeyTable();    // page 8, 3 rows
std::span<const FunctionRow> ComboKeyTable();     // page 11, 11 rows

// The list of a table page (1, 4, 7, 8, 11); empty for the other pages.
std::span<const FunctionRow> PageTable(int page);

// The names of the kinds whose functions no table lists one by one.
struct KindName {
  uint8_t kind;
  std::string_view name;
};
std::span<const KindName> KindNameTable();

struct KindPage {
  uint8_t kind;
  int page;
};
std::span<const KindPage> KindToPageTable();
// The page that edits a function of this kind; key_page::kNone when the
// editor has none.
int KindToPage(uint8_t kind);

}  // namespace tr40
