// tr40ctl macro …: the macro list in the device's data folder, the profiles
// renumbered by a deletion, and refusals that change nothing.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <map>

#include "core/app/language.h"
#include "core/profiles/profile_files.h"
#include "support/cli_session.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using test::ReadText;
using test::WriteText;

// Builds a JSON array of the given strings in order, so a whole "macros" list can be compared with
// one EXPECT_EQ; no names gives an empty array.
Json::Value Names(std::initializer_list<const char*> names) {
  Json::Value list(Json::arrayValue);
  for (const char* name : names) list.append(name);
  return list;
}

class MacroCommandsTest : public test::CliSession {
 protected:
  // A nonzero status is a non-fatal failure that prints standard error, yet the outcome is still
  // returned so the caller can go on checking its JSON.
  Outcome RunOk(std::vector<std::string> args) {
    Outcome outcome = Run(std::move(args));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return outcome;
  }
  std::filesystem::path ProfileFile(const std::string& id) const { return DataFolder() / (id + ".Json"); }

  // Every file of the data folder and the simulated mouse.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    // Files are keyed by bare file name and read whole, so comparing two snapshots catches any
    // file added, removed or rewritten directly in the data folder; directory_iterator does not
    // descend into subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder())) {
      files[entry.path().filename().string()] = ReadText(entry.path());
    }
    // The simulator's state file joins the map so that a refused command which still wrote to the
    // mouse shows up as a difference.
    files["<simulator>"] = ReadText(State());
    return files;
  }

  // Copies the current profile as profile `id` with `current` as the first
  // assignments, and lists it.
  void AddProfile(const std::string& id, const std::vector<uint32_t>& current) {
    const std::filesystem::path list = DataFolder() / "ProfileList.ini";
    Json::Value entries = test::ReadDocument(list);
    // The template is whichever profile the list names first, so the list must already hold one
    // entry; that is why callers run a command before this.
    Json::Value document = test::ReadDocument(ProfileFile(entries["profilelist"][0]["profileUUID"].asString()));
    document["profileUUID"] = id;
    document["profilename"] = id;
    WriteText(ProfileFile(id), document.toStyledString());
    // SetKeys reads the file back from disk, so it must come after the write above.
    SetKeys(id, current);
    // The new entry copies every field of the first entry and changes only the id and name;
    // appended last, it takes the next list index.
    Json::Value entry = entries["profilelist"][0];
    entry["profileUUID"] = id;
    entry["profilename"] = id;
    entries["profilelist"].append(entry);
    WriteText(list, entries.toStyledString());
  }
  // Only the first current.size() KeyList entries of the first device are overwritten; later keys
  // keep what the file had.
  void SetKeys(const std::string& id, const std::vector<uint32_t>& current) {
    Json::Value document = test::ReadDocument(ProfileFile(id));
    for (size_t i = 0; i < current.size(); ++i) {
      document["Device"][0]["KeyList"][static_cast<Json::ArrayIndex>(i)]["Assignment"] = current[i];
    }
    WriteText(ProfileFile(id), document.toStyledString());
  }
  // Reads the first `count` assignments of the first device; a missing member reads as 0 through
  // asUInt.
  std::vector<uint32_t> Keys(const std::string& id, size_t count) const {
    const Json::Value document = test::ReadDocument(ProfileFile(id));
    std::vector<uint32_t> current;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
      current.push_back(document["Device"][0]["KeyList"][i]["Assignment"].asUInt());
    }
    return current;
  }
  // Events alternate starting from "down", so 3 events give down, up, down, each with Delay as the
  // string "50"; MacroName and Guid are both "source".
  std::string MacroFileText(int events) const {
    Json::Value document;
    document["MacroName"] = "source";
    document["Guid"] = "source";
    document["Version"] = 64;
    document["Events"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < events; ++i) {
      Json::Value event;
      event["Action"] = i % 2 == 0 ? "down" : "up";
      event["Button"] = 4;
      event["Type"] = 10;
      event["Delay"] = "50";
      document["Events"].append(event);
    }
    return document.toStyledString();
  }

  // Holds the macro files the tests write for import and the files that export produces.
  test::TempDir files_;
};

