/*
 * Tests ProfileList, which keeps ProfileList.ini (a JSON list of names and ids plus a selected
 * index) and one <id>.Json per profile in a device folder, creating profiles from a default
 * profile. The fixture points the list at a temporary folder, and LoadNames writes a fresh list
 * and profile files and then reloads them. The tests cover the first run, recovery from unusable
 * lists, selection bounds, names that must be unique ignoring case, the 50-entry limit, and
 * rename, delete, reset, export and import. They also check that operations read the list file
 * again before writing it, along with the page-to-tab and panel-kind-to-tab mappings.
 */
#include "core/profiles/profile_list.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <regex>
#include <string>
#include <vector>

#include "profile_files.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using test::ReadDocument;
using test::WriteText;

class ProfileListTest : public ::testing::Test {
 protected:
  // The default profile has red 255 and an empty id. The profile folder is not created here, so a
  // test that loads at once starts on a first run with no list.
  void SetUp() override {
    folder_ = dir_.path() / "TR40-MAXI" / "mouse";
    defaultProfile_ = dir_.path() / "mouse.Json";
    WriteText(defaultProfile_,
              R"({"Device": [{"LightInfo": {"Red": 255}}], "profilename": "Default", "profileUUID": ""})");
    list_.SetPanelKind(2);
    list_.SetFolders(folder_, defaultProfile_);
  }

  void WriteList(const std::string& text) {
    // Creates the folder that SetUp leaves absent before the list file can be written into it.
    std::filesystem::create_directories(folder_);
    WriteText(list_.ListFilePath(), text);
  }

  // A fresh list of profiles named `names` with ids "id0", "id1", …, each
  // file marked with its position as its red, loaded with `selected`.
  void LoadNames(const std::vector<std::string>& names, int selected = 0, int32_t kind = 2) {
    // Removing the folder keeps files from the previous case out of FileCount and out of the new
    // list.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    Json::Value list(Json::objectValue);
    Json::Value& entries = list["profilelist"] = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string id = "id" + std::to_string(i);
      Json::Value entry;
      entry["profilename"] = names[i];
      entry["profileUUID"] = id;
      entries.append(entry);
      Json::Value profile;
      profile["profilename"] = names[i];
      profile["profileUUID"] = id;
      // Red records each profile's position, so a copied profile shows which file it came from.
      profile["Device"][0]["LightInfo"]["Red"] = static_cast<int>(i);
      ASSERT_EQ(JsonFile().WriteJson(profile, Profile(id)), 0);
    }
    list["profileselect"] = selected;
    ASSERT_EQ(JsonFile().WriteJson(list, list_.ListFilePath()), 0);
    // A new ProfileList drops in-memory entries and selection left by the previous case.
    list_ = ProfileList();
    list_.SetPanelKind(kind);
    list_.SetFolders(folder_, defaultProfile_);
    list_.LoadProfileList();
    // A failed ASSERT here returns only from LoadNames, so the calling test keeps running.
    ASSERT_EQ(list_.GetSelectedIndex(), selected);
  }

  std::filesystem::path Profile(const std::string& id) const { return folder_ / (id + ".Json"); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ProfileEntry& entry : list_.Entries()) names.push_back(entry.name);
    return names;
  }
  // Reads the names from the list file, while Names reports those held in memory, so tests can
  // check that both agree.
  std::vector<std::string> NamesInFile() const {
    std::vector<std::string> names;
    const Json::Value list = ReadDocument(list_.ListFilePath());
    for (const Json::Value& entry : list["profilelist"]) {
      names.push_back(entry["profilename"].asString());
    }
    return names;
  }
  // Counts every entry in the folder, including ProfileList.ini itself.
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }

  test::TempDir dir_;
  std::filesystem::path folder_;
  std::filesystem::path defaultProfile_;
  ProfileList list_;
};

