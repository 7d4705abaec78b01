/*
 * Loads, edits and saves one device's section of a JSON profile document, keeping it in section_
 * between LoadSection and Save. Get accessors turn members into fixed records, with Byte narrowing
 * integers and Flag turning booleans into 0 or 1, and cache each result; Set accessors rebuild the
 * member inside section_. Saving goes through WriteSection, which rereads the file and replaces
 * only Device[deviceIndex_]. A secondary section follows the same path for another profile.
 * GetCustomEffect relies on GetLightInfo having filled the light cache and on LoadLightConfig and
 * the light config path.
 */
#include "core/profiles/basic_profiledata.h"

#include <string>

#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

// Narrows by truncation to 8 bits, so 300 becomes 44 and -1 becomes 255.
uint8_t Byte(const Json::Value& object, const char* key) { return static_cast<uint8_t>(json::ReadInt(object, key)); }
uint8_t Flag(const Json::Value& object, const char* key) { return json::ReadBool(object, key) ? 1 : 0; }

// "Device"[index] of a document, made an array element that can be assigned.
Json::Value& DeviceSlot(Json::Value& document, int index) {
  // Non-const Json::Value indexing grows an array to index + 1, filling nulls, so a short Device
  // array is extended before assignment.
  return json::ArrayMember(document, "Device")[static_cast<Json::ArrayIndex>(index)];
}

}  // namespace

// Writes to profilePath_, so SetProfilePath must be called before saving.
void CBasicProfiledata::Save() { WriteSection(Json::Value(section_), profilePath_); }

// Reading the whole file first keeps every other Device element and top-level member as it is on
// disk.
void CBasicProfiledata::WriteSection(const Json::Value& section, const std::filesystem::path& path) {
  Json::Value document = file_.ReadJson(path);
  DeviceSlot(document, deviceIndex_) = section;
  file_.WriteJson(document, path);
}

void CBasicProfiledata::SaveSecondary(const std::filesystem::path& path) {
  WriteSection(Json::Value(secondarySection_), path);
}

// No read comes first, so whatever the file held is replaced by this document.
void CBasicProfiledata::WriteDocument(const Json::Value& document, const std::filesystem::path& path) {
  file_.WriteJson(document, path);
}

// Replaces section_ outright, so Set changes not yet saved are lost.
Json::Value CBasicProfiledata::LoadSection(const std::filesystem::path& path) { return LoadInto(section_, path); }

Json::Value CBasicProfiledata::LoadSecondarySection(const std::filesystem::path& path) {
  return LoadInto(secondarySection_, path);
}

Json::Value CBasicProfiledata::LoadInto(Json::Value& section, const std::filesystem::path& path) {
  Json::Value document = file_.ReadJson(path);
  section = json::ElementOf(document, "Device", deviceIndex_);
  // A section that is not an object is as unusable as a missing one: the
  // profile gets the default's section instead.
  if (!section.isObject()) {
    // Falls back to the default profile's element at the same device index; when that is not an
    // object either, the section becomes null.
    section = json::ElementOf(file_.ReadJson(defaultPath_), "Device", deviceIndex_);
    if (!section.isObject()) section = Json::Value();
    // The write happens even when the section is null; only an object section lets later loads
    // skip this branch.
    DeviceSlot(document, deviceIndex_) = section;
    file_.WriteJson(document, path);
  }
  return section;
}

// An empty path is ignored, so the stored path cannot be cleared through either setter.
void CBasicProfiledata::SetProfilePath(const std::filesystem::path& path) {
  if (!path.empty()) profilePath_ = path;
}

void CBasicProfiledata::SetDefaultPath(const std::filesystem::path& path) {
  if (!path.empty()) defaultPath_ = path;
}

Json::Value CBasicProfiledata::LoadLightConfig(const std::filesystem::path& path) {
  lightConfig_ = file_.ReadJson(path);
  return lightConfig_;
}

// A negative index keeps the previous one, which starts at 0.
void CBasicProfiledata::SetDeviceIndex(int index) {
  if (index >= 0) deviceIndex_ = index;
}

