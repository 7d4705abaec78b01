/*
 * Tests the macro list of one device folder: first the pure rules for naming, renaming and
 * renumbering keys, then MacroList operations on a TempDir. Two test doubles sit at its seams.
 * RecordingSink answers confirmations and records every prompt and message, and CountingFiles
 * counts JSON writes and can fail a chosen one. Tests snapshot the folder before an operation that
 * should be refused, cancelled or failed and compare it afterwards, so "nothing changed" means the
 * same file names with the same bytes. Deletion is also checked against profile documents written
 * by the fixture, whose key assignments must be renumbered.
 */
#include "core/editors/macro_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/editors/key_function_macros.h"
#include "core/profiles/json_read.h"
#include "core/profiles/profile_files.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using test::ReadText;
using test::WriteText;

// Answers confirmations with `answer` (or by key) and keeps what was asked
// and shown.
class RecordingSink : public MessageSink {
 public:
  // By default every question is confirmed.
  explicit RecordingSink(std::function<bool(std::string_view)> answer = [](std::string_view) { return true; })
      : answer_(std::move(answer)) {}
  void Show(std::string_view key) override { shown.emplace_back(key); }
  void ShowText(std::string_view text) override { shown.emplace_back(text); }
  bool Confirm(std::string_view key) override {
    asked.emplace_back(key);
    return answer_(key);
  }
  // shown collects message keys and free text together, in order; asked collects confirmation
  // keys.
  std::vector<std::string> shown;
  std::vector<std::string> asked;

 private:
  std::function<bool(std::string_view)> answer_;
};

// Counts the documents written; the write numbered `failAt` (from 1) fails.
class CountingFiles : public JsonFile {
 public:
  explicit CountingFiles(int failAt = 0) : failAt_(failAt) {}
  // Mutable because WriteText is const. It counts every write attempt, the failing one included.
  mutable int writes = 0;

 protected:
  // With the default failAt of 0, the count (which starts at 1) never matches, so no write fails.
  bool WriteText(int fd, std::string_view text) const override {
    if (++writes == failAt_) return false;
    return JsonFile::WriteText(fd, text);
  }

 private:
  int failAt_;
};

// Every file of a folder with its bytes: "nothing changed" compares these.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  // Only the top level is listed. Entries that are not regular files are still recorded by name,
  // so adding or removing them shows up.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = entry.is_regular_file() ? ReadText(entry.path()) : "<not a file>";
  }
  return files;
}

// The inode tells a file replaced with identical bytes apart from one left alone.
ino_t Inode(const std::filesystem::path& file) {
  struct stat info {};
  ::stat(file.c_str(), &info);
  return info.st_ino;
}

std::vector<MacroEvent> Steps(int count) {
  std::vector<MacroEvent> events;
  // Presses and releases alternate, buttons start at 4 and delays at "10", so every event differs
  // by position and a misplaced one shows in comparisons.
  for (int i = 0; i < count; ++i) events.push_back({i % 2 == 0, 4 + i % 26, 10, std::to_string(10 + i)});
  return events;
}

// A macro document with its events appended by hand and an Extra field that a save does not
// produce, so a byte-for-byte copy can be told from a re-save.
std::string MacroText(int events, const std::string& name = "src") {
  MacroFile file;
  file.name = name;
  file.guid = "source_guid";
  Json::Value document = file.ToJson();
  for (const MacroEvent& event : Steps(events)) document["Events"].append(event.ToJson());
  document["Extra"] = "kept";
  return document.toStyledString();
}

// ---------------------------------------------------------------- the rules

TEST(MacroNamingTest, NewMacroTakesFirstFreeNumber) {
  const struct {
    std::vector<std::string> names;
    const char* expected;
  } cases[] = {
      {{}, "macro_1"},
      {{"macro_1"}, "macro_2"},
      {{"macro_2", "macro_3"}, "macro_1"},  // a deleted macro_1 frees its number
      {{"macro_1", "macro_3"}, "macro_2"},
      {{"MACRO_1", "Macro_2"}, "macro_3"},
      {{"macro_01", "macro_1x"}, "macro_1"},
  };
  // Names match ignoring case, and only an exact decimal suffix counts: macro_01 and macro_1x
  // leave number 1 free.
  for (const auto& c : cases) EXPECT_EQ(NewMacroName(c.names), c.expected) << ::testing::PrintToString(c.names);
}

