/*
 * Reads and writes the music-lighting colour groups kept under "Device"/"AudioLightInfo" of a JSON
 * file, and turns the chosen group into the colour sent to the recorder. AudioLightStyles converts
 * between that JSON object and the record, clamping values in both directions. AudioLightFile
 * holds a copy of the user's "Device" object in device_ and the record parsed from it in styles_.
 * Load fills both, while Save and Reset update both and write the object back into the user's file
 * through WriteUserDevice.
 */
#include "core/editors/audio_light_styles.h"

#include <algorithm>
#include <system_error>

#include "core/app/folders.h"
#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

constexpr const char* kDevice = "Device";
constexpr const char* kInfo = "AudioLightInfo";
constexpr const char* kChosen = "nAudioStyle";
// Keys indexed by group; each level row is red, green, blue in that order, matching levels[group].
constexpr const char* kNameKeys[kAudioGroupCount] = {"nStyleName1", "nStyleName2", "nStyleName3", "nStyleName4"};
constexpr const char* kLevelKeys[kAudioGroupCount][3] = {
    {"nStyleR0", "nStyleG0", "nStyleB0"},
    {"nStyleR1", "nStyleG1", "nStyleB1"},
    {"nStyleR2", "nStyleG2", "nStyleB2"},
    {"nStyleR3", "nStyleG3", "nStyleB3"},
};
constexpr const char* kDefaultNames[kAudioGroupCount] = {"第一组", "第二组", "第三组", "第四组"};

// The "Device" object of a document; null when there is none, or when what
// is there is no object (nothing could be read from it).
Json::Value DeviceOf(const Json::Value& document) {
  const Json::Value& device = json::Member(document, kDevice);
  // The object is returned by value, so device_ never refers into the document it was read from.
  return device.isObject() ? device : Json::Value();
}

}  // namespace

AudioLightStyles AudioLightStyles::FromDevice(const Json::Value& device) {
  AudioLightStyles styles;
  const Json::Value& info = json::Member(device, kInfo);
  if (!info.isObject()) return styles;
  const int chosen = json::ReadInt(info, kChosen);
  // A stored 7 or -1 both become group 0.
  styles.chosen = chosen >= 0 && chosen < kAudioGroupCount ? chosen : 0;
  for (size_t group = 0; group < kAudioGroupCount; ++group) {
    styles.names[group] = json::ReadString(info, kNameKeys[group]);
    for (size_t component = 0; component < 3; ++component) {
      styles.levels[group][component] =
          std::clamp(json::ReadInt(info, kLevelKeys[group][component]), 0, kAudioLevelMax);
    }
  }
  return styles;
}

void AudioLightStyles::WriteInto(Json::Value& device) const {
  Json::Value& info = json::ObjectMember(device, kInfo);
  // The file holds only values the record can read back as they are.
  info[kChosen] = chosen >= 0 && chosen < kAudioGroupCount ? chosen : 0;
  for (size_t group = 0; group < kAudioGroupCount; ++group) {
    info[kNameKeys[group]] = names[group];
    for (size_t component = 0; component < 3; ++component) {
      info[kLevelKeys[group][component]] = std::clamp(levels[group][component], 0, kAudioLevelMax);
    }
  }
}

std::string DefaultAudioGroupName(int group) {
  return group >= 0 && group < kAudioGroupCount ? kDefaultNames[group] : std::string();
}

// For level 5, 5 × 255 = 1275, and 1275 / 9 = 141 by integer division.
int AudioLevelToComponent(int level) { return std::clamp(level, 0, kAudioLevelMax) * 255 / kAudioLevelMax; }

AudioColour AudioColourMessage(const AudioLightStyles& styles) {
  // chosen is clamped here too, so a value outside 0..3 picks group 0 or 3 instead of indexing
  // outside levels.
  const auto group = static_cast<size_t>(std::clamp(styles.chosen, 0, kAudioGroupCount - 1));
  const std::array<int, 3>& levels = styles.levels[group];
  AudioColour colour{AudioLevelToComponent(levels[0]), AudioLevelToComponent(levels[1]),
                     AudioLevelToComponent(levels[2])};
  if (colour.green == 0) colour.green = 1;
  return colour;
}

AudioLightFile AudioLightFile::Standard() {
  return AudioLightFile(UserDataFolder() / kFileName, DefaultDataFolder() / kFileName);
}

const AudioLightStyles& AudioLightFile::Load() {
  // This is null when the user's file has no readable "Device" object, which triggers the fallback
  // to the shipped copy.
  device_ = DeviceOf(JsonFile().ReadJson(userFile_));
  if (device_.isNull()) {
    const Json::Value shipped = JsonFile().ReadJson(defaultFile_);
    device_ = DeviceOf(shipped);
    if (!device_.isNull()) {
      // The user's copy is the one written from now on.
      std::error_code error;
      // Errors are ignored here, and so is the write's result: Load still returns the shipped
      // record even if the user's copy could not be written.
      std::filesystem::create_directories(userFile_.parent_path(), error);
      (void)JsonFile().WriteJson(shipped, userFile_);
    }
  }
  styles_ = AudioLightStyles::FromDevice(device_);
  return styles_;
}

bool AudioLightFile::Save(const AudioLightStyles& styles) {
  styles.WriteInto(json::MakeObject(device_));
  // Re-read from the object, so styles_ holds the clamped values as stored rather than the values
  // passed in.
  styles_ = AudioLightStyles::FromDevice(device_);
  return WriteUserDevice();
}

bool AudioLightFile::Reset() {
  Json::Value shipped = DeviceOf(JsonFile().ReadJson(defaultFile_));
  if (shipped.isNull()) return false;
  // Kept so that a failed write leaves device_, and with it styles_, as they were.
  const Json::Value previous = device_;
  device_ = std::move(shipped);
  if (!WriteUserDevice()) {
    device_ = previous;
    return false;
  }
  styles_ = AudioLightStyles::FromDevice(device_);
  return true;
}

bool AudioLightFile::WriteUserDevice() {
  // The user's file may hold more than "Device"; only that is replaced. A
  // file that is no JSON object any more is written afresh.
  Json::Value document = JsonFile().ReadJson(userFile_);
  json::MakeObject(document)[kDevice] = device_;
  std::error_code error;
  std::filesystem::create_directories(userFile_.parent_path(), error);
  // A result of 0 from WriteJson counts as success, and any other code as failure.
  return JsonFile().WriteJson(document, userFile_) == 0;
}

}  // namespace tr40
