#include "core/profiles/profile_list.h"

#include <gtest/gtest.h>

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
  void SetUp() override {
    folder_ = dir_.path() / "TR40-MAXI" / "mouse";
    defaultProfile_ = dir_.path() / "mouse.Json";
    WriteText(defaultProfile_,
              R"({"Device": [{"LightInfo": {"Red": 255}}], "profilename": "Default", "profileUUID": ""})");
    list_.SetPanelKind(2);
    list_.SetFolders(folder_, defaultProfile_);
  }

  void WriteList(const std::string& text) {
    std::filesystem::create_directories(folder_);
    WriteText(list_.ListFilePath(), text);
  }

  test::TempDir dir_;
  std::filesystem::path folder_;
  std::filesystem::path defaultProfile_;
  ProfileList list_;
};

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

TEST_F(ProfileListTest, SelectKeepsChangesMadeToTheFileSinceLoading) {
  WriteList(R"({"profilelist": [{"profilename": "A", "profileUUID": "a"}], "profileselect": 0})");
  list_.LoadProfileList();
  WriteList(R"({"profilelist": [{"profilename": "Renamed", "profileUUID": "a"}], "profileselect": 0})");
  list_.SelectProfile(0);
  EXPECT_EQ(ReadDocument(list_.ListFilePath())["profilelist"][0]["profilename"], "Renamed");
}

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
