#include "core/profiles/profile_list.h"

#include <system_error>

#include "core/profiles/json_read.h"
#include "core/profiles/profile_name.h"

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

std::optional<std::string_view> SelectPage(int page) {
  if (page < 1 || page > static_cast<int>(kPageTabs.size())) return std::nullopt;
  return kPageTabs[static_cast<size_t>(page - 1)];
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
  ReloadListDocument();
  listDocument_["profileselect"] = index;

  const Json::Value& entry = json::ElementOf(listDocument_, "profilelist", index);
  currentProfileId_ = UsableEntry(entry) ? json::ReadString(entry, "profileUUID") : entries_[index].id;
  file_.WriteJson(listDocument_, ListFilePath());
}

// ---------------------------------------------------------------- list operations

// The operations address entries by their position in the list as shown, so
// the file read again is taken only while its list is in step with that;
// otherwise (the file vanished, was damaged or was edited by hand since the
// list was loaded) the document as last read is changed and written back,
// which brings the file in step again. Either way the document's list has
// one element per entry shown.
void ProfileList::ReloadListDocument() {
  Json::Value document = file_.ReadJson(ListFilePath());
  const Json::Value& list = json::Member(document, "profilelist");
  if (list.isArray() && list.size() == entries_.size()) listDocument_ = std::move(document);
  json::MakeObject(listDocument_);
}

// The id of entry `index` in the list document, or the id the list was
// loaded with when the document's cannot name a file.
std::string ProfileList::EntryId(int index) const {
  const Json::Value& entry = json::ElementOf(listDocument_, "profilelist", index);
  return UsableEntry(entry) ? json::ReadString(entry, "profileUUID") : entries_[static_cast<size_t>(index)].id;
}

bool ProfileList::NameTaken(std::string_view name, int except) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (static_cast<int>(i) != except && SameNameIgnoringCase(entries_[i].name, name)) return true;
  }
  return false;
}

// Appends the entry to the list shown and to the list document; the
// document is written by the caller.
void ProfileList::AppendEntry(const std::string& name, const std::string& id) {
  entries_.push_back({name, id});
  Json::Value& list = json::ArrayMember(listDocument_, "profilelist");
  list[static_cast<Json::ArrayIndex>(entries_.size() - 1)] = NewEntry(name, id);
}

int ProfileList::AddProfile() {
  if (entries_.empty()) return kDone;
  if (entries_.size() > static_cast<size_t>(kMaxProfiles - 1)) return kListFull;
  std::string name;
  for (int n = 1; name.empty() || NameTaken(name); ++n) name = "Profile" + std::to_string(n);

  ReloadListDocument();
  const std::string id = JsonFile::MakeTimestampId();
  AppendEntry(name, id);
  listDocument_["profileselect"] = static_cast<int>(entries_.size() - 1);
  file_.WriteJson(listDocument_, ListFilePath());

  Json::Value profile = file_.ReadJson(defaultProfile_);
  json::MakeObject(profile);
  profile["profilename"] = name;
  profile["profileUUID"] = id;
  file_.WriteJson(profile, ProfilePath(id));
  return kDone;
}

int ProfileList::CopyProfile() {
  if (selected_ < 0) return kDone;
  if (entries_.size() > static_cast<size_t>(kMaxProfiles - 1)) return kListFull;
  std::string name = entries_[static_cast<size_t>(selected_)].name + " copy";
  while (NameTaken(name)) name += " copy";

  ReloadListDocument();
  const std::string source = EntryId(selected_);
  const std::string id = JsonFile::MakeTimestampId();
  AppendEntry(name, id);
  file_.WriteJson(listDocument_, ListFilePath());

  // A missing source file reads as null: the copy then holds only its name
  // and id, and loading it falls back to the default profile.
  Json::Value profile = file_.ReadJson(ProfilePath(source));
  json::MakeObject(profile);
  profile["profilename"] = name;
  profile["profileUUID"] = id;
  file_.WriteJson(profile, ProfilePath(id));
  return kDone;
}