// With no list, loading creates Profile1 with a timestamp id and a file copied from the default
// profile (red 255), with the profile's own name and id written in. The list entry gets
// profileislink 0 and an empty profilelinkmame.
TEST_F(ProfileListTest, FirstRunCreatesListAndProfileFromDefault) {
  const std::vector<ProfileEntry> entries = list_.LoadProfileList();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Profile1");
  EXPECT_TRUE(std::regex_match(entries[0].id, std::regex(R"(\d{4}(_\d\d){5}_\d{3})"))) << entries[0].id;
  EXPECT_EQ(list_.GetSelectedIndex(), 0);
  EXPECT_EQ(list_.GetCurrentProfileId(), entries[0].id);

  const Json::Value listFile = ReadDocument(folder_ / "ProfileList.ini");
  EXPECT_EQ(listFile["profileselect"], 0);
  ASSERT_EQ(listFile["profilelist"].size(), 1u);
  const Json::Value& entry = listFile["profilelist"][0];
  EXPECT_EQ(entry["profilename"], "Profile1");
  EXPECT_EQ(entry["profileUUID"], entries[0].id);
  EXPECT_EQ(entry["profileislink"], 0);
  EXPECT_EQ(entry["profilelinkmame"], "");

  const Json::Value profile = ReadDocument(folder_ / (entries[0].id + ".Json"));
  EXPECT_EQ(profile["profilename"], "Profile1");
  EXPECT_EQ(profile["profileUUID"], entries[0].id);
  EXPECT_EQ(profile["Device"][0]["LightInfo"]["Red"], 255);
}

// An empty file, text that is not JSON, an array, a profilelist that is not an array, an empty
// list, and entries without a usable id each lead to a fresh one-entry list. The "../../evil" id
// must never produce a file outside the folder.
TEST_F(ProfileListTest, UnusableListsAreRecreated) {
  const char* lists[] = {
      "",
      "not json",
      R"([1, 2])",
      R"({"profilelist": {"0": {"profilename": "A", "profileUUID": "a"}}, "profileselect": 0})",
      R"({"profilelist": [], "profileselect": 3})",
      R"({"profilelist": [5, {"profileUUID": "../../evil"}, {"profileUUID": 12}, {"profilename": "no id"}]})",
  };
  for (const char* text : lists) {
    SCOPED_TRACE(text);
    WriteList(text);
    // This list is built without SetPanelKind, so recovery does not depend on the panel kind.
    ProfileList list;
    list.SetFolders(folder_, defaultProfile_);
    const std::vector<ProfileEntry> entries = list.LoadProfileList();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Profile1");
    EXPECT_TRUE(std::filesystem::exists(folder_ / (entries[0].id + ".Json")));
    EXPECT_EQ(ReadDocument(list.ListFilePath())["profilelist"].size(), 1u);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "evil.Json"));
}

// Entries whose id cannot be a file stem, and entries that are not objects, are dropped. Selection
// 3 pointed at B, and B is at index 1 after the drops, so the selection follows the entry. The
// list file is rewritten with two entries and select 1.
TEST_F(ProfileListTest, EntriesThatCannotNameAFileAreDroppedAndSelectionFollows) {
  WriteList(R"({"profilelist": [
      {"profilename": "Bad", "profileUUID": "../x"},
      {"profilename": "A", "profileUUID": "a"},
      7,
      {"profilename": "B", "profileUUID": "b"}],
    "profileselect": 3})");
  const std::vector<ProfileEntry> entries = list_.LoadProfileList();
  EXPECT_EQ(entries, (std::vector<ProfileEntry>{{"A", "a"}, {"B", "b"}}));
  EXPECT_EQ(list_.GetSelectedIndex(), 1);
  EXPECT_EQ(list_.GetCurrentProfileId(), "b");
  const Json::Value listFile = ReadDocument(list_.ListFilePath());
  EXPECT_EQ(listFile["profilelist"].size(), 2u);
  EXPECT_EQ(listFile["profileselect"], 1);
}

