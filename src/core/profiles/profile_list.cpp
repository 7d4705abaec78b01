#include "core/profiles/profile_list.h"

#include <system_error>

#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

// An entry is usable when its id can name a profile file in the data folder.
bool UsableEntry(const Json::Value& entry) { return IsPlainFileStem(json::ReadString(entry, "profileUUID")); }

Json::Value NewEntry(const std::string& name, const std::string& id) {
  Json::Value entry(Json::objectValue);
  entry["profilename"] = name;
  entry["profileUUID"] = id;
  entry["profileislink"] = 0;
  entry["profilelinkmame"] = "";
  return entry;
}

}  // namespace

TabVisibility TabVisibilityFor(int32_t panelKind) {
  switch (panelKind) {
    case 1:  // keyboard
      return {{"cursor_Op_tab"}, {}};
    case 4:  // no device class; drawn as a headset
      return {{"cursor_Op_tab", "macro_Op_tab", "key_Op_tab"}, {}};
    case 3:  // mouse pad
    case 5:  // no device class; drawn as a hub
      return {{"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"}, {}};
    case 7:  // headset
      return {{"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"},
              {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}};
    default:
      return {};
  }
}

void ProfileList::SetFolders(const std::filesystem::path& dataFolder, const std::filesystem::path& defaultProfile) {
  dataFolder_ = dataFolder;
  defaultProfile_ = defaultProfile;
}

std::filesystem::path ProfileList::ProfilePath(std::string_view id) const {
  return dataFolder_ / (std::string(id) + ".Json");
}

const std::vector<ProfileEntry>& ProfileList::LoadProfileList() {
  listDocument_ = file_.ReadJson(ListFilePath());
  if (RepairEntries()) file_.WriteJson(listDocument_, ListFilePath());
  if (json::ArraySize(json::Member(listDocument_, "profilelist")) == 0) CreateFirstProfile();

  entries_.clear();
  const Json::Value& list = json::Member(listDocument_, "profilelist");
  for (Json::ArrayIndex i = 0; i < json::ArraySize(list); ++i) {
    entries_.push_back({json::ReadString(list[i], "profilename"), json::ReadString(list[i], "profileUUID")});
  }
  SelectProfile(json::ReadInt(listDocument_, "profileselect", 0));
  return entries_;
}

// An entry whose id is missing, not a string, or could reach outside the data
// folder ("../x", "a/b") cannot name its profile file. Such entries are
// dropped from the list document rather than skipped on display only: the
// list's positions are the panel's positions ("profileselect", and the later
// add/delete/rename work on list positions), so the document and the entries
// must stay in step. The selection follows its entry, or falls back to 0 when
// that entry was dropped. Returns whether anything was dropped.
bool ProfileList::RepairEntries() {
  const Json::Value& list = json::Member(listDocument_, "profilelist");
  if (!list.isArray()) return false;
  const int recorded = json::ReadInt(listDocument_, "profileselect", 0);
  int select = recorded;
  Json::Value kept(Json::arrayValue);
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    if (UsableEntry(list[i])) {
      kept.append(list[i]);
    } else if (static_cast<int>(i) == recorded) {
      select = 0;
    } else if (static_cast<int>(i) < recorded && select > 0) {
      --select;
    }
  }
  if (kept.size() == list.size()) return false;
  listDocument_["profilelist"] = std::move(kept);
  listDocument_["profileselect"] = select;
  return true;
}

void ProfileList::CreateFirstProfile() {
  const std::string id = JsonFile::MakeTimestampId();
  std::error_code ignored;
  std::filesystem::create_directories(dataFolder_, ignored);

  json::MakeObject(listDocument_);
  Json::Value list(Json::arrayValue);
  list.append(NewEntry("Profile1", id));
  listDocument_["profilelist"] = std::move(list);
  listDocument_["profileselect"] = 0;
  file_.WriteJson(listDocument_, ListFilePath());

  Json::Value profile = file_.ReadJson(defaultProfile_);
  json::MakeObject(profile);
  profile["profilename"] = "Profile1";
  profile["profileUUID"] = id;
  file_.WriteJson(profile, ProfilePath(id));
}

void ProfileList::SelectProfile(int index) {
  if (entries_.empty()) {
    selected_ = -1;
    currentProfileId_.clear();
    return;
  }
  // The recorded selection may point past the list (hand-edited, or left by
  // a list that shrank): the first profile is taken instead.
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) index = 0;
  selected_ = index;

  // The file is read again so that changes made to it since the list was
  // loaded survive; when it cannot be read the list as loaded is written back.
  Json::Value document = file_.ReadJson(ListFilePath());
  if (json::Member(document, "profilelist").isArray()) listDocument_ = std::move(document);
  json::MakeObject(listDocument_)["profileselect"] = index;

  const Json::Value& entry = json::ElementOf(listDocument_, "profilelist", index);
  currentProfileId_ = UsableEntry(entry) ? json::ReadString(entry, "profileUUID") : entries_[index].id;
  file_.WriteJson(listDocument_, ListFilePath());
}

}  // namespace tr40
