/*
 * Tests JsonFile's reading and writing of profile documents, its timestamp ids, IsPlainFileStem,
 * and the json read helpers. Reading must give a null value for anything that is not a whole,
 * bounded regular file of JSON, yet it must accept comments. Writing must produce styled UTF-8
 * text and replace the target only when all of the text was written, leaving no extra file behind.
 * Each test works in its own TempDir, and FailingJsonFile overrides the protected WriteText hook
 * to simulate a short write.
 */
#include "core/profiles/json_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/app/log.h"
#include "core/profiles/json_read.h"
#include "profile_files.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using test::ProfileFixture;
using test::ReadText;
using test::WriteText;

// Builds depth opening brackets followed by depth closing ones, so Nested(3) is "[[[]]]". The
// result is valid JSON, so only its depth can make a read fail.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// One row of the read table: make prepares the path inside a fresh folder, and readsAsNull says
// whether ReadJson must return a null value for it.
struct ReadCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;  // creates the file (or not)
  bool readsAsNull;
};

TEST(JsonFileTest, ReadsOnlyWhatIsWholeAndSane) {
  // The size case writes kSizeLimit letters plus two quotes, which is two bytes over the limit.
  // The depth cases place the limit between kDepthLimit - 10 levels, which read, and kDepthLimit +
  // 2 levels, which give null. The FIFO case fails if reading waits for a writer.
  const ReadCase cases[] = {
      {"missing file", [](const auto&) {}, true},
      {"empty file", [](const auto& f) { WriteText(f, ""); }, true},
      {"not JSON", [](const auto& f) { std::filesystem::copy_file(ProfileFixture("not_json.Json"), f); }, true},
      {"truncated object", [](const auto& f) { WriteText(f, R"({"Device": [ {"LightInfo": )"); }, true},
      {"a folder", [](const auto& f) { std::filesystem::create_directory(f); }, true},
      {"a FIFO must not block", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, true},
      {"larger than the size limit",
       [](const auto& f) { WriteText(f, "\"" + std::string(JsonFile::kSizeLimit, 'a') + "\""); }, true},
      {"nested far past the depth limit", [](const auto& f) { WriteText(f, Nested(100000)); }, true},
      {"nested just past the depth limit", [](const auto& f) { WriteText(f, Nested(JsonFile::kDepthLimit + 2)); },
       true},
      {"nested within the depth limit", [](const auto& f) { WriteText(f, Nested(JsonFile::kDepthLimit - 10)); }, false},
      {"comments inside and after",
       [](const auto& f) { std::filesystem::copy_file(ProfileFixture("comments.Json"), f); }, false},
  };
  // Each case gets its own TempDir, so a file or FIFO from one case cannot change the result of
  // the next.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto file = dir.path() / "doc.Json";
    c.make(file);
    // A null value is the only failure signal checked, so a read that fails must never return a
    // partial document.
    EXPECT_EQ(JsonFile().ReadJson(file).isNull(), c.readsAsNull);
  }
}

// The comments in the fixture must not drop any values: SelectItem 4 under Device[0].LightInfo and
// the profile name must still read.
TEST(JsonFileTest, CommentedDocumentKeepsItsValues) {
  const Json::Value doc = JsonFile().ReadJson(ProfileFixture("comments.Json"));
  EXPECT_EQ(json::ReadInt(json::Member(json::ElementOf(doc, "Device", 0), "LightInfo"), "SelectItem"), 4);
  EXPECT_EQ(json::ReadString(doc, "profilename"), "Commented");
}

TEST(JsonFileTest, ReadWritesErrnoLineAndPathWhenThereIsNoText) {
  test::TempDir dir;
  const auto log = dir.path() / "debug.log";
  const auto present = dir.path() / "present.Json";
  WriteText(present, "{}");
  // Setting the variable alone is not enough; ReloadDebugChannel makes the log start writing to
  // the new path. The second reload, after unsetenv, stops logging to the temporary file.
  setenv("TR40_DEBUG_LOG", log.c_str(), 1);
  ReloadDebugChannel();
  JsonFile().ReadJson(present);
  JsonFile().ReadJson(dir.path() / "absent.Json");
  unsetenv("TR40_DEBUG_LOG");
  ReloadDebugChannel();
  // The expected log has one line per read with its errno. The present file gives 0, the absent
  // one gives 2 (ENOENT), and only the failed read adds its path on its own line.
  EXPECT_EQ(ReadText(log),
            "readjsonFile 错误吗：：0\nreadjsonFile 错误吗：：2\n" + (dir.path() / "absent.Json").string() + "\n");
}