// Selection 5 in a two-entry list falls back to 0 and is written back. SelectProfile likewise
// turns -1 and 2 into 0, while 1 is taken as given. Every selection is recorded in the file.
TEST_F(ProfileListTest, SelectionOutsideTheListTakesTheFirstProfile) {
  WriteList(R"({"profilelist": [{"profilename": "A", "profileUUID": "a"}, {"profilename": "B", "profileUUID": "b"}],
    "profileselect": 5})");
  list_.LoadProfileList();
  EXPECT_EQ(list_.GetSelectedIndex(), 0);
  EXPECT_EQ(list_.GetCurrentProfileId(), "a");
  EXPECT_EQ(ReadDocument(list_.ListFilePath())["profileselect"], 0);

  const std::pair<int, int> selections[] = {{1, 1}, {-1, 0}, {2, 0}, {1, 1}};
  for (const auto& [asked, taken] : selections) {
    list_.SelectProfile(asked);
    EXPECT_EQ(list_.GetSelectedIndex(), taken) << asked;
    EXPECT_EQ(list_.GetCurrentProfileId(), taken == 0 ? "a" : "b") << asked;
    EXPECT_EQ(ReadDocument(list_.ListFilePath())["profileselect"], taken) << asked;
  }
  // The selection is recorded without losing the entries.
  EXPECT_EQ(ReadDocument(list_.ListFilePath())["profilelist"].size(), 2u);
}

// SelectProfile reads the file again before recording the index, so a rename made in the file
// after loading is kept.
TEST_F(ProfileListTest, SelectKeepsChangesMadeToTheFileSinceLoading) {
  WriteList(R"({"profilelist": [{"profilename": "A", "profileUUID": "a"}], "profileselect": 0})");
  list_.LoadProfileList();
  WriteList(R"({"profilelist": [{"profilename": "Renamed", "profileUUID": "a"}], "profileselect": 0})");
  list_.SelectProfile(0);
  EXPECT_EQ(ReadDocument(list_.ListFilePath())["profilelist"][0]["profilename"], "Renamed");
}

bool IsTimestampId(const std::string& id) { return std::regex_match(id, std::regex(R"(\d{4}(_\d\d){5}_\d{3})")); }

