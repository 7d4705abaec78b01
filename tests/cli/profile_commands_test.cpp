// tr40ctl profile: the list as scripts see it, refusals that change nothing,
// files that go out and come back, and the activation reaching the mouse.
#include <gtest/gtest.h>
#include <json/json.h>

#include <map>

#include "core/app/language.h"
#include "core/profiles/profile_files.h"
#include "support/cli_session.h"

namespace tr40 {
namespace {

using test::WriteText;

class ProfileCommandsTest : public test::CliSession {
 protected:
  // Builds "profile mouse <action>" plus the operand; an empty operand is dropped except for
  // rename, so Profile("rename") passes an empty name.
  Outcome Profile(const std::string& action, const std::string& operand = {}) {
    std::vector<std::string> args{"profile", "mouse", action};
    if (!operand.empty() || action == "rename") args.push_back(operand);
    return Run(args);
  }

  // The mouse's memory as the hex of the state file, and one byte of it.
  std::string Memory() const { return StateJson()["devices"][0]["memory"].asString(); }
  // at() makes an offset past the region throw instead of reading beyond it.
  uint8_t MemoryByte(size_t offset) const { return Region("memory").at(offset); }
  std::filesystem::path ProfileFile(int index) const {
    // Looks up the id at list position `index` and builds the path as that id plus ".Json".
    const Json::Value list = ReadJson(DataFolder() / "ProfileList.ini");
    return DataFolder() / (list["profilelist"][index]["profileUUID"].asString() + ".Json");
  }
  // Returns the profile names in list order, taken from the command's JSON.
  static std::vector<std::string> Names(const Outcome& outcome) {
    std::vector<std::string> names;
    for (const Json::Value& name : outcome.json["profile"]["names"]) names.push_back(name.asString());
    return names;
  }
  static std::string RefusalLine(std::string_view key) {
    // The whole standard error of a refusal: the program prefix, the English text of `key`, and a
    // newline.
    return "tr40ctl: " + LanguageTable::English().Text(key) + "\n";
  }
};

TEST_F(ProfileCommandsTest, NewProfilesAppearInListOrder) {
  ASSERT_EQ(Profile("list").status, 0);
  const Outcome add = Profile("add");
  ASSERT_EQ(add.status, 0) << add.err;
  EXPECT_EQ(Names(add), (std::vector<std::string>{"Profile1", "Profile2"}));
  EXPECT_EQ(add.json["profile"]["name"], "Profile1") << "the device keeps its profile";

  // Each run is a start of the program: the added profile is the selected one now.
  ASSERT_EQ(Profile("rename", "Game").status, 0);
  // Traced: the rename changed the added profile to Game; this add takes the name Profile2 again
  // because no profile has it; the copy of that selected profile is appended as "Profile2 copy".
  ASSERT_EQ(Profile("add").status, 0);
  const Outcome copy = Profile("copy");
  ASSERT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(Names(copy), (std::vector<std::string>{"Profile1", "Game", "Profile2", "Profile2 copy"}));

  const Outcome list = Profile("list");
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(Names(list), Names(copy));
  // The selected profile is the one added at index 2, not the copy.
  EXPECT_EQ(list.json["profile"]["index"], 2);
  EXPECT_EQ(list.json["profile"]["name"], "Profile2");

  const Outcome deleted = Profile("delete");
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(Names(deleted), (std::vector<std::string>{"Profile1", "Game", "Profile2 copy"}));
  // Deleting the selected index 2 leaves the selection on Game, the entry before it.
  EXPECT_EQ(Profile("list").json["profile"]["name"], "Game");
}

TEST_F(ProfileCommandsTest, RefusalsExitTwoWithTheWindowsMessageAndChangeNothing) {
  ASSERT_EQ(Profile("add").status, 0);  // Profile1, Profile2; Profile2 selected from now on
  const std::map<std::string, std::string> files = UserFiles();
  const std::string memory = Memory();
  const struct {
    std::vector<std::string> args;
    std::string line;  // standard error, whole
  } cases[] = {
      {{"rename", "PROFILE1"}, RefusalLine("message_text_5")},
      {{"rename", "My Profile"}, RefusalLine("message_text_35")},
      {{"rename", "a=b"}, RefusalLine("message_text_35")},
      {{"rename", "a\tb"}, RefusalLine("message_text_35")},
      {{"rename", ""}, RefusalLine("message_text_5_1")},
      {{"rename", "游戏配置文件一二三"}, RefusalLine("message_text_34")},
      {{"select", "2"}, ""},
      {{"select", "-1"}, ""},
      {{"select", "x"}, ""},
      {{"rename"}, ""},
      {{"export"}, ""},
      {{"shuffle"}, ""},
      {{"add", "extra"}, ""},
  };
  // PROFILE1 differs from the existing Profile1 only in case, yet it is refused. Cases with an
  // empty line check only the line count and the unchanged files; the select cases fail because
  // only indices 0 and 1 exist or because the value is not a number.
  for (const auto& c : cases) {
    std::vector<std::string> args{"profile", "mouse"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The operand is quoted so that empty and whitespace names stay visible in the trace.
    SCOPED_TRACE(args[2] + (args.size() > 3 ? " '" + args[3] + "'" : ""));
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    if (!c.line.empty()) {
      EXPECT_EQ(outcome.err, c.line);
    }
    EXPECT_EQ(UserFiles(), files);
  }
  // Memory is compared once, after every case.
  EXPECT_EQ(Memory(), memory);

  // Deleting down to one profile works; deleting the last one is refused, and the list keeps
  // Profile1.
  ASSERT_EQ(Profile("delete").status, 0);
  const Outcome last = Profile("delete");
  EXPECT_EQ(last.status, 2);
  EXPECT_EQ(std::count(last.err.begin(), last.err.end(), '\n'), 1) << last.err;
  EXPECT_EQ(Names(Profile("list")), std::vector<std::string>{"Profile1"});
}

TEST_F(ProfileCommandsTest, ExportAndImportMakeTheRoundTrip) {
  ASSERT_EQ(Run({"set", "mouse", "polling", "1"}).status, 0);
  ASSERT_EQ(Profile("rename", "Game").status, 0);
  const std::filesystem::path exported = home_.path() / "Game.json";
  const Outcome exportRun = Profile("export", exported.string());
  ASSERT_EQ(exportRun.status, 0) << exportRun.err;
  // After the rename, the only profile (index 0) is Game, and the export equals its stored file as
  // JSON.
  const Json::Value original = ReadJson(ProfileFile(0));
  EXPECT_EQ(ReadJson(exported), original);
  EXPECT_EQ(ReadJson(exported)["profilename"], "Game");

  const Outcome first = Profile("import", exported.string());
  ASSERT_EQ(first.status, 0) << first.err;
  const Outcome second = Profile("import", exported.string());
  ASSERT_EQ(second.status, 0) << second.err;
  // Each import appends a copy, so the names go Game, Game(1), Game(1)(2).
  EXPECT_EQ(Names(second), (std::vector<std::string>{"Game", "Game(1)", "Game(1)(2)"}));
  // The second copy differs from the original only in its name and a new id.
  Json::Value imported = ReadJson(ProfileFile(2));
  EXPECT_NE(imported["profileUUID"], original["profileUUID"]);
  imported["profilename"] = original["profilename"];
  imported["profileUUID"] = original["profileUUID"];
  EXPECT_EQ(imported, original);

  // Files that are no profile, or whose name is too long, are refused.
  const std::filesystem::path noId = home_.path() / "NoId.json";
  // Has a name but no profileUUID.
  WriteText(noId, R"({"profilename": "X"})");
  const std::filesystem::path longName = home_.path() / "0123456789abcdefg.json";
  // The content is a valid export, so only its 17-character file name can draw the refusal; the
  // exact message_text_34 line is checked after the loop.
  std::filesystem::copy_file(exported, longName);
  const std::filesystem::path large = home_.path() / "Large.json";
  // Valid fields, padded past a megabyte.
  WriteText(large, R"({"profilename": "X", "profileUUID": "x", "pad": ")" + std::string(1 << 20, 'a') + "\"}");
  const std::map<std::string, std::string> files = UserFiles();
  for (const auto& file : {noId, longName, large, home_.path() / "missing.json"}) {
    SCOPED_TRACE(file.filename().string());
    const Outcome refused = Profile("import", file.string());
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_EQ(UserFiles(), files);
  }
  EXPECT_EQ(Profile("import", longName.string()).err, RefusalLine("message_text_34"));
  // Export into a folder that does not exist exits 2.
  EXPECT_EQ(Profile("export", (home_.path() / "no" / "such" / "x.json").string()).status, 2);
}

TEST_F(ProfileCommandsTest, SelectActivatesTheProfileInTheMouse) {
  constexpr size_t kPolling = 11;  // the polling rate's byte of the settings bank
  const Outcome read = Run({"read", "mouse"});
  ASSERT_EQ(read.status, 0) << read.err;
  const int polling = read.json["settings"]["polling"].asInt();
  // Any value other than the current one: 1 becomes 2, and anything else becomes 1.
  const int changed = polling == 1 ? 2 : 1;

  ASSERT_EQ(Profile("add").status, 0);
  const Outcome second = Profile("select", "1");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.json["profile"]["index"], 1);
  EXPECT_EQ(second.json["profile"]["name"], "Profile2");
  // The reported id names the file at list index 1.
  EXPECT_EQ(DataFolder() / (second.json["profile"]["id"].asString() + ".Json"), ProfileFile(1));
  ASSERT_EQ(Run({"set", "mouse", "polling", std::to_string(changed)}).status, 0);
  // The mouse memory while Profile2 is active, holding its changed polling.
  const std::string secondBank = Memory();
  EXPECT_EQ(MemoryByte(kPolling), changed);

