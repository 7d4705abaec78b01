/*
 * Maps the keyboard record's six options, five custom colour groups and chosen group to and from
 * the profile section. Getters read the section and setters write it through Section, which turns
 * a missing or wrong-typed container into an object or array first. Each call also stores its
 * value in a cache member. GetCustomKeyColors writes even when it only reads, filling missing keys
 * with black.
 */
#include "core/profiles/keyboard_profiledata.h"

#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

// The position of each key is its KeyboardSettings::Word index.
constexpr const char* kSettingKeys[] = {"Repeat", "RepeatDelay", "Key6Flag", "PollingRate", "WFlag", "WinFlag"};

Json::Value ColorObject(const KeyColor& color) {
  Json::Value object(Json::objectValue);
  object["Red"] = color.red;
  object["Green"] = color.green;
  object["Blue"] = color.blue;
  object["Alpha"] = color.alpha;
  return object;
}

}  // namespace

KeyboardSettings CKeyboardProfiledata::GetKeyboardSettings() {
  KeyboardSettings settings{};
  const Json::Value& system = json::Member(GetSection(), "SystemStages");
  for (size_t i = 0; i < settings.words.size(); ++i) {
    // A missing or non-numeric key reads as 0. A wider value keeps its low 16 bits, so 70000
    // becomes 4464.
    settings.words[i] = static_cast<uint16_t>(json::ReadInt(system, kSettingKeys[i]));
  }
  settingsCache_ = settings;
  return settings;
}

void CKeyboardProfiledata::SetKeyboardSettings(const KeyboardSettings& settings) {
  settingsCache_ = settings;
  Json::Value& system = json::ObjectMember(Section(), "SystemStages");
  for (size_t i = 0; i < settings.words.size(); ++i) system[kSettingKeys[i]] = settings.words[i];
}

std::vector<KeyColor> CKeyboardProfiledata::GetCustomKeyColors(int group, int keys) {
  std::vector<KeyColor> colors;
  // A group byte read from a device may hold anything: only the five groups exist.
  if (group < 0 || group >= kCustomGroups || keys <= 0) return colors;
  colors.resize(static_cast<size_t>(keys));
  Json::Value& groups = json::ArrayMember(json::ObjectMember(Section(), "CustomLightMode"), "LightColorInfo");
  // Indexing past the end grows the JSON array with nulls, and MakeArray turns a null or
  // wrong-typed group into an empty array.
  Json::Value& list = json::MakeArray(groups[static_cast<Json::ArrayIndex>(group)]);
  for (Json::ArrayIndex i = 0; i < static_cast<Json::ArrayIndex>(keys); ++i) {
    if (i >= list.size() || !list[i].isObject()) {
      // colors[i] stays black. Since i rises by one, each write extends the list by exactly one
      // element.
      list[i] = ColorObject({});
      continue;
    }
    const Json::Value& entry = list[i];
    // Each channel keeps its low 8 bits, so 300 becomes 44.
    colors[i] = KeyColor{static_cast<uint8_t>(json::ReadInt(entry, "Red")),
                         static_cast<uint8_t>(json::ReadInt(entry, "Green")),
                         static_cast<uint8_t>(json::ReadInt(entry, "Blue")),
                         static_cast<uint8_t>(json::ReadInt(entry, "Alpha"))};
  }
  colorCache_ = colors;
  return colors;
}

void CKeyboardProfiledata::SetCustomKeyColors(const std::vector<KeyColor>& colors, int group) {
  if (group < 0 || group >= kCustomGroups) return;
  colorCache_ = colors;
  Json::Value& groups = json::ArrayMember(json::ObjectMember(Section(), "CustomLightMode"), "LightColorInfo");
  Json::Value& list = json::MakeArray(groups[static_cast<Json::ArrayIndex>(group)]);
  // Only positions below colors.size() are overwritten; a longer stored list keeps its tail.
  for (Json::ArrayIndex i = 0; i < colors.size(); ++i) list[i] = ColorObject(colors[i]);
}

int CKeyboardProfiledata::GetCustomGroupIndex() {
  // A missing member reads as 0. Unlike the setter, this never creates "CustomLightMode".
  groupIndex_ = json::ReadInt(json::Member(GetSection(), "CustomLightMode"), "CustomLightModeGroupIndex");
  return groupIndex_;
}

void CKeyboardProfiledata::SetCustomGroupIndex(int group) {
  groupIndex_ = group;
  json::ObjectMember(Section(), "CustomLightMode")["CustomLightModeGroupIndex"] = group;
}

}  // namespace tr40