// Keys differ from field names: SelectItem is the mode, Light the brightness, Fx the direction.
// The cache is overwritten even when LightInfo is missing, and GetCustomEffect reads its mode.
LightInfo CBasicProfiledata::GetLightInfo() {
  const Json::Value& info = json::Member(section_, "LightInfo");
  LightInfo light{};
  if (info.isObject()) {
    light.mode = Byte(info, "SelectItem");
    light.brightness = Byte(info, "Light");
    light.speed = Byte(info, "Speed");
    light.direction = Byte(info, "Fx");
    light.multicolor = Flag(info, "MultiColor");
    light.red = Byte(info, "Red");
    light.green = Byte(info, "Green");
    light.blue = Byte(info, "Blue");
    light.zzccLedMode = Byte(info, "ZZCCLedMode");
    light.customGroup = Byte(info, "CustomGroup");
    light.oldLedMode = Byte(info, "OldLedmode");
  }
  lightCache_ = light;
  return light;
}

// Builds a fresh object, so keys the old LightInfo had beyond these eleven are dropped.
void CBasicProfiledata::SetLightInfo(const LightInfo& light) {
  lightCache_ = light;
  Json::Value info(Json::objectValue);
  info["SelectItem"] = light.mode;
  info["Light"] = light.brightness;
  info["Speed"] = light.speed;
  info["Fx"] = light.direction;
  info["MultiColor"] = light.multicolor;
  info["Red"] = light.red;
  info["Green"] = light.green;
  info["Blue"] = light.blue;
  info["ZZCCLedMode"] = light.zzccLedMode;
  info["CustomGroup"] = light.customGroup;
  info["OldLedmode"] = light.oldLedMode;
  json::MakeObject(section_)["LightInfo"] = std::move(info);
}

namespace {
// Key i names audio.bytes[i]; the order must match AudioLightInfo's byte layout.
constexpr const char* kAudioLightKeys[9] = {"AudioMode", "BkColorR", "BkColorG",    "BkColorB",      "FgColorR",
                                            "FgColorG",  "FgColorB", "7ColorFlags", "ColorTypeFlags"};
}

AudioLightInfo CBasicProfiledata::GetAudioLight() {
  const Json::Value& info = json::Member(section_, "AudioLightInfo");
  AudioLightInfo audio{};
  if (info.isObject()) {
    // Only bytes 0 to 7 come from the file; ColorTypeFlags is written by SetAudioLight but never
    // read back.
    for (size_t i = 0; i < 8; ++i) audio.bytes[i] = Byte(info, kAudioLightKeys[i]);
    // The colour type is always reported as set, whatever the file says.
    audio.bytes[8] = 1;
  }
  audioLightCache_ = audio;
  return audio;
}

void CBasicProfiledata::SetAudioLight(const AudioLightInfo& light) {
  audioLightCache_ = light;
  Json::Value info(Json::objectValue);
  // Indexes the key table by light.bytes.size(), which must not exceed the nine keys.
  for (size_t i = 0; i < light.bytes.size(); ++i) info[kAudioLightKeys[i]] = light.bytes[i];
  json::MakeObject(section_)["AudioLightInfo"] = std::move(info);
}

// List entries use their own keys (LEDREGMode, LEDBrightness and so on), and direction is read as
// a flag here, so it only ever becomes 0 or 1.
std::vector<LightInfo> CBasicProfiledata::GetLightList() {
  const Json::Value& list = json::Member(section_, "LightList");
  std::vector<LightInfo> lights(json::ArraySize(list));
  for (Json::ArrayIndex i = 0; i < lights.size(); ++i) {
    const Json::Value& entry = list[i];
    if (!entry.isObject()) continue;  // no entry: all zero, not present
    LightInfo& light = lights[i];
    light.mode = Byte(entry, "LEDREGMode");
    light.brightness = Byte(entry, "LEDBrightness");
    light.speed = Byte(entry, "LEDSpeed");
    light.direction = Flag(entry, "LEDDirection");
    light.multicolor = Flag(entry, "LEDMultiColor");
    light.red = Byte(entry, "red");
    light.green = Byte(entry, "green");
    light.blue = Byte(entry, "blue");
    light.present = 1;
  }
  lightListCache_ = lights;
  return lights;
}