TEST(MacroNamingTest, ImportedNameAppendsToTheCandidate) {
  const struct {
    const char* title;
    std::vector<std::string> names;
    const char* expected;
  } cases[] = {
      {"aa", {}, "aa"},
      {"aa", {"aa"}, "aa_1"},
      {"aa", {"AA"}, "aa_1"},
      {"aa_1", {"aa", "aa_1"}, "aa_1_1"},
      {"aa", {"aa", "aa_1"}, "aa_1_2"},  // k moves on with the candidate
      {"aa", {"aa", "aa_1", "aa_1_2"}, "aa_1_2_3"},
      {"aa", {"aa_1"}, "aa"},
      {"Ärger", {"ärger"}, "Ärger_1"},
  };
  // The candidate grows instead of being rebuilt. For aa with aa and aa_1 taken, aa_1 is tried
  // with k=1; it is taken, so k becomes 2 and is appended, giving aa_1_2. Comparison ignores case,
  // non-ASCII letters included.
  for (const auto& c : cases) {
    EXPECT_EQ(ImportedMacroName(c.title, c.names), c.expected) << c.title << " " << ::testing::PrintToString(c.names);
  }
}

TEST(MacroNamingTest, RenameRefusals) {
  const std::vector<std::string> names = {"macro_1", "Jump"};
  const struct {
    const char* name;
    std::string_view refusal;
  } cases[] = {
      {"", macro_message::kNameEmpty},
      {"\t", macro_message::kNameEmpty},
      {"\t \n", macro_message::kNameEmpty},
      {" ", macro_message::kNameStartsWithSpace},
      {" Run", macro_message::kNameStartsWithSpace},
      {"MACRO_1", macro_message::kNameTaken},  // its own name counts
      {"macro_1", macro_message::kNameTaken},
      {"jump", macro_message::kNameTaken},
      {"Run ", {}},
      {"Run fast", {}},
      {"macro_1 ", {}},
  };
  // Whitespace alone counts as empty, and a leading space is refused. A trailing space is kept and
  // makes a different name, so "macro_1 " is allowed. Taken names match ignoring case, the macro's
  // own name included.
  for (const auto& c : cases) EXPECT_EQ(RenameRefusal(c.name, names), c.refusal) << "'" << c.name << "'";
}

TEST(MacroNamingTest, ImportFileNameLengths) {
  const struct {
    const char* file;
    bool fits;
  } cases[] = {
      {"aa.mac", true},           {"/a/folder/that/is/long/aa.mac", true},  // only the name counts
      {"abcdefghij.mac", true},                                             // 10 and 14
      {"abcdefghijk.mac", false},                                           // title of 11
      {"abcdefghi.macr", true},                                             // 9 and 14
      {"abcdefghij.macr", false},                                           // 15 with the extension
      {"abcdefghijklmn", false},                                            // no extension: the title is 14
      {"abcdefghij", true},       {"äöüäöüäöüä.mac", true},                 // 10 characters in 20 bytes
      {"𝄞𝄞𝄞𝄞𝄞𝄞.mac", false},  // 6 characters beyond the BMP: 12 UTF-16 units
  };
  // Lengths count UTF-16 units of the file name without its folder, not bytes. The cases accept a
  // title of 10 with a whole name of 14, and refuse a whole name of 15 or a bare title of 14.
  for (const auto& c : cases) EXPECT_EQ(ImportFileNameFits(c.file), c.fits) << c.file;
}

// A key with its current and default assignments, both built from packed values.
KeyAssignment Key(uint16_t index, uint32_t current, uint32_t defaults) {
  return {{index, KeyFunction::FromPacked(current)}, {index, KeyFunction::FromPacked(defaults)}};
}

