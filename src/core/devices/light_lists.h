#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tr40 {

// A device's light effect lists: the built-in effects of "default_light.json"
// (language key, shown in the effect list or not, code sent to the device),
// its light areas and the user's custom effects ("<light config>.config").
struct LightLists {
  std::vector<std::string> effectNames;
  std::vector<bool> effectVisible;
  std::vector<int32_t> effectCodes;
  std::vector<std::string> areaNames;
  std::vector<std::string> customNames;
};

// Reads the lists of device number `device` (0 keyboard, 1 mouse, 2 mouse
// pad, 3 headset). A list whose file or entry is missing keeps what `lists`
// held, so a damaged file does not empty a page.
void LoadLightLists(LightLists& lists, const std::filesystem::path& defaultFolder,
                    const std::filesystem::path& userFolder, const std::string& lightConfigName, int device);

// Whether the lighting editor offers effect `mode`: a built-in effect the
// list shows, or a custom effect (their indexes start at firstCustom).
bool OffersLightEffect(const LightLists& lists, int mode, int firstCustom);

// The names of the macros listed in a macro index file; empty when it is missing.
std::vector<std::string> LoadMacroNames(const std::filesystem::path& indexFile);

}  // namespace tr40