// The written text must keep non-ASCII characters as raw UTF-8, indent members by three spaces,
// end with exactly "}\n", and read back equal to the value that was written.
TEST(JsonFileTest, WritesStyledUtf8TextWithOneNewline) {
  test::TempDir dir;
  const auto file = dir.path() / "p.Json";
  Json::Value doc;
  doc["profilename"] = "Profil ä 配置";
  doc["Device"][0]["LightInfo"]["Red"] = 255;
  ASSERT_EQ(JsonFile().WriteJson(doc, file), 0);
  const std::string text = ReadText(file);
  EXPECT_NE(text.find("\"Profil ä 配置\""), std::string::npos) << text;  // not \u escapes
  EXPECT_NE(text.find("\n   \"Device\""), std::string::npos) << text;
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
  EXPECT_EQ(JsonFile().ReadJson(file), doc);
}

// Writes half of the text, then fails as a full disk would.
class FailingJsonFile : public JsonFile {
 protected:
  // Hands only the first half of the text to the real writer and then reports failure, so
  // WriteJson sees a write that stopped partway.
  bool WriteText(int fd, std::string_view text) const override {
    JsonFile::WriteText(fd, text.substr(0, text.size() / 2));
    return false;
  }
};

// Sorts the names so the comparison does not depend on the order of the directory listing.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// After a failed write the earlier file must be unchanged byte for byte. Expecting p.Json as the
// folder's only entry shows that no leftover file remains from the failed attempt.
TEST(JsonFileTest, FailedWriteLeavesPreviousFileWholeAndNoTemporary) {
  test::TempDir dir;
  const auto file = dir.path() / "p.Json";
  Json::Value before;
  before["profilename"] = "before";
  ASSERT_EQ(JsonFile().WriteJson(before, file), 0);
  const std::string previous = ReadText(file);

  Json::Value after;
  after["profilename"] = std::string(10000, 'x');
  EXPECT_EQ(FailingJsonFile().WriteJson(after, file), -1);
  EXPECT_EQ(ReadText(file), previous);
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"p.Json"});
}

TEST(JsonFileTest, WriteIntoReadOnlyFolderFailsAndKeepsFile) {
  // Root ignores directory permissions, so for root the write would succeed and the test would
  // prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  test::TempDir dir;
  const auto file = dir.path() / "p.Json";
  WriteText(file, "{\"keep\": 1}\n");
  // With read and execute but no write permission, nothing can be created in the folder, so
  // WriteJson must return -1.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(JsonFile().WriteJson(Json::Value(2), file), -1);
  // Write permission is restored before reading the file back, and so TempDir can remove the
  // folder.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadText(file), "{\"keep\": 1}\n");
}