TEST(MacroKeysTest, DeletingMacroTwoOfFour) {
  const struct {
    uint32_t before;
    uint32_t after;
  } cases[] = {
      {0x700200, 0x100100},                        // on the deleted macro: its default
      {0x710205, 0x100100}, {0x700300, 0x700200},  // later macros move down, parameter 2 kept
      {0x710307, 0x710207}, {0x700103, 0x700103},  // earlier ones stay
      {0x700000, 0x700000}, {0x200300, 0x200300},  // not a macro
      {0x720300, 0x720300},
  };
  for (const auto& c : cases) {
    std::vector<KeyAssignment> keys = {Key(3, c.before, 0x100100)};
    // The return value reports whether the key changed.
    EXPECT_EQ(RenumberKeysAfterMacroDeletion(keys, 2), c.before != c.after) << std::hex << c.before;
    EXPECT_EQ(keys[0], Key(3, c.after, 0x100100)) << std::hex << c.before;
  }
  EXPECT_TRUE(UsesMacro({Key(0, 0x100100, 0), Key(1, 0x710205, 0)}, 2));
  EXPECT_FALSE(UsesMacro({Key(0, 0x100200, 0), Key(1, 0x720200, 0)}, 2));
}

// ---------------------------------------------------------------- the list

class MacroListTest : public ::testing::Test {
 protected:
  std::filesystem::path Folder() const { return dir_.path(); }
  // Builds and loads a list on the test folder, using DefaultFiles unless another JsonFile is
  // passed.
  MacroList Loaded(const JsonFile& files = MacroList::DefaultFiles()) {
    MacroList list(Folder(), files);
    list.Load();
    return list;
  }
  std::vector<std::string> AddMacros(MacroList& list, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(list.Add(sink_).name);
    return names;
  }
  // A profile document with one key per entry of `current`.
  std::filesystem::path Profile(const std::string& id, const std::vector<uint32_t>& current) {
    Json::Value document;
    document["profilename"] = id;
    document["profileUUID"] = id;
    Json::Value& keys = document["Device"][0]["KeyList"];
    for (uint32_t function : current) {
      Json::Value key;
      key["Assignment"] = function;
      // Every key's default is 0x100100, the value a key on a deleted macro falls back to in these
      // tests.
      key["DefaultAssignment"] = 0x100100;
      keys.append(key);
    }
    // This field has nothing to do with macros. It is checked later to show that a rewritten
    // profile keeps its other content.
    document["Device"][0]["LightInfo"]["Red"] = 7;
    const std::filesystem::path file = Folder() / (id + ".Json");
    WriteText(file, document.toStyledString());
    return file;
  }
  static std::vector<uint32_t> Assignments(const std::filesystem::path& file) {
    std::vector<uint32_t> current;
    const Json::Value document = test::ReadDocument(file);
    for (const Json::Value& key : document["Device"][0]["KeyList"]) {
      current.push_back(key["Assignment"].asUInt());
    }
    return current;
  }

  test::TempDir dir_;
  RecordingSink sink_;
};