int ProfileList::ImportProfile(const std::filesystem::path& file, const std::string& name) {
  if (entries_.empty()) return kDone;
  if (entries_.size() >= static_cast<size_t>(kMaxProfiles)) return kListFull;
  Json::Value profile = file_.ReadJson(file);
  std::string candidate = name;
  for (int k = 1; NameTaken(candidate); ++k) candidate += "(" + std::to_string(k) + ")";

  ReloadListDocument();
  const std::string id = JsonFile::MakeTimestampId();
  AppendEntry(candidate, id);
  file_.WriteJson(listDocument_, ListFilePath());

  json::MakeObject(profile);
  profile["profilename"] = candidate;
  profile["profileUUID"] = id;
  file_.WriteJson(profile, ProfilePath(id));
  return kDone;
}

int ProfileList::ExportProfile(const std::filesystem::path& file) {
  if (selected_ < 0) return -1;
  ReloadListDocument();
  return file_.WriteJson(file_.ReadJson(ProfilePath(EntryId(selected_))), file);
}

int ProfileList::RenameProfile(const std::string& name) {
  if (selected_ < 0) return kNameInUse;
  if (IsBlankName(name)) return kNameBlank;
  if (NameTaken(name, selected_)) return kNameInUse;

  entries_[static_cast<size_t>(selected_)].name = name;
  ReloadListDocument();
  Json::Value& list = json::ArrayMember(listDocument_, "profilelist");
  json::MakeObject(list[static_cast<Json::ArrayIndex>(selected_)])["profilename"] = name;
  file_.WriteJson(listDocument_, ListFilePath());

  const std::filesystem::path path = ProfilePath(EntryId(selected_));
  Json::Value profile = file_.ReadJson(path);
  json::MakeObject(profile)["profilename"] = name;
  file_.WriteJson(profile, path);
  return kRenamed;
}

bool ProfileList::DeleteProfile() {
  if (selected_ < 0 || entries_.size() < 2) return false;
  const int s = selected_;
  ReloadListDocument();
  const std::string id = EntryId(s);
  Json::Value removed;
  json::ArrayMember(listDocument_, "profilelist").removeIndex(static_cast<Json::ArrayIndex>(s), &removed);
  std::error_code ignored;
  std::filesystem::remove(ProfilePath(id), ignored);
  const int next = s > 0 ? s - 1 : 0;
  listDocument_["profileselect"] = next;
  file_.WriteJson(listDocument_, ListFilePath());

  entries_.erase(entries_.begin() + s);
  selected_ = next;
  return true;
}

void ProfileList::ResetProfile() {
  if (selected_ < 0) return;
  ReloadListDocument();
  const Json::Value& entry = json::ElementOf(listDocument_, "profilelist", selected_);
  const std::string id = EntryId(selected_);
  const std::string name = json::ReadString(entry, "profilename", entries_[static_cast<size_t>(selected_)].name);
  const std::filesystem::path path = ProfilePath(id);

  Json::Value profile = file_.ReadJson(defaultProfile_);
  json::MakeObject(profile);
  profile["profilename"] = name;
  profile["profileUUID"] = id;
  if (panelKind_ == 7) {
    // The user's own equaliser presets are not part of what a reset takes back.
    const Json::Value current = file_.ReadJson(path);
    const Json::Value& device = json::ElementOf(current, "Device", 0);
    for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
      const Json::Value& kept = json::Member(device, key);
      if (kept.isNull()) continue;
      Json::Value& devices = json::ArrayMember(profile, "Device");
      json::MakeObject(devices[0])[key] = kept;
    }
  }
  file_.WriteJson(profile, path);
}

int ProfileList::GetProfileCount() {
  scanDocument_ = file_.ReadJson(ListFilePath());
  return static_cast<int>(json::ArraySize(json::Member(scanDocument_, "profilelist")));
}

std::filesystem::path ProfileList::GetProfilePathAt(int index) const {
  const Json::Value& entry = json::ElementOf(scanDocument_, "profilelist", index);
  if (!UsableEntry(entry)) return {};
  return ProfilePath(json::ReadString(entry, "profileUUID"));
}

}  // namespace tr40