TEST_F(MacroCommandsTest, AddImportShowAndExport) {
  EXPECT_EQ(RunOk({"macro", "mouse", "add"}).json["macros"], Names({"macro_1"}));
  const std::filesystem::path source = files_.path() / "jump.mac";
  WriteText(source, MacroFileText(3));
  const Outcome imported = RunOk({"macro", "mouse", "import", source.string()});
  // The import is named after the file, "jump", not after its MacroName "source", and it goes
  // after macro_1 at index 1.
  EXPECT_EQ(imported.json["macros"][1], "jump");
  EXPECT_TRUE(imported.err.empty()) << imported.err;

  const Outcome shown = RunOk({"macro", "mouse", "show", "1"});
  const Json::Value& macro = shown.json["macro"];
  EXPECT_EQ(macro["name"], "jump");
  // The shown id also names the macro's .mac file in the data folder.
  EXPECT_TRUE(std::filesystem::exists(DataFolder() / (macro["id"].asString() + ".mac")));
  ASSERT_EQ(macro["events"].size(), 3u);
  // Events come back field for field as the source file had them.
  EXPECT_EQ(macro["events"][0], test::ReadDocument(source)["Events"][0]);
  EXPECT_EQ(shown.json["keys"].size(), 11u) << "the device state as every command prints it";
  // A macro made by add has no events.
  EXPECT_EQ(RunOk({"macro", "mouse", "show", "0"}).json["macro"]["events"], Json::Value(Json::arrayValue));

  const std::filesystem::path exported = files_.path() / "out.mac";
  RunOk({"macro", "mouse", "export", "1", exported.string()});
  // Export writes text identical to the imported file, so import keeps the document as it was
  // read.
  EXPECT_EQ(ReadText(exported), ReadText(source));
}

TEST_F(MacroCommandsTest, ImportOfALongMacroKeepsSixtySteps) {
  RunOk({"read", "mouse"});
  const std::filesystem::path source = files_.path() / "long.mac";
  WriteText(source, MacroFileText(61));
  // 61 events are over the limit, yet the import still exits 0: it warns in one line and keeps 60
  // of them.
  const Outcome imported = RunOk({"macro", "mouse", "import", source.string()});
  EXPECT_EQ(imported.err, "tr40ctl: " + LanguageTable::English().Text("message_text_39") + "\n");
  EXPECT_EQ(RunOk({"macro", "mouse", "show", "0"}).json["macro"]["events"].size(), 60u);
}

TEST_F(MacroCommandsTest, DeleteRenumbersEveryProfile) {
  const Outcome first = RunOk({"read", "mouse"});
  const std::string current = first.json["profile"]["id"].asString();
  // Four adds give macros at indices 0 to 3.
  for (int i = 0; i < 4; ++i) RunOk({"macro", "mouse", "add"});
  // Macro 1 is deleted: its keys get their defaults, keys on 2 and 3 move down.
  SetKeys(current, {0x700100, 0x700200, 0x710305});
  // In this profile key 1 uses macro 1 and key 2 uses macro 0; the next profile uses only macro 0,
  // so it must stay exactly as written.
  AddProfile("2026_01_01_00_00_00_001", {0x100100, 0x710100, 0x700000});
  AddProfile("2026_01_01_00_00_00_002", {0x700000, 0x100200, 0x100400});
  const std::string untouched = ReadText(ProfileFile("2026_01_01_00_00_00_002"));

  // Traced from the codes above: 0x700100 (macro 1) falls back to key 0's default 0x100100,
  // 0x700200 becomes 0x700100, and 0x710305 becomes 0x710205 with its low byte kept; in the second
  // profile, 0x710100 becomes key 1's default 0x100200.
  const Outcome deleted = RunOk({"macro", "mouse", "delete", "1"});
  EXPECT_EQ(deleted.json["result"], 1);
  // The remaining names keep their numbers; only their positions shift.
  EXPECT_EQ(deleted.json["macros"], Names({"macro_1", "macro_3", "macro_4"}));
  EXPECT_EQ(deleted.json["keys"][0]["function"], deleted.json["keys"][0]["default"]);
  // Functions are printed as hex digits without a prefix.
  EXPECT_EQ(deleted.json["keys"][1]["function"], "700100");
  EXPECT_EQ(deleted.json["keys"][2]["function"], "710205");
  EXPECT_EQ(Keys(current, 3), (std::vector<uint32_t>{0x100100, 0x700100, 0x710205}));
  EXPECT_EQ(Keys("2026_01_01_00_00_00_001", 3), (std::vector<uint32_t>{0x100100, 0x100200, 0x700000}));
  EXPECT_EQ(ReadText(ProfileFile("2026_01_01_00_00_00_002")), untouched);
  // A fresh run reads the renumbered profile, so the change was saved.
  EXPECT_EQ(RunOk({"read", "mouse"}).json["keys"][1]["function"], "700100") << "a later run reads the same";
}