// Add takes the first free ProfileN, so with Profile1 and PROFILE2 taken it gives Profile3. Copy
// appends " copy" to the selected name until the result is free. Import appends "(n)" to the last
// candidate, so Game then Game(1) being taken gives Game(1)(2). Names are compared ignoring case,
// including for ä/Ä and Greek letters.
TEST_F(ProfileListTest, NewProfilesTakeTheFirstFreeNameIgnoringCase) {
  const std::filesystem::path imported = dir_.path() / "Game.json";
  WriteText(imported, R"({"profilename": "Elsewhere", "profileUUID": "old", "Device": [{"LightInfo": {"Red": 7}}]})");
  const struct {
    std::vector<std::string> names;
    int selected;
    std::string operation;  // add, copy, or import under the name given
    std::string expected;
  } cases[] = {
      {{"Profile1", "PROFILE2"}, 0, "add", "Profile3"},
      {{"Game", "Profile2"}, 0, "add", "Profile1"},
      {{"Game", "Game copy"}, 0, "copy", "Game copy copy"},
      {{"Game", "GAME COPY", "game copy copy"}, 0, "copy", "Game copy copy copy"},
      {{"Other", "Game"}, 1, "copy", "Game copy"},
      {{"ärger copy", "Ärger"}, 1, "copy", "Ärger copy copy"},
      {{"Profile1"}, 0, "import Game", "Game"},
      {{"Game", "Game(1)"}, 0, "import Game", "Game(1)(2)"},
      {{"game", "GAME(1)", "Game(1)(2)"}, 0, "import Game", "Game(1)(2)(3)"},
      {{"ärger"}, 0, "import Ärger", "Ärger(1)"},
      {{"ΣΟΦΊΑ"}, 0, "import σοφία", "σοφία(1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation + " → " + c.expected);
    LoadNames(c.names, c.selected);
    const std::string currentId = list_.GetCurrentProfileId();
    int result = -1;
    int red = 0;
    if (c.operation == "add") {
      result = list_.AddProfile();
      // An added profile comes from the default profile (red 255), a copy keeps the selected
      // profile's red (its position), and an import keeps the imported file's 7.
      red = 255;
    } else if (c.operation == "copy") {
      result = list_.CopyProfile();
      red = c.selected;
    } else {
      // substr(7) removes the "import " prefix and leaves the name to import under.
      result = list_.ImportProfile(imported, c.operation.substr(7));
      red = 7;
    }
    ASSERT_EQ(result, ProfileList::kDone);

    std::vector<std::string> expected = c.names;
    expected.push_back(c.expected);
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(NamesInFile(), expected);
    const Json::Value listFile = ReadDocument(list_.ListFilePath());
    // The new entry is always appended, so it sits right after the names that were loaded.
    const Json::Value& entry = listFile["profilelist"][static_cast<Json::ArrayIndex>(c.names.size())];
    const std::string id = entry["profileUUID"].asString();
    EXPECT_TRUE(IsTimestampId(id)) << id;
    EXPECT_EQ(list_.Entries().back().id, id);
    EXPECT_EQ(entry["profileislink"], 0);
    EXPECT_EQ(entry["profilelinkmame"], "");
    // Only an added profile becomes the one selected at the next start.
    EXPECT_EQ(listFile["profileselect"], c.operation == "add" ? static_cast<int>(c.names.size()) : c.selected);
    // In memory the selection and current profile stay as they were, even after an add.
    EXPECT_EQ(list_.GetSelectedIndex(), c.selected);
    EXPECT_EQ(list_.GetCurrentProfileId(), currentId);

    const Json::Value profile = ReadDocument(Profile(id));
    EXPECT_EQ(profile["profilename"], c.expected);
    EXPECT_EQ(profile["profileUUID"], id);
    EXPECT_EQ(profile["Device"][0]["LightInfo"]["Red"], red);
  }
}

// AddProfile records the new index as profileselect without switching to it, so only a new
// ProfileList loading the file starts at index 2.
TEST_F(ProfileListTest, AnAddedProfileIsSelectedAtTheNextStart) {
  LoadNames({"A", "B"}, 0);
  ASSERT_EQ(list_.AddProfile(), ProfileList::kDone);
  EXPECT_EQ(list_.GetCurrentProfileId(), "id0");
  ProfileList next;
  next.SetFolders(folder_, defaultProfile_);
  next.LoadProfileList();
  EXPECT_EQ(next.GetSelectedIndex(), 2);
  EXPECT_EQ(next.GetCurrentProfileId(), list_.Entries()[2].id);
}

// With 49 entries each operation succeeds and the list reaches 50. With 50 entries each one
// returns kListFull and leaves the list file, the folder and the entries unchanged.
TEST_F(ProfileListTest, AFullListRefusesAddCopyAndImport) {
  const std::filesystem::path imported = dir_.path() / "Game.json";
  WriteText(imported, R"({"profilename": "Game", "profileUUID": "x"})");
  const struct {
    size_t count;
    std::string operation;
    int result;
  } cases[] = {
      {49, "add", ProfileList::kDone},     {49, "copy", ProfileList::kDone},     {49, "import", ProfileList::kDone},
      {50, "add", ProfileList::kListFull}, {50, "copy", ProfileList::kListFull}, {50, "import", ProfileList::kListFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " " + c.operation);
    std::vector<std::string> names;
    for (size_t i = 0; i < c.count; ++i) names.push_back("P" + std::to_string(i));
    LoadNames(names, 3);
    const std::string before = test::ReadText(list_.ListFilePath());
    const size_t files = FileCount();
    const int result = c.operation == "add"    ? list_.AddProfile()
                       : c.operation == "copy" ? list_.CopyProfile()
                                               : list_.ImportProfile(imported, "Game");
    EXPECT_EQ(result, c.result);
    if (result == ProfileList::kListFull) {
      EXPECT_EQ(test::ReadText(list_.ListFilePath()), before);
      EXPECT_EQ(FileCount(), files);
      EXPECT_EQ(list_.Entries().size(), c.count);
    } else {
      EXPECT_EQ(NamesInFile().size(), 50u);
      EXPECT_EQ(FileCount(), files + 1);
    }
  }
}

// A case-only change of the selected profile's own name is allowed, the name of another profile in
// any case is refused, and whitespace-only names count as blank. A refusal leaves both files
// unchanged, and a rename keeps the profile's id and contents.
TEST_F(ProfileListTest, RenameKeepsNamesUniqueIgnoringCase) {
  const struct {
    std::string name;
    int result;
  } cases[] = {
      {"GAME", ProfileList::kRenamed},    {"Game2", ProfileList::kRenamed},   {"Ärger2", ProfileList::kRenamed},
      {"Other", ProfileList::kNameInUse}, {"oTHER", ProfileList::kNameInUse}, {"ÄRGER", ProfileList::kNameInUse},
      {"   ", ProfileList::kNameBlank},   {"", ProfileList::kNameBlank},      {" \t ", ProfileList::kNameBlank},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.name + '"');
    LoadNames({"Game", "Other", "ärger"}, 0);
    const std::string listBefore = test::ReadText(list_.ListFilePath());
    const std::string profileBefore = test::ReadText(Profile("id0"));
    EXPECT_EQ(list_.RenameProfile(c.name), c.result);
    if (c.result != ProfileList::kRenamed) {
      EXPECT_EQ(test::ReadText(list_.ListFilePath()), listBefore);
      EXPECT_EQ(test::ReadText(Profile("id0")), profileBefore);
      EXPECT_EQ(Names(), (std::vector<std::string>{"Game", "Other", "ärger"}));
      continue;
    }
    const std::vector<std::string> renamed{c.name, "Other", "ärger"};
    EXPECT_EQ(Names(), renamed);
    EXPECT_EQ(NamesInFile(), renamed);
    EXPECT_EQ(list_.Entries()[0].id, "id0");
    const Json::Value profile = ReadDocument(Profile("id0"));
    EXPECT_EQ(profile["profilename"], c.name);
    EXPECT_EQ(profile["profileUUID"], "id0");
    EXPECT_EQ(profile["Device"][0]["LightInfo"]["Red"], 0);
  }
}