  const Outcome first = Profile("select", "0");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.json["settings"]["polling"], polling);
  // Selecting profile 0 writes that profile's own polling back into byte 11.
  EXPECT_EQ(MemoryByte(kPolling), polling);

  ASSERT_EQ(Profile("select", "1").status, 0);
  // Reselecting profile 1 restores the whole memory byte for byte from what was stored for
  // Profile2.
  EXPECT_EQ(Memory(), secondBank);
  EXPECT_EQ(Run({"read", "mouse"}).json["profile"]["name"], "Profile2");
}

TEST_F(ProfileCommandsTest, ResetTakesTheSelectedProfileBackToTheDefault) {
  ASSERT_EQ(Profile("add").status, 0);
  const Outcome fresh = Profile("select", "1");  // a profile made from the default
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  const int polling = fresh.json["settings"]["polling"].asInt();
  // Polling is changed away from the default so that reset has something to undo.
  ASSERT_EQ(Run({"set", "mouse", "polling", std::to_string(polling == 1 ? 2 : 1)}).status, 0);
  ASSERT_EQ(Profile("rename", "Mine").status, 0);

  const Outcome reset = Profile("reset");
  ASSERT_EQ(reset.status, 0) << reset.err;
  // Reset restores the default polling in both the output and byte 11, but keeps the name Mine and
  // the same id, in the file as well.
  EXPECT_EQ(reset.json["settings"]["polling"], polling);
  EXPECT_EQ(MemoryByte(11), polling);
  EXPECT_EQ(reset.json["profile"]["name"], "Mine");
  EXPECT_EQ(reset.json["profile"]["id"], fresh.json["profile"]["id"]);
  const Json::Value profile = ReadJson(ProfileFile(1));
  EXPECT_EQ(profile["profilename"], "Mine");
  EXPECT_EQ(profile["profileUUID"], fresh.json["profile"]["id"]);
}

}  // namespace
}  // namespace tr40