// A file set to 0600 must still be 0600 after WriteJson replaces it.
TEST(JsonFileTest, ReplacedFileKeepsItsMode) {
  test::TempDir dir;
  const auto file = dir.path() / "p.Json";
  WriteText(file, "{}");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_EQ(JsonFile().WriteJson(Json::Value(1), file), 0);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Writing through a symlink must turn the link into a regular file and leave the target alone. The
// new file must not take the target's set-uid or execute bits. 10 is the length of "#!/bin/sh\n".
TEST(JsonFileTest, ALinkIsReplacedByAPlainFileWithoutSpecialBits) {
  test::TempDir dir;
  const auto target = dir.path() / "program";
  WriteText(target, "#!/bin/sh\n");
  std::filesystem::permissions(target, static_cast<std::filesystem::perms>(04755));
  const auto file = dir.path() / "p.Json";
  std::filesystem::create_symlink(target, file);
  ASSERT_EQ(JsonFile().WriteJson(Json::Value(1), file), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  const auto perms = std::filesystem::status(file).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::set_uid | std::filesystem::perms::owner_exec), std::filesystem::perms::none);
  EXPECT_EQ(std::filesystem::file_size(target), 10u) << "the link's target is untouched";

  // A file of the user's keeps its read and write bits, never an execute bit.
  const auto own = dir.path() / "q.Json";
  WriteText(own, "{}");
  // From 0750 the expected result is 0640: owner read and write and group read are kept, and every
  // execute bit is dropped.
  std::filesystem::permissions(own, static_cast<std::filesystem::perms>(0750));
  ASSERT_EQ(JsonFile().WriteJson(Json::Value(1), own), 0);
  EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

// Ids use fixed-width fields (year, month, day, hour, minute, second, milliseconds), so string
// order matches time order. Many of the 20000 back-to-back calls fall within the same millisecond,
// yet each id must still compare greater than the one before it.
TEST(JsonFileTest, TimestampIdsHaveTheFormatAndAlwaysIncrease) {
  const std::regex format(R"(\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d_\d{3})");
  std::string last = JsonFile::MakeTimestampId();
  for (int i = 0; i < 20000; ++i) {
    const std::string id = JsonFile::MakeTimestampId();
    ASSERT_TRUE(std::regex_match(id, format)) << id;
    ASSERT_LT(last, id);
    last = id;
  }
}

// Two threads each take 5000 ids. A set size of 10000 means no id was handed out twice across the
// threads.
TEST(JsonFileTest, TimestampIdsFromSeveralThreadsAreUnique) {
  constexpr int kPerThread = 5000;
  std::vector<std::string> a, b;
  std::thread first([&] {
    for (int i = 0; i < kPerThread; ++i) a.push_back(JsonFile::MakeTimestampId());
  });
  for (int i = 0; i < kPerThread; ++i) b.push_back(JsonFile::MakeTimestampId());
  first.join();
  std::set<std::string> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  EXPECT_EQ(all.size(), 2u * kPerThread);
}

// Accepted stems are timestamp ids and names with single dots. Rejected are the empty stem, "..",
// anything with a slash or backslash, an embedded NUL (hence the three-character constructor), and
// ".." inside a name.
TEST(JsonFileTest, PlainFileStems) {
  const std::pair<std::string, bool> cases[] = {
      {"2024_05_01_13_02_03_004", true},
      {"name.with.dots", true},
      {"", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"/etc/passwd", false},
      {"a\\b", false},
      {std::string("a\0b", 3), false},
      {"x..y", false},
  };
  for (const auto& [stem, plain] : cases) EXPECT_EQ(IsPlainFileStem(stem), plain) << stem;
}

// Each helper falls back to its default on a wrong type. A numeric string is not parsed, an object
// is not a number, 7.9 truncates to 7, 1e40 is out of int range and gives the default, and true
// reads as 1. ReadString of a number, ArraySize of an object, and ElementOf on a non-array or with
// a negative index all give the default, 0 or null.
TEST(JsonReadTest, WrongTypesReadAsDefaults) {
  Json::Value doc;
  doc["text"] = "12";
  doc["object"]["a"] = 1;
  doc["big"] = Json::Int64{0x1'0000'0105};
  doc["real"] = 7.9;
  doc["huge"] = 1e40;
  doc["flag"] = true;
  EXPECT_EQ(json::ReadInt(doc, "text", -1), -1);
  EXPECT_EQ(json::ReadInt(doc, "object", -1), -1);
  EXPECT_EQ(json::ReadInt(doc, "big"), 0x105);  // low 32 bits
  EXPECT_EQ(json::ReadInt(doc, "real"), 7);
  EXPECT_EQ(json::ReadInt(doc, "huge", -1), -1);
  EXPECT_EQ(json::ReadInt(doc, "flag"), 1);
  EXPECT_FALSE(json::ReadBool(doc, "text"));
  EXPECT_EQ(json::ReadString(doc, "big", "d"), "d");
  EXPECT_EQ(json::ArraySize(json::Member(doc, "object")), 0u);
  EXPECT_TRUE(json::ElementOf(doc, "object", 0).isNull());
  EXPECT_TRUE(json::ElementOf(Json::Value(5), "x", 0).isNull());
  EXPECT_TRUE(json::Element(Json::Value(Json::arrayValue), -1).isNull());
}

}  // namespace
}  // namespace tr40
