#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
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

// The nine page tabs; page n (1 to 9) is tab n − 1.
inline constexpr std::array<std::string_view, 9> kPageTabs = {"deng_Op_tab",   "key_Op_tab",        "macro_Op_tab",
                                                              "system_Op_tab", "cursor_Op_tab",     "6533_voice_Op_tab",
                                                              "magic_Op_tab",  "Virtual7.1_Op_tab", "otherset_Op_tab"};

// The one tab that is selected when page n is shown, the other eight being
// unselected; none for n outside 1 to 9, which leaves all nine unselected.
std::optional<std::string_view> SelectPage(int page);

// A device's list of named profiles: "ProfileList.ini" (a JSON document) in
// the device's data folder, one "<id>.Json" profile file per entry. This is
// the list's logic; the profile panel of a page shows it.
class ProfileList {
 public:
  static constexpr const char* kListFileName = "ProfileList.ini";
  static constexpr int kMaxProfiles = 50;

  // Results of AddProfile, CopyProfile and ImportProfile.
  static constexpr int kDone = 0;
  static constexpr int kListFull = 1;
  // Results of RenameProfile.
  static constexpr int kNameInUse = 0;
  static constexpr int kRenamed = 1;
  static constexpr int kNameBlank = 2;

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

  // The list operations below work on a loaded list (nothing happens before
  // LoadProfileList). Each reads the list file again, changes it and writes
  // it back whole. Names are unique in a list ignoring letter case; ids of
  // new profiles come from JsonFile::MakeTimestampId and never change.

  // Appends "Profile<n>" with the first n whose name is free, its file made
  // from the default profile. The new profile is recorded as the selected
  // one for the next start, but the selection and the current profile id
  // stay: the device keeps its profile. kListFull with 50 entries.
  [[nodiscard]] int AddProfile();

  // Appends a copy of the selected profile named "<name> copy" (" copy"
  // again for every clash). kListFull with 50 entries.
  [[nodiscard]] int CopyProfile();

  // Appends the profile document read from `file` under `name`, with
  // "(1)", "(2)", … appended while the name is taken; the suffixes
  // accumulate (Game, Game(1) taken → Game(1)(2)). The caller has checked
  // the file (CheckProfileImport). kListFull with 50 entries or more.
  [[nodiscard]] int ImportProfile(const std::filesystem::path& file, const std::string& name);

  // Writes the selected profile's document to `file`, with its name and id.
  // Returns JsonFile::WriteJson's result (0, or -1 when it was not written).
  int ExportProfile(const std::filesystem::path& file);

  // Renames the selected profile; its id and file name stay. kNameBlank for
  // a name that is only white space, kNameInUse when another entry has the
  // name in any letter case (the entry's own name in other case is fine).
  [[nodiscard]] int RenameProfile(const std::string& name);

  // Removes the selected entry and its file. The next start selects the
  // entry before it (or the first); the list shows that entry selected now,
  // but nothing is activated: the current profile id stays until the next
  // SelectProfile. False, and nothing changed, with a single entry.
  bool DeleteProfile();

  // The selected profile's file back to the default profile, keeping its
  // name and id; a headset (kind 7) also keeps its own equaliser presets.
  void ResetProfile();

  // Reads the list file and returns its number of entries; GetProfilePathAt
  // then names entry `index`'s profile file as that read found it (empty for
  // an index outside it or an id that cannot name a file).
  int GetProfileCount();
  std::filesystem::path GetProfilePathAt(int index) const;

 private:
  void CreateFirstProfile();
  bool RepairEntries();
  void ReloadListDocument();
  std::string EntryId(int index) const;
  bool NameTaken(std::string_view name, int except = -1) const;
  void AppendEntry(const std::string& name, const std::string& id);

  int32_t panelKind_ = 0;
  std::filesystem::path dataFolder_;
  std::filesystem::path defaultProfile_;
  Json::Value listDocument_;
  Json::Value scanDocument_;
  std::vector<ProfileEntry> entries_;
  int selected_ = -1;
  std::string currentProfileId_;
  JsonFile file_;
};

}  // namespace tr40
