#pragma once

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/profiles/json_file.h"

namespace tr40 {

struct ProfileEntry {
  std::string name;  // "profilename", UTF-8
  std::string id;    // "profileUUID": names the profile file
  bool operator==(const ProfileEntry&) const = default;
};

// The page tabs that a panel kind hides or shows; tabs not named keep the
// visibility the skin gives them.
struct TabVisibility {
  std::vector<std::string_view> hidden;
  std::vector<std::string_view> shown;
};
TabVisibility TabVisibilityFor(int32_t panelKind);

// A device's list of named profiles: "ProfileList.ini" (a JSON document) in
// the device's data folder, one "<id>.Json" profile file per entry. This is
// the list's logic; the profile panel of a page shows it.
class ProfileList {
 public:
  static constexpr const char* kListFileName = "ProfileList.ini";
  static constexpr int kMaxProfiles = 50;

  void SetPanelKind(int32_t kind) { panelKind_ = kind; }
  int32_t GetPanelKind() const { return panelKind_; }
  void SetFolders(const std::filesystem::path& dataFolder, const std::filesystem::path& defaultProfile);

  // Reads the list file. A missing or empty list is recreated with one
  // profile "Profile1" whose file is made from the default profile. Entries
  // whose id cannot name a file in the data folder are dropped from the file.
  // Then selects the recorded entry. Returns the entries.
  const std::vector<ProfileEntry>& LoadProfileList();

  // Selects entry `index` and records it in the list file; an index outside
  // the list selects entry 0.
  void SelectProfile(int index);

  const std::vector<ProfileEntry>& Entries() const { return entries_; }
  // -1 while nothing is selected.
  int GetSelectedIndex() const { return selected_; }
  const std::string& GetCurrentProfileId() const { return currentProfileId_; }

  std::filesystem::path ListFilePath() const { return dataFolder_ / kListFileName; }
  // "<data folder>/<id>.Json".
  std::filesystem::path ProfilePath(std::string_view id) const;

  // Adding, copying, deleting, renaming, importing and exporting profiles
  // come with the profile panel.

 private:
  void CreateFirstProfile();
  bool RepairEntries();

  int32_t panelKind_ = 0;
  std::filesystem::path dataFolder_;
  std::filesystem::path defaultProfile_;
  Json::Value listDocument_;
  std::vector<ProfileEntry> entries_;
  int selected_ = -1;
  std::string currentProfileId_;
  JsonFile file_;
};

}  // namespace tr40
