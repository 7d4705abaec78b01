#pragma once

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/profiles/json_file.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// A device's profile record: its section of the current profile document
// ("Device"[device index]) in memory, with accessors that turn parts of it
// into the fixed records the device classes send. `Get` accessors read the
// section (or give the default), keep the result in their cache and return a
// copy; `Set` accessors update the cache and the section only. Nothing
// reaches the disk until `Save`.
//
// Documents come from disk and may hold anything: a member of the wrong type
// reads as its default and is replaced when written.
class CBasicProfiledata {
 public:
  CBasicProfiledata() = default;
  virtual ~CBasicProfiledata() = default;
  CBasicProfiledata(const CBasicProfiledata&) = default;
  CBasicProfiledata& operator=(const CBasicProfiledata&) = default;

  // Writes the section into the profile file.
  virtual void Save();
  // Read-modify-write of one section: the other sections and the top-level
  // "profilename"/"profileUUID" stay as the file has them.
  virtual void WriteSection(const Json::Value& section, const std::filesystem::path& path);
  // Writes the secondary section into `path`.
  virtual void SaveSecondary(const std::filesystem::path& path);
  virtual void WriteDocument(const Json::Value& document, const std::filesystem::path& path);

  // Loads the section of `path`. When the file lacks it, the section of the
  // default profile is taken and the file written with it, so a profile's
  // file is created on its first load.
  Json::Value LoadSection(const std::filesystem::path& path);
  // The same into the secondary section, which scans other profiles without
  // disturbing the current one.
  Json::Value LoadSecondarySection(const std::filesystem::path& path);

  // An empty argument leaves the stored path as it is.
  void SetProfilePath(const std::filesystem::path& path);
  const std::filesystem::path& GetProfilePath() const { return profilePath_; }
  void SetDefaultPath(const std::filesystem::path& path);
  const std::filesystem::path& GetDefaultPath() const { return defaultPath_; }
  void SetLightConfigPath(const std::filesystem::path& path) { lightConfigPath_ = path; }
  const std::filesystem::path& GetLightConfigPath() const { return lightConfigPath_; }
  // Reads the custom light list ("orvix_light.config") whole; returns a copy.
  Json::Value LoadLightConfig(const std::filesystem::path& path);

  // Index of this device's section inside "Device" (0 for every device
  // class). A negative index is ignored.
  void SetDeviceIndex(int index);
  int GetDeviceIndex() const { return deviceIndex_; }

  // Subtracted from LightInfo's mode to index the custom light list; the
  // program leaves it 0.
  void SetBuiltInModeCount(int count) { builtInModeCount_ = count; }
  int GetBuiltInModeCount() const { return builtInModeCount_; }

  const Json::Value& GetSection() const { return section_; }
  const Json::Value& GetSecondarySection() const { return secondarySection_; }

  // "LightInfo"; all zero when missing.
  LightInfo GetLightInfo();
  void SetLightInfo(const LightInfo& light);

  // "AudioLightInfo"; byte 8 always reads as 1; all zero when missing.
  AudioLightInfo GetAudioLight();
  void SetAudioLight(const AudioLightInfo& light);

  // "LightList", the per-LED list of the default profile (read only).
  std::vector<LightInfo> GetLightList();

  // "KeyList": one assignment per key in the device's key order.
  std::vector<KeyAssignment> GetKeyList();
  // Writes only "Assignment" of the first list.size() keys; "DefaultAssignment"
  // is never changed.
  void SetKeyList(const std::vector<KeyAssignment>& keys);
  std::vector<KeyAssignment> GetSecondaryKeyList();
  void SetSecondaryKeyList(const std::vector<KeyAssignment>& keys);

  // The steps of the custom effect that LightInfo's mode (from the light
  // cache) selects in the custom light list; empty when there is none.
  std::vector<LightEffectStep> GetCustomEffect();

 protected:
  Json::Value& Section() { return section_; }

 private:
  Json::Value LoadInto(Json::Value& section, const std::filesystem::path& path);
  static std::vector<KeyAssignment> ReadKeyList(const Json::Value& section);
  static void WriteKeyList(Json::Value& section, const std::vector<KeyAssignment>& keys);

  std::filesystem::path profilePath_;
  std::filesystem::path defaultPath_;
  int builtInModeCount_ = 0;
  LightInfo lightCache_{};
  AudioLightInfo audioLightCache_{};
  std::vector<LightInfo> lightListCache_;
  Json::Value section_;
  JsonFile file_;
  Json::Value secondarySection_;
  std::filesystem::path lightConfigPath_;
  std::vector<LightEffectStep> customEffectCache_;
  Json::Value lightConfig_;
  std::vector<KeyAssignment> keyListCache_;
  std::vector<KeyAssignment> secondaryKeyListCache_;
  int deviceIndex_ = 0;
};

}  // namespace tr40
