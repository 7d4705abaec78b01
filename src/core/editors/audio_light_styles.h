#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tr40 {

// The music-reactive lighting's colour groups: four named colours, each red,
// green and blue as a level 0..9, and the group the recorder lights with.
inline constexpr int kAudioGroupCount = 4;
inline constexpr int kAudioLevelMax = 9;

struct AudioLightStyles {
  int chosen = 0;                                             // 0..3
  std::array<std::string, kAudioGroupCount> names{};          // UTF-8
  std::array<std::array<int, 3>, kAudioGroupCount> levels{};  // red, green, blue per group

  bool operator==(const AudioLightStyles&) const = default;

  // The record held by a "Device" object of "AudioFile.json". Whatever the
  // object lacks or holds in the wrong type reads as empty (name) or 0; a
  // chosen group outside 0..3 reads as 0 and a level outside 0..9 is held
  // at the nearer end, so the dialog's sliders can show every value.
  static AudioLightStyles FromDevice(const Json::Value& device);
  // Writes the record into the "AudioLightInfo" of `device` (made an
  // object where it is none), keeping the other members.
  void WriteInto(Json::Value& device) const;
};

// A group's default name ("第一组" .. "第四组" for groups 0..3), the name an
// emptied name field falls back to; empty for any other group.
std::string DefaultAudioGroupName(int group);

// What the recorder is told of the chosen group's colour: red, green and
// blue 0..255. A level L is L × 255 / 9 (0, 28, 56, … 226, 255). A green
// of 0 is sent as 1, after the scaling, so the recorder never receives a
// zero green and the colour still looks as chosen.
struct AudioColour {
  int red = 0;
  int green = 0;
  int blue = 0;

  bool operator==(const AudioColour&) const = default;
};
int AudioLevelToComponent(int level);
AudioColour AudioColourMessage(const AudioLightStyles& styles);

// "AudioFile.json": the user's copy in the user data folder, the shipped
// copy in the default data folder. The object keeps the user's "Device"
// object, as read or last written, and the record read from it.
class AudioLightFile {
 public:
  static constexpr const char* kFileName = "AudioFile.json";

  AudioLightFile(std::filesystem::path userFile, std::filesystem::path defaultFile)
      : userFile_(std::move(userFile)), defaultFile_(std::move(defaultFile)) {}
  // "<data home>/TR40-MAXI/AudioFile.json" over "<program data>/DefaultData/AudioFile.json".
  static AudioLightFile Standard();

  const std::filesystem::path& UserFile() const { return userFile_; }
  const std::filesystem::path& DefaultFile() const { return defaultFile_; }

  // The user's "Device" object; when the user's file is missing, unreadable
  // or has no "Device" object, the shipped copy's, and the shipped file
  // then replaces the user's whole. When neither can be read the record is
  // empty and no file is written. Returns the record.
  const AudioLightStyles& Load();

  // The dialog's record accepted: into the kept "Device" object, which then
  // replaces the "Device" of the user's file (the rest of that file kept).
  // False when the file could not be written; the kept record is the new
  // one either way, as the recorder already lights with it.
  bool Save(const AudioLightStyles& styles);

  // The shipped "Device" replaces the user's, in the file and here. False,
  // with nothing changed, when the shipped copy cannot be read (the user's
  // settings are not traded for nothing) or the file cannot be written.
  bool Reset();

  const AudioLightStyles& Styles() const { return styles_; }
  const Json::Value& Device() const { return device_; }

 private:
  bool WriteUserDevice();

  std::filesystem::path userFile_;
  std::filesystem::path defaultFile_;
  Json::Value device_;
  AudioLightStyles styles_;
};

}  // namespace tr40