TEST_F(MacroListTest, AddReusesAFreedNumberAndStopsAtFifty) {
  MacroList list = Loaded();
  EXPECT_EQ(AddMacros(list, 3), (std::vector<std::string>{"macro_1", "macro_2", "macro_3"}));
  // Each Add asks for confirmation exactly once.
  EXPECT_EQ(sink_.asked, std::vector<std::string>(3, std::string(macro_message::kAddConfirm)));
  // Deleting position 0 frees macro_1. The next Add takes that number but is appended at the end,
  // position 2.
  ASSERT_EQ(list.Delete(0, {}, {}, sink_).status, MacroStatus::kDone);
  const MacroResult added = list.Add(sink_);
  EXPECT_EQ(added.name, "macro_1");
  EXPECT_EQ(added.position, 2);
  EXPECT_EQ(Loaded().Names(), (std::vector<std::string>{"macro_2", "macro_3", "macro_1"}));
  EXPECT_FALSE(std::filesystem::exists(Folder() / (list.Entries()[2].guid + ".mac")))
      << "no file before the first save";

  // This fills the list to kMaxMacrosPerDevice, so the next Add must refuse without writing.
  AddMacros(list, kMaxMacrosPerDevice - 3);
  const auto before = Snapshot(Folder());
  const MacroResult full = list.Add(sink_);
  EXPECT_EQ(full.status, MacroStatus::kListFull);
  EXPECT_EQ(full.message, macro_message::kListFull);
  EXPECT_EQ(Snapshot(Folder()), before);
  std::set<std::string> ids;
  const MacroList reread = Loaded();
  for (const MacroIndexEntry& entry : reread.Entries()) ids.insert(entry.guid);
  // Every id on disk is distinct, although all of them were made in quick succession.
  EXPECT_EQ(ids.size(), static_cast<size_t>(kMaxMacrosPerDevice));

  RecordingSink no([](std::string_view) { return false; });
  // One entry is deleted first, so the refusal below comes from the sink and not from a full list.
  MacroList other = Loaded();
  ASSERT_EQ(other.Delete(0, {}, {}, sink_).status, MacroStatus::kDone);
  const auto beforeCancel = Snapshot(Folder());
  EXPECT_EQ(other.Add(no).status, MacroStatus::kCancelled);
  EXPECT_EQ(Snapshot(Folder()), beforeCancel);
}

TEST_F(MacroListTest, RenameWritesOnlyAcceptedNames) {
  MacroList list = Loaded();
  AddMacros(list, 2);
  const auto before = Snapshot(Folder());
  for (const char* refused : {"MACRO_1", "macro_2", "", " x", "\t"}) {
    // Each refusal reports kBadName; the message then tells which rule applied.
    EXPECT_EQ(list.Rename(0, refused).status, MacroStatus::kBadName) << refused;
  }
  EXPECT_EQ(list.Rename(0, "MACRO_1").message, macro_message::kNameTaken);
  // Position 2 is past the two entries.
  EXPECT_EQ(list.Rename(2, "Run").status, MacroStatus::kNoMacro);
  EXPECT_EQ(Snapshot(Folder()), before);

  const MacroResult renamed = list.Rename(1, "Run ü");
  EXPECT_EQ(renamed.status, MacroStatus::kDone);
  EXPECT_EQ(Loaded().Names(), (std::vector<std::string>{"macro_1", "Run ü"}));
}

TEST_F(MacroListTest, DeleteRenumbersEveryProfileAndWritesOnlyChangedOnes) {
  MacroList list = Loaded();
  AddMacros(list, 4);
  ASSERT_EQ(list.Save(1, Steps(3), sink_).status, MacroStatus::kDone);
  // Kept so the test can check that the deleted macro's file is removed.
  const std::filesystem::path macroFile = *list.FilePath(1);
  // The expected values show the effect of deleting position 1 (macro_2). In a, 0x700100 falls
  // back to the default and 0x700200 becomes 0x700100. In c, 0x710305 becomes 0x710205 and
  // 0x700100 falls back. b has nothing to change and must not be written.
  const auto a = Profile("a", {0x700100, 0x700200, 0x100100});
  const auto b = Profile("b", {0x700000, 0x200400});
  const auto c = Profile("c", {0x710305, 0x700100});
  const std::string bText = ReadText(b);
  const ino_t bInode = Inode(b);

  const CountingFiles files;
  MacroList counted = Loaded(files);
  // Profiles a, b and c are handed over for renumbering. No active-profile keys are given, so only
  // the deletion itself is confirmed.
  const MacroResult deleted = counted.Delete(1, {{a, b, c}, {}, 0}, {}, sink_);
  ASSERT_EQ(deleted.status, MacroStatus::kDone);
  EXPECT_EQ(deleted.name, "macro_2");
  EXPECT_EQ(Assignments(a), (std::vector<uint32_t>{0x100100, 0x700100, 0x100100}));
  EXPECT_EQ(Assignments(c), (std::vector<uint32_t>{0x710205, 0x100100}));
  EXPECT_EQ(ReadText(b), bText);
  EXPECT_EQ(Inode(b), bInode) << "an unchanged profile is not rewritten";
  EXPECT_EQ(files.writes, 3) << "profiles a and c, and the macro list";
  EXPECT_EQ(test::ReadDocument(a)["profilename"], "a");
  EXPECT_EQ(test::ReadDocument(a)["Device"][0]["LightInfo"]["Red"], 7);
  // The remaining macros keep their names and order.
  EXPECT_EQ(Loaded().Names(), (std::vector<std::string>{"macro_1", "macro_3", "macro_4"}));
  EXPECT_FALSE(std::filesystem::exists(macroFile));
  EXPECT_EQ(sink_.asked.back(), macro_message::kDeleteConfirm);
}