// Deleting removes the selected profile's file and entry and records the index before it, or 0
// when the first entry was deleted: 3 of 4 gives 2, and 1 gives 0. A single remaining profile is
// never deleted, and its list file stays byte for byte.
TEST_F(ProfileListTest, DeleteRemovesTheSelectedProfileAndRecordsTheOneBefore) {
  const struct {
    std::vector<std::string> names;
    int selected;
    bool deleted;
    int select;  // "profileselect" afterwards
    std::vector<std::string> left;
  } cases[] = {
      {{"A", "B", "C", "D"}, 0, true, 0, {"B", "C", "D"}},
      {{"A", "B", "C", "D"}, 3, true, 2, {"A", "B", "C"}},
      {{"A", "B", "C", "D"}, 1, true, 0, {"A", "C", "D"}},
      {{"A", "B"}, 1, true, 0, {"A"}},
      {{"A"}, 0, false, 0, {"A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    LoadNames(c.names, c.selected);
    const std::string removedId = "id" + std::to_string(c.selected);
    const std::string listBefore = test::ReadText(list_.ListFilePath());
    EXPECT_EQ(list_.DeleteProfile(), c.deleted);
    EXPECT_EQ(Names(), c.left);
    EXPECT_EQ(NamesInFile(), c.left);
    EXPECT_EQ(ReadDocument(list_.ListFilePath())["profileselect"], c.select);
    EXPECT_EQ(list_.GetSelectedIndex(), c.select);
    // Nothing is activated: the device keeps its profile until the next selection.
    EXPECT_EQ(list_.GetCurrentProfileId(), removedId);
    EXPECT_EQ(std::filesystem::exists(Profile(removedId)), !c.deleted);
    // The +1 counts ProfileList.ini.
    EXPECT_EQ(FileCount(), c.left.size() + 1);
    if (!c.deleted) {
      EXPECT_EQ(test::ReadText(list_.ListFilePath()), listBefore);
    }
  }
}

// A reset replaces the selected profile with the default contents but keeps its name and id. Only
// panel kind 7 keeps an existing CustomEQNameInfo and CustomEQHzValueInfo; kinds 1 and 2 lose
// them. The other profile is not touched.
TEST_F(ProfileListTest, ResetKeepsNameAndIdAndAHeadsetsOwnEqualiserPresets) {
  const struct {
    int32_t kind;
    bool hasPresets;
  } cases[] = {{2, true}, {7, true}, {7, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    LoadNames({"A", "B"}, 1, c.kind);
    Json::Value profile = ReadDocument(Profile("id1"));
    profile["Device"][0]["KeyInfo"] = "changed";
    if (c.hasPresets) {
      profile["Device"][0]["CustomEQNameInfo"][0] = "Mine";
      profile["Device"][0]["CustomEQHzValueInfo"][0][0] = 3;
    }
    ASSERT_EQ(JsonFile().WriteJson(profile, Profile("id1")), 0);

    list_.ResetProfile();
    Json::Value expected = ReadDocument(defaultProfile_);
    expected["profilename"] = "B";
    expected["profileUUID"] = "id1";
    if (c.kind == 7 && c.hasPresets) {
      expected["Device"][0]["CustomEQNameInfo"] = profile["Device"][0]["CustomEQNameInfo"];
      expected["Device"][0]["CustomEQHzValueInfo"] = profile["Device"][0]["CustomEQHzValueInfo"];
    }
    EXPECT_EQ(ReadDocument(Profile("id1")), expected);
    EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ReadDocument(Profile("id0"))["Device"][0]["LightInfo"]["Red"], 0);
  }
}

// Export copies the selected profile's document and returns -1 when the target folder does not
// exist. Importing the export under B gives B(1) with a new id and otherwise identical contents.
TEST_F(ProfileListTest, ExportWritesTheSelectedProfileAndImportTakesItBack) {
  LoadNames({"A", "B"}, 1);
  const std::filesystem::path exported = dir_.path() / "B.json";
  ASSERT_EQ(list_.ExportProfile(exported), 0);
  EXPECT_EQ(ReadDocument(exported), ReadDocument(Profile("id1")));
  EXPECT_EQ(ReadDocument(exported)["profilename"], "B");

  ASSERT_EQ(list_.ImportProfile(exported, "B"), ProfileList::kDone);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "B(1)"}));
  Json::Value back = ReadDocument(Profile(list_.Entries()[2].id));
  EXPECT_EQ(back["profileUUID"], list_.Entries()[2].id);
  back["profilename"] = "B";
  back["profileUUID"] = "id1";
  EXPECT_EQ(back, ReadDocument(Profile("id1")));

  EXPECT_EQ(list_.ExportProfile(dir_.path() / "missing" / "B.json"), -1);
}

