/*
 * Turns device data into what the strip and the battery indicator draw. StripPictureWord maps a
 * kind to a word. PicturesFor builds the four SVG paths and the language key from that word.
 * DisplayBattery reads a six-byte report into a percent, a status image and, for kind 3, a phone
 * tip and image.
 */
#include "core/devices/strip_pictures.h"

namespace tr40 {

std::optional<std::string> StripPictureWord(int32_t kind, int32_t subKind) {
  switch (kind) {
    case 1:
      return "kb";
    case 2:
      return "ms";
    case 3:
      if (subKind == 0) return "hard_mp";
      if (subKind == 1) return "soft_mp";
      // The caller keeps the item's current pictures for this case.
      return std::nullopt;
    case 4:
    case 7:
      return "hd";
    case 5:
      return "hub";
    default:
      // Used as it stands: the word for every kind not listed, so it must match the picture file
      // names.
      return "unknow";
  }
}

StripPictures PicturesFor(const std::string& word) {
  const std::string base = "common/device_ico/" + word;
  return {base + "_device_normal.svg", base + "_device_selected.svg", base + "_device_synchro_normal.svg",
          base + "_device_synchro_selected.svg", word + "_device_name_text"};
}

BatteryDisplay DisplayBattery(const std::array<uint8_t, 6>& report, int32_t powerKind) {
  BatteryDisplay display;
  display.percent = report[0] > 100 ? 100 : report[0];
  display.wirelessMark = powerKind == 2 && report[3] != 0;
  // A state byte above 2 leaves statusImage empty, so the shown image stays unchanged.
  switch (report[1]) {
    case 0:
      display.statusImage = "power/powered.svg";
      break;
    case 1:
      display.statusImage = "power/powering.svg";
      break;
    case 2:
      display.statusImage = "power/power.svg";
      break;
    default:
      break;
  }
  if (powerKind == 3) {
    static constexpr const char* kPhones[] = {"Phone_type_no_device", "Phone_type_iphone", "Phone_type_samsung",
                                              "Phone_type_other"};
    // A phone byte of 0 or above 3 falls back to entry 0, so the index always stays inside
    // kPhones.
    const int phone = report[2] >= 1 && report[2] <= 3 ? report[2] : 0;
    display.phoneTip = kPhones[phone];
    display.phoneImage = std::string("power/") + kPhones[phone] + ".svg";
  }
  return display;
}

}  // namespace tr40
