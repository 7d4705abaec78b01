/*
 * Reads and writes the headset's parts of a profile document: GetSection gives read access to the
 * record, Section gives write access. The sound settings are copied field by field through a table
 * of member pointers. Equaliser presets are arrays of {"value": n} objects and go through
 * ReadPreset and WritePreset, which both bound the index and keep the last bands in eqValues_.
 * Reading a preset the document lacks writes it, so a getter can change the document.
 */
#include "core/profiles/ra6533_profiledata.h"

#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

constexpr const char* kSettingsKey = "SystemSetStages";
constexpr const char* kEqKey = "EQHzValueInfo";
constexpr const char* kCustomNamesKey = "CustomEQNameInfo";
constexpr const char* kCustomEqKey = "CustomEQHzValueInfo";

// Pairs a HeadsetSettings field with its JSON key, so reading and writing share one loop over
// kSettingKeys.
struct SettingKey {
  int32_t HeadsetSettings::*field;
  const char* key;
};
// In the order of the record; the misspellings are the file format's.
constexpr SettingKey kSettingKeys[] = {
    {&HeadsetSettings::magicEnable, "MagicEnable"},
    {&HeadsetSettings::magicType, "MagicType"},
    {&HeadsetSettings::eqType, "EqType"},
    {&HeadsetSettings::customEqSelectIndex, "CustomEqSeletIndex"},
    {&HeadsetSettings::micInSelect, "MicInSelect"},
    {&HeadsetSettings::micInValue, "MicInValue"},
    {&HeadsetSettings::micMonitorSelect, "MicMoniterSelect"},
    {&HeadsetSettings::micMonitorValue, "MicMoniterValue"},
};

// The upper bound matters because assigning to a Json array index past its end grows the array
// with nulls up to that index.
bool Storable(int index) { return index >= 0 && index <= CRa6533Profiledata::kMaxStoredIndex; }

Json::Value BandArray(const EqBands& bands) {
  Json::Value preset(Json::arrayValue);
  for (int32_t value : bands) {
    Json::Value band(Json::objectValue);
    band["value"] = value;
    preset.append(std::move(band));
  }
  return preset;
}

}  // namespace

HeadsetSettings CRa6533Profiledata::GetHeadsetSettings() {
  const Json::Value& stages = json::Member(GetSection(), kSettingsKey);
  HeadsetSettings settings{};
  // A missing key reads 0 through json::ReadInt, and the result replaces headsetCache_.
  for (const SettingKey& k : kSettingKeys) settings.*k.field = json::ReadInt(stages, k.key);
  headsetCache_ = settings;
  return settings;
}

void CRa6533Profiledata::SetHeadsetSettings(const HeadsetSettings& settings) {
  headsetCache_ = settings;
  Json::Value& stages = json::ObjectMember(Section(), kSettingsKey);
  for (const SettingKey& k : kSettingKeys) stages[k.key] = settings.*k.field;
}

std::optional<int> CRa6533Profiledata::EqPresetSlot(int eqType) {
  if (eqType == kCustomEqType) return std::nullopt;
  // Type 0 or 99 gives slot 1, type 5 gives slot 5, and the custom type 13 gives none.
  return eqType >= 1 && eqType <= kBuiltInEqPresetCount ? eqType : 1;
}

EqBands CRa6533Profiledata::ReadPreset(const char* key, int index) {
  EqBands bands{};
  // Out-of-range indexes return zeros without touching the document or eqValues_.
  if (!Storable(index)) return bands;
  const Json::Value& preset = json::ElementOf(GetSection(), key, index);
  if (preset.isArray()) {
    // Bands are read by position, so a short array leaves its trailing bands at 0.
    for (int b = 0; b < kEqBandCount; ++b) bands[b] = json::ReadInt(json::Element(preset, b), "value");
  } else {
    // A preset the document lacks is created with zero bands, as stored
    // profiles expect every preset they name to be there.
    WritePreset(key, index, bands);
  }
  eqValues_.assign(bands.begin(), bands.end());
  return bands;
}

void CRa6533Profiledata::WritePreset(const char* key, int index, const EqBands& bands) {
  if (!Storable(index)) return;
  // Replaces the whole preset. Lower slots that do not exist yet become null.
  json::ArrayMember(Section(), key)[static_cast<Json::ArrayIndex>(index)] = BandArray(bands);
  eqValues_.assign(bands.begin(), bands.end());
}

std::optional<EqBands> CRa6533Profiledata::GetEqBands(int eqType) {
  const std::optional<int> slot = EqPresetSlot(eqType);
  if (!slot) return std::nullopt;
  return ReadPreset(kEqKey, *slot);
}

void CRa6533Profiledata::SetEqBands(int eqType, const EqBands& bands) {
  if (const std::optional<int> slot = EqPresetSlot(eqType)) WritePreset(kEqKey, *slot, bands);
}

std::vector<std::string> CRa6533Profiledata::GetCustomEqNames() {
  const Json::Value& list = json::Member(GetSection(), kCustomNamesKey);
  std::vector<std::string> names(json::ArraySize(list));
  for (Json::ArrayIndex i = 0; i < names.size(); ++i) names[i] = json::ReadString(list[i], "Name");
  return names;
}

void CRa6533Profiledata::SetCustomEqNames(const std::vector<std::string>& names) {
  Json::Value list(Json::arrayValue);
  for (const std::string& name : names) {
    Json::Value entry(Json::objectValue);
    entry["Name"] = name;
    list.append(std::move(entry));
  }
  json::MakeObject(Section())[kCustomNamesKey] = std::move(list);
}

EqBands CRa6533Profiledata::GetCustomEqBands(int index) { return ReadPreset(kCustomEqKey, index); }

void CRa6533Profiledata::SetCustomEqBands(int index, const EqBands& bands) { WritePreset(kCustomEqKey, index, bands); }

void CRa6533Profiledata::RemoveCustomEq(int index) {
  if (index < 0) return;
  const auto at = static_cast<Json::ArrayIndex>(index);
  for (const char* key : {kCustomNamesKey, kCustomEqKey}) {
    // Each list is checked on its own, so a list too short for `at` is skipped while the other
    // still loses its entry.
    if (at >= json::ArraySize(json::Member(GetSection(), key))) continue;
    Json::Value& list = Section()[key];
    {
      Json::Value removed;
      // removeIndex shifts later presets down by one, so later custom indexes drop by one.
      list.removeIndex(at, &removed);
    }
  }
}

}  // namespace tr40
