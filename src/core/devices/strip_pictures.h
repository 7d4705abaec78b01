#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tr40 {

// What the strip and the battery indicator show; the window draws it.

// The picture word of a strip item ("ms", "kb", "hard_mp", ...) for a
// device kind and sub-kind; none for a mouse pad of an unknown sub-kind,
// whose item keeps the pictures it has.
std::optional<std::string> StripPictureWord(int32_t kind, int32_t subKind);

struct StripPictures {
  std::string normal;           // "common/device_ico/<w>_device_normal.svg"
  std::string selected;         // "..._device_selected.svg"
  std::string synchroNormal;    // "..._device_synchro_normal.svg"
  std::string synchroSelected;  // "..._device_synchro_selected.svg"
  std::string nameKey;          // "<w>_device_name_text", a language key
};
StripPictures PicturesFor(const std::string& word);

// The battery indicator for a six-byte report: percent, state, phone, link.
struct BatteryDisplay {
  int percent = 0;                         // at most 100; the gauge fills to it
  bool wirelessMark = false;               // a mouse reached through the receiver
  std::optional<std::string> statusImage;  // none: the state byte is unknown, nothing changes
  std::optional<std::string> phoneTip;     // only for the mouse pad
  std::optional<std::string> phoneImage;
};
// powerKind: the device kind, a receiver mouse counted as a mouse (2).
BatteryDisplay DisplayBattery(const std::array<uint8_t, 6>& report, int32_t powerKind);

}  // namespace tr40