// GetProfilePathAt answers from the last scan, while GetProfileCount scans the file again. The new
// scan counts the "../y" entry but gives it an empty path, and indexes 3 and -1 also give empty
// paths.
TEST_F(ProfileListTest, ScanReadsTheListFileAsItIsNow) {
  LoadNames({"A", "B"});
  EXPECT_EQ(list_.GetProfileCount(), 2);
  EXPECT_EQ(list_.GetProfilePathAt(1), Profile("id1"));
  WriteList(R"({"profilelist": [{"profileUUID": "x"}, {"profileUUID": "../y"}, {"profileUUID": "z"}]})");
  EXPECT_EQ(list_.GetProfilePathAt(0), Profile("id0")) << "the path comes from the last scan";
  EXPECT_EQ(list_.GetProfileCount(), 3);
  EXPECT_EQ(list_.GetProfilePathAt(0), Profile("x"));
  EXPECT_EQ(list_.GetProfilePathAt(1), std::filesystem::path());
  EXPECT_EQ(list_.GetProfilePathAt(3), std::filesystem::path());
  EXPECT_EQ(list_.GetProfilePathAt(-1), std::filesystem::path());
}

// While the file lists the same entries as memory, a rename keeps both the other edits and unknown
// members. A file listing different entries is overwritten with the in-memory list plus the new
// profile.
TEST_F(ProfileListTest, OperationsReadTheListFileAgain) {
  // Changes made to the file since loading survive while it lists what is shown…
  LoadNames({"A", "B"});
  Json::Value edited = ReadDocument(list_.ListFilePath());
  edited["note"] = "kept";
  edited["profilelist"][1]["profilename"] = "Edited";
  ASSERT_EQ(JsonFile().WriteJson(edited, list_.ListFilePath()), 0);
  ASSERT_EQ(list_.RenameProfile("C"), ProfileList::kRenamed);
  EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"C", "Edited"}));
  EXPECT_EQ(ReadDocument(list_.ListFilePath())["note"], "kept");

  // …and a file that no longer lists what is shown is written back as shown.
  LoadNames({"A", "B"});
  WriteList(R"({"profilelist": [{"profilename": "Z", "profileUUID": "z"}], "profileselect": 0})");
  ASSERT_EQ(list_.AddProfile(), ProfileList::kDone);
  EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"A", "B", "Profile1"}));
}