TEST_F(MacroListTest, FailedWriteInTheMiddleLeavesEveryFileAsItWas) {
  MacroList list = Loaded();
  AddMacros(list, 3);
  ASSERT_EQ(list.Save(0, Steps(2), sink_).status, MacroStatus::kDone);
  const auto a = Profile("a", {0x700000});
  const auto b = Profile("b", {0x700200});
  const auto c = Profile("c", {0x700100});
  const auto before = Snapshot(Folder());

  // Here a successful delete writes four documents, the three profiles and the list, because each
  // profile holds a key affected by deleting position 0. Failing each write in turn shows that the
  // delete is all or nothing.
  for (int failAt = 1; failAt <= 4; ++failAt) {
    SCOPED_TRACE(failAt);
    const CountingFiles failing(failAt);
    MacroList broken = Loaded(failing);
    EXPECT_EQ(broken.Delete(0, {{a, b, c}, {}, 0}, {}, sink_).status, MacroStatus::kWriteFailed);
    EXPECT_EQ(Snapshot(Folder()), before) << "no profile renumbered, no pending file left";
    // The list in memory is left whole as well.
    EXPECT_EQ(broken.Count(), 3);
  }
}

TEST_F(MacroListTest, DeleteAsksAgainWhenTheActiveProfileUsesTheMacro) {
  MacroList list = Loaded();
  AddMacros(list, 3);
  const auto a = Profile("a", {0x700100});
  const auto before = Snapshot(Folder());
  // Says yes to the first question and no to the in-use one. The in-use question is asked because
  // the active keys hold 0x700100, a key on position 1.
  RecordingSink refuseSecond([](std::string_view key) { return key != macro_message::kDeleteInUse; });
  EXPECT_EQ(list.Delete(1, {{a}, {}, 0}, {Key(0, 0x700100, 0x100100)}, refuseSecond).status, MacroStatus::kCancelled);
  EXPECT_EQ(refuseSecond.asked, (std::vector<std::string>{std::string(macro_message::kDeleteConfirm),
                                                          std::string(macro_message::kDeleteInUse)}));
  RecordingSink refuseFirst([](std::string_view) { return false; });
  // Refusing the first question cancels as well.
  EXPECT_EQ(list.Delete(1, {{a}, {}, 0}, {}, refuseFirst).status, MacroStatus::kCancelled);
  // Position 3 is past the three entries.
  EXPECT_EQ(list.Delete(3, {{a}, {}, 0}, {}, sink_).status, MacroStatus::kNoMacro);
  EXPECT_EQ(Snapshot(Folder()), before);

  RecordingSink okay;
  EXPECT_EQ(list.Delete(1, {{a}, {}, 0}, {Key(0, 0x700000, 0x100100)}, okay).status, MacroStatus::kDone);
  EXPECT_EQ(okay.asked, std::vector<std::string>{std::string(macro_message::kDeleteConfirm)})
      << "a profile not using the macro is not asked about";
}