// Each key number is its array position cast to 16 bits; current and default functions are
// unpacked from their packed integers.
std::vector<KeyAssignment> CBasicProfiledata::ReadKeyList(const Json::Value& section) {
  const Json::Value& list = json::Member(section, "KeyList");
  std::vector<KeyAssignment> keys(json::ArraySize(list));
  for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
    const Json::Value& entry = list[i];
    const auto index = static_cast<uint16_t>(i);
    keys[i].current = {index, KeyFunction::FromPacked(static_cast<uint32_t>(json::ReadInt(entry, "Assignment")))};
    keys[i].defaults = {index,
                        KeyFunction::FromPacked(static_cast<uint32_t>(json::ReadInt(entry, "DefaultAssignment")))};
  }
  return keys;
}

// Writes positions 0 to keys.size() - 1, growing the list when keys is longer; entries beyond keys
// keep their old Assignment.
void CBasicProfiledata::WriteKeyList(Json::Value& section, const std::vector<KeyAssignment>& keys) {
  Json::Value& list = json::ArrayMember(section, "KeyList");
  for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
    // Only the current function: the defaults belong to the default profile.
    json::MakeObject(list[i])["Assignment"] = keys[i].current.function.Packed();
  }
}

// Rereads section_ on each call, so it reflects SetKeyList; the secondary pair below works the
// same on secondarySection_.
std::vector<KeyAssignment> CBasicProfiledata::GetKeyList() {
  keyListCache_ = ReadKeyList(section_);
  return keyListCache_;
}

void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignment>& keys) {
  keyListCache_ = keys;
  WriteKeyList(section_, keys);
}

std::vector<KeyAssignment> CBasicProfiledata::GetSecondaryKeyList() {
  secondaryKeyListCache_ = ReadKeyList(secondarySection_);
  return secondaryKeyListCache_;
}

void CBasicProfiledata::SetSecondaryKeyList(const std::vector<KeyAssignment>& keys) {
  secondaryKeyListCache_ = keys;
  WriteKeyList(secondarySection_, keys);
}

// Custom modes are numbered after the built-in ones: with builtInModeCount_ 3, mode 5 selects
// entry 2 of this device's LightInfo list in the light config, and modes below 3 give no steps. An
// unloaded light config also gives none.
std::vector<LightEffectStep> CBasicProfiledata::GetCustomEffect() {
  std::vector<LightEffectStep> steps;
  const int entry = int{lightCache_.mode} - builtInModeCount_;
  if (!lightConfig_.isNull() && entry >= 0) {
    const std::string guid =
        json::ReadString(json::Element(json::ElementOf(lightConfig_, "LightInfo", deviceIndex_), entry), "Guid");
    // The effect file is looked up beside the custom light list, in the
    // device's data folder, not wherever the process happens to run. A Guid
    // that could name a file outside that folder is refused, so a crafted
    // light list cannot make the program read other files.
    const std::filesystem::path folder = lightConfigPath_.parent_path();
    // A light config path with no parent folder gives no steps.
    if (IsPlainFileStem(guid) && !folder.empty()) {
      // The effect file is named by the Guid plus ".light"; a missing LEDEffectList gives zero
      // steps.
      const Json::Value effect = file_.ReadJson(folder / (guid + ".light"));
      const Json::Value& list = json::Member(effect, "LEDEffectList");
      steps.resize(json::ArraySize(list));
      for (Json::ArrayIndex i = 0; i < steps.size(); ++i) {
        const Json::Value& step = list[i];
        LightEffectStep& out = steps[i];
        out.mode = Byte(step, "LEDREGMode");
        out.brightness = Byte(step, "LEDBrightness");
        out.speed = Byte(step, "LEDSpeed");
        out.direction = Byte(step, "LEDDirection");
        out.multicolor = Byte(step, "LEDMultiColor");
        out.red = Byte(step, "red");
        out.green = Byte(step, "green");
        out.blue = Byte(step, "blue");
        // Time and Cyle are taken from ReadInt directly rather than narrowed through Byte.
        out.time = json::ReadInt(step, "Time");
        out.cycle = json::ReadInt(step, "Cyle");
      }
    }
  }
  // The cache is replaced even when no effect was found, which empties it.
  customEffectCache_ = steps;
  return steps;
}

}  // namespace tr40