TEST_F(MacroCommandsTest, RefusalsChangeNothing) {
  RunOk({"macro", "mouse", "add"});
  const std::filesystem::path f = files_.path();
  // Cut off mid-document, so the file is not valid JSON.
  WriteText(f / "notjson.mac", "{\"Events\": ");
  WriteText(f / "noevents.mac", "{\"MacroName\": \"x\"}");
  // Valid JSON with an empty event list, but over a megabyte long.
  WriteText(f / "big.mac", "{\"Events\": [], \"x\": \"" + std::string(1024 * 1024, 'a') + "\"}");
  // A valid one-event macro whose 11-letter file name is refused; the exact message_text_37 line
  // is checked after the loop.
  WriteText(f / "abcdefghijk.mac", MacroFileText(1));
  // Taken after the inputs are written, so only the commands' effects can differ.
  const auto before = Snapshot();

  const std::vector<std::vector<std::string>> cases = {
      {"macro", "mouse"},
      {"macro", "mouse", "rename", "0"},
      {"macro", "mouse", "add", "1"},
      {"macro", "mouse", "delete"},
      {"macro", "mouse", "delete", "1"},
      {"macro", "mouse", "delete", "-1"},
      {"macro", "mouse", "delete", "x"},
      {"macro", "mouse", "show", "7"},
      {"macro", "mouse", "export", "0", (f / "never.mac").string()},  // never saved
      {"macro", "mouse", "export", "2", (f / "x.mac").string()},
      {"macro", "mouse", "import", (f / "missing.mac").string()},
      {"macro", "mouse", "import", (f / "notjson.mac").string()},
      {"macro", "mouse", "import", (f / "noevents.mac").string()},
      {"macro", "mouse", "import", (f / "big.mac").string()},
      {"macro", "mouse", "import", (f / "abcdefghijk.mac").string()},
      {"macro", "mouse", "import", f.string()},
  };
  // Each case must exit 2 with a single line on standard error and leave the snapshot as it was;
  // "delete 1" fails because only index 0 exists.
  for (const auto& args : cases) {
    const Outcome outcome = Run(args);
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    EXPECT_EQ(outcome.status, 2) << line;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << line << outcome.err;
    EXPECT_EQ(Snapshot(), before) << line;
  }
  EXPECT_EQ(Run({"macro", "mouse", "import", (f / "abcdefghijk.mac").string()}).err,
            "tr40ctl: " + LanguageTable::English().Text("message_text_37") + "\n");
  // A refused export must not create its target, which lies outside the snapshot.
  EXPECT_FALSE(std::filesystem::exists(f / "never.mac"));
}

TEST_F(MacroCommandsTest, FiftyMacrosRefuseTheNext) {
  RunOk({"read", "mouse"});
  Json::Value index;
  // 49 entries are written straight into macro.config, without the CLI.
  for (int i = 0; i < 49; ++i) {
    index["MacroInfo"][i]["MacroName"] = "m" + std::to_string(i);
    index["MacroInfo"][i]["Guid"] = "2026_01_01_00_00_00_" + std::to_string(100 + i);
  }
  WriteText(DataFolder() / "macro.config", index.toStyledString());
  // The 50th add succeeds at index 49 and is still named macro_1, a name the entries m0 to m48 do
  // not use.
  EXPECT_EQ(RunOk({"macro", "mouse", "add"}).json["macros"][49], "macro_1");
  const auto before = Snapshot();
  // A 51st add is refused with message_text_33 and changes no file.
  const Outcome full = Run({"macro", "mouse", "add"});
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "tr40ctl: " + LanguageTable::English().Text("message_text_33") + "\n");
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace tr40