TEST_F(MacroListTest, ImportCopiesUnderANewIdAndTrimsToSixty) {
  test::TempDir source;
  WriteText(source.path() / "aa.mac", MacroText(3));
  WriteText(source.path() / "long.mac", MacroText(70, "long one"));
  MacroList list = Loaded();

  std::vector<std::string> names;
  // Three imports of the same file: the title aa gains suffixes as in ImportedMacroName, and each
  // copy gets its own id.
  for (int i = 0; i < 3; ++i) names.push_back(list.Import(source.path() / "aa.mac", sink_).name);
  EXPECT_EQ(names, (std::vector<std::string>{"aa", "aa_1", "aa_1_2"}));
  const std::filesystem::path copy = *list.FilePath(0);
  EXPECT_EQ(ReadText(copy), ReadText(source.path() / "aa.mac")) << "byte for byte";
  EXPECT_NE(list.Entries()[0].guid, list.Entries()[1].guid);
  // A file within the event limit shows no message.
  EXPECT_TRUE(sink_.shown.empty());

  const MacroResult trimmed = list.Import(source.path() / "long.mac", sink_);
  ASSERT_EQ(trimmed.status, MacroStatus::kDone);
  EXPECT_EQ(sink_.shown, std::vector<std::string>{std::string(macro_message::kImportTrimmed)});
  const Json::Value stored = test::ReadDocument(*list.FilePath(trimmed.position));
  EXPECT_EQ(stored["Events"].size(), 60u);
  // The first sixty events are kept, in order.
  EXPECT_EQ(MacroEvent::FromJson(stored["Events"][59]), Steps(70)[59]);
  EXPECT_EQ(stored["MacroName"], "long one") << "the source's name stays until the next save";
  EXPECT_EQ(stored["Extra"], "kept");
}

TEST_F(MacroListTest, BadImportsChangeNothing) {
  test::TempDir source;
  const std::filesystem::path s = source.path();
  WriteText(s / "nojson.mac", "{\"Events\": [");
  WriteText(s / "array.mac", "[{\"Events\": []}]");
  WriteText(s / "noevents.mac", "{\"MacroName\": \"x\"}");
  WriteText(s / "events.mac", "{\"Events\": {\"0\": 1}}");
  // The padding alone is kMaxImportBytes bytes, so the whole file exceeds the import limit.
  WriteText(s / "big.mac", "{\"Events\": [], \"x\": \"" + std::string(kMaxImportBytes, 'a') + "\"}");
  WriteText(s / "empty.mac", "");
  std::filesystem::create_directory(s / "dir.mac");
  // A FIFO with no writer would block a plain read; it must be refused as unreadable.
  ASSERT_EQ(::mkfifo((s / "fifo.mac").c_str(), 0600), 0);
  // Valid content under refused names: a line break, bytes that are not valid UTF-8, and a title
  // of 11 characters.
  WriteText(s / "a\nb.mac", MacroText(1));
  WriteText(s / "\xff\xfe.mac", MacroText(1));
  WriteText(s / "abcdefghijk.mac", MacroText(1));

  const struct {
    const char* file;
    MacroStatus status;
  } cases[] = {
      {"missing.mac", MacroStatus::kUnreadable}, {"dir.mac", MacroStatus::kUnreadable},
      {"fifo.mac", MacroStatus::kUnreadable},    {"big.mac", MacroStatus::kUnreadable},
      {"empty.mac", MacroStatus::kNotAMacro},    {"nojson.mac", MacroStatus::kNotAMacro},
      {"array.mac", MacroStatus::kNotAMacro},    {"noevents.mac", MacroStatus::kNotAMacro},
      {"events.mac", MacroStatus::kNotAMacro},   {"a\nb.mac", MacroStatus::kBadName},
      {"\xff\xfe.mac", MacroStatus::kBadName},   {"abcdefghijk.mac", MacroStatus::kBadName},
  };
  MacroList list = Loaded();
  AddMacros(list, 1);
  const auto before = Snapshot(Folder());
  for (const auto& c : cases) {
    // The list must still hold one entry after each refusal.
    EXPECT_EQ(list.Import(s / c.file, sink_).status, c.status) << c.file;
    EXPECT_EQ(list.Count(), 1);
  }
  EXPECT_EQ(list.Import(s / "abcdefghijk.mac", sink_).message, macro_message::kImportNameTooLong);
  EXPECT_EQ(Snapshot(Folder()), before);

  WriteText(s / "ok.mac", MacroText(1));
  // Fills the list to the maximum, so even a good file is refused.
  AddMacros(list, kMaxMacrosPerDevice - 1);
  EXPECT_EQ(list.Import(s / "ok.mac", sink_).status, MacroStatus::kListFull);
}