// Pages 1 to 9 each select one tab name, and 0, 10 and -1 select none.
TEST(SelectPageTest, PageNumbersSelectOneTab) {
  const std::pair<int, std::optional<std::string_view>> cases[] = {
      {0, std::nullopt},        {1, "deng_Op_tab"},     {2, "key_Op_tab"},        {3, "macro_Op_tab"},
      {4, "system_Op_tab"},     {5, "cursor_Op_tab"},   {6, "6533_voice_Op_tab"}, {7, "magic_Op_tab"},
      {8, "Virtual7.1_Op_tab"}, {9, "otherset_Op_tab"}, {10, std::nullopt},       {-1, std::nullopt},
  };
  for (const auto& [page, tab] : cases) EXPECT_EQ(SelectPage(page), tab) << page;
}

// Kinds 3, 5 and 7 hide the four tabs that need a pointer device, kind 4 keeps system, and kind 7
// also shows three audio tabs. Kinds 2, 6, 9 and -1 change nothing.
TEST(TabVisibilityTest, PanelKindsHideAndShowTabs) {
  using Names = std::vector<std::string_view>;
  const Names noPointer{"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"};
  const struct {
    int32_t kind;
    Names hidden;
    Names shown;
  } cases[] = {
      {1, {"cursor_Op_tab"}, {}},
      {2, {}, {}},
      {3, noPointer, {}},
      {4, {"cursor_Op_tab", "macro_Op_tab", "key_Op_tab"}, {}},
      {5, noPointer, {}},
      {6, {}, {}},
      {7, noPointer, {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}},
      {9, {}, {}},
      {-1, {}, {}},
  };
  for (const auto& c : cases) {
    const TabVisibility tabs = TabVisibilityFor(c.kind);
    EXPECT_EQ(tabs.hidden, c.hidden) << c.kind;
    EXPECT_EQ(tabs.shown, c.shown) << c.kind;
  }
}

}  // namespace
}  // namespace tr40
