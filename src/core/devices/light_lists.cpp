/*
 * Fills a device's effect, area and custom-effect lists from two JSON files, answers whether the
 * lighting editor offers an effect, and reads macro names from an index file. Each list is
 * replaced only when its JSON array is present for the device.
 */
#include "core/devices/light_lists.h"

#include <algorithm>

#include "core/editors/macro_file.h"
#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"

namespace tr40 {

void LoadLightLists(LightLists& lists, const std::filesystem::path& defaultFolder,
                    const std::filesystem::path& userFolder, const std::string& lightConfigName, int device) {
  JsonFile file;
  // A negative device number reads entry 0.
  const auto index = static_cast<Json::ArrayIndex>(std::max(device, 0));
  const Json::Value defaults = file.ReadJson(defaultFolder / "default_light.json");
  if (defaults.isObject()) {
    // DefaultLightName holds one array per device; the device number picks its entry.
    const Json::Value& effects = json::Element(json::Member(defaults, "DefaultLightName"), index);
    if (effects.isArray()) {
      // All three are cleared and filled in one loop so they stay parallel: entry i of each
      // describes the same effect.
      lists.effectNames.clear();
      lists.effectVisible.clear();
      lists.effectCodes.clear();
      for (const Json::Value& effect : effects) {
        lists.effectNames.push_back(json::ReadString(effect, "LightName"));
        // An entry without "visible" is shown; one without "value" sends code 0.
        lists.effectVisible.push_back(json::ReadBool(effect, "visible", true));
        lists.effectCodes.push_back(json::ReadInt(effect, "value", 0));
      }
    }
    const Json::Value& areas = json::Element(json::Member(defaults, "AreaLightName"), index);
    if (areas.isArray()) {
      lists.areaNames.clear();
      for (const Json::Value& area : areas) lists.areaNames.push_back(json::ReadString(area, "LightName"));
    }
  }
  // The user's file sits in userFolder as lightConfigName followed by ".config".
  const Json::Value custom = file.ReadJson(userFolder / (lightConfigName + ".config"));
  if (custom.isObject()) {
    const Json::Value& lights = json::Element(json::Member(custom, "LightInfo"), index);
    if (lights.isArray()) {
      lists.customNames.clear();
      for (const Json::Value& light : lights) lists.customNames.push_back(json::ReadString(light, "LightName"));
    }
  }
}

bool OffersLightEffect(const LightLists& lists, int mode, int firstCustom) {
  if (mode < 0) return false;
  const auto index = static_cast<size_t>(mode);
  if (index < lists.effectVisible.size() && lists.effectVisible[index]) return true;
  // The first comparison keeps the unsigned subtraction from wrapping. Example: firstCustom 31,
  // mode 33 is custom entry 2, offered when at least 3 custom names exist. A visible built-in
  // effect at the same index is accepted first.
  return mode >= firstCustom && index - static_cast<size_t>(firstCustom) < lists.customNames.size();
}

std::vector<std::string> LoadMacroNames(const std::filesystem::path& indexFile) {
  std::vector<std::string> names;
  MacroIndexFile index;
  // A file that fails to load gives an empty list.
  if (index.Load(indexFile)) {
    for (const MacroIndexEntry& entry : index.entries) names.push_back(entry.name);
  }
  return names;
}

}  // namespace tr40