TEST_F(MacroListTest, ExportRoundTrip) {
  test::TempDir outside;
  MacroList list = Loaded();
  AddMacros(list, 2);
  // Position 0 was added but never saved, so there is no file to export.
  EXPECT_EQ(list.Export(0, outside.path() / "never.mac").status, MacroStatus::kNoFile);
  EXPECT_EQ(list.Export(2, outside.path() / "none.mac").status, MacroStatus::kNoMacro);
  ASSERT_EQ(list.Save(1, Steps(5), sink_).status, MacroStatus::kDone);
  // The target folder does not exist.
  EXPECT_EQ(list.Export(1, outside.path() / "no" / "folder.mac").status, MacroStatus::kWriteFailed);
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "never.mac"));

  const std::filesystem::path exported = outside.path() / "jump.mac";
  ASSERT_EQ(list.Export(1, exported).status, MacroStatus::kDone);
  EXPECT_EQ(ReadText(exported), ReadText(*list.FilePath(1)));
  const MacroResult back = list.Import(exported, sink_);
  ASSERT_EQ(back.status, MacroStatus::kDone);
  // The imported name comes from the exported file's title.
  EXPECT_EQ(back.name, "jump");
  EXPECT_EQ(list.Read(back.position)->events, Steps(5));
}

TEST_F(MacroListTest, SaveTrimsToSixtyAndNamesTheFile) {
  MacroList list = Loaded();
  AddMacros(list, 1);
  ASSERT_EQ(list.Save(0, Steps(61), sink_).status, MacroStatus::kDone);
  // Saving 61 events keeps 60 and shows the trim message once.
  EXPECT_EQ(sink_.shown, std::vector<std::string>{std::string(macro_message::kSaveTrimmed)});
  const Json::Value stored = test::ReadDocument(*list.FilePath(0));
  EXPECT_EQ(stored["Events"].size(), 60u);
  EXPECT_EQ(stored["MacroName"], "macro_1");
  EXPECT_EQ(stored["Guid"], list.Entries()[0].guid);
  EXPECT_EQ(stored["Version"], 64);
  // Position 1 is past the single entry.
  EXPECT_EQ(list.Save(1, Steps(1), sink_).status, MacroStatus::kNoMacro);
}

TEST_F(MacroListTest, DamagedIndexAndIdsNeverReachAPath) {
  // An index whose first id escapes the folder, whose second entry is not an object, and whose
  // third id names a subfolder.
  WriteText(Folder() / MacroIndexFile::kFileName,
            R"({"MacroInfo": [{"MacroName": "up", "Guid": "../escape"}, 7, {"MacroName": "ok", "Guid": "a/b"}]})");
  MacroList list = Loaded();
  // All three entries are kept, so positions stay as in the file.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_FALSE(list.FilePath(0));
  EXPECT_FALSE(list.FilePath(1));
  EXPECT_EQ(list.Save(0, Steps(1), sink_).status, MacroStatus::kWriteFailed);
  EXPECT_EQ(list.Export(2, Folder() / "out.mac").status, MacroStatus::kNoFile);
  // Read still returns a macro, with no events, instead of following the bad id.
  EXPECT_EQ(list.Read(0)->events.size(), 0u);
  // An entry without a usable file can still be deleted.
  EXPECT_EQ(list.Delete(0, {}, {}, sink_).status, MacroStatus::kDone);
  // No remaining name is macro_1, so Add takes that number.
  EXPECT_EQ(list.Add(sink_).name, "macro_1");

  WriteText(Folder() / MacroIndexFile::kFileName, "not json");
  // An index that is not JSON loads as an empty list.
  EXPECT_EQ(Loaded().Count(), 0);
}

}  // namespace
}  // namespace tr40
