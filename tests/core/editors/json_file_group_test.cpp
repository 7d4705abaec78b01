/*
 * Tests that a JsonFileGroup writes all of its documents on Commit, or none of them. The first
 * test commits two documents. One replaces an existing file whose permission bits must survive,
 * and the other goes to a new path. Afterwards the folder must hold only those two files. The
 * second test makes the middle of three targets impossible to replace, either because it is a
 * non-empty folder or because its parent folder is missing. Commit must then fail and leave the
 * whole folder as it was, including the first target, which was added before the failing one.
 * Snapshot records every entry, so any leftover temporary file would show up as an extra key.
 */
#include "core/editors/json_file_group.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "core/profiles/profile_files.h"
#include "support/temp_dir.h"

namespace tr40 {
namespace {

using test::ReadText;
using test::WriteText;

// Maps the relative path of every entry under folder, searched recursively, to the file's text, or
// to "<folder>" for anything that is not a regular file. Two snapshots compare equal only if no
// entry was added, removed or rewritten.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    files[entry.path().lexically_relative(folder).string()] =
        entry.is_regular_file() ? ReadText(entry.path()) : "<folder>";
  }
  return files;
}

// Builds {"n": n}, so each target gets its own document and the checks can tell which one landed
// where.
Json::Value Doc(int n) {
  Json::Value value;
  value["n"] = n;
  return value;
}

TEST(JsonFileGroupTest, ReplacesEveryFileKeepingItsMode) {
  test::TempDir dir;
  const auto a = dir.path() / "a.Json";
  const auto b = dir.path() / "b.Json";
  WriteText(a, "old a");
  // A non-default mode, so the check after Commit can tell a kept mode from a freshly created one.
  ASSERT_EQ(::chmod(a.c_str(), 0640), 0);
  const JsonFile files;
  JsonFileGroup group(files);
  group.Add(a, Doc(1));
  group.Add(b, Doc(2));  // a new file
  ASSERT_TRUE(group.Commit());
  EXPECT_EQ(test::ReadDocument(a), Doc(1));
  EXPECT_EQ(test::ReadDocument(b), Doc(2));
  struct stat info {};
  ::stat(a.c_str(), &info);
  // Only the permission bits are compared; the file type bits of st_mode are masked off.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Exactly two entries means nothing besides a and b was left in the folder.
  EXPECT_EQ(Snapshot(dir.path()).size(), 2u) << "nothing pending or kept is left";
}

TEST(JsonFileGroupTest, ATargetThatCannotBeReplacedLeavesAllAsTheyWere) {
  // Each case is a way to make the second target unreplaceable. The case name also chooses the
  // second target's path further down.
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // the second target
  } cases[] = {
      {"a folder",
       [](const auto& f) {
         // A folder with a file inside it sits where the second document should go.
         std::filesystem::create_directory(f);
         WriteText(f / "inside", "x");
       }},
      {"in a missing folder", [](const auto&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto first = dir.path() / "first.Json";
    // The "missing" folder is never created, so in that case the second target's parent does not
    // exist.
    const auto second =
        std::string(c.name) == "a folder" ? dir.path() / "second.Json" : dir.path() / "missing" / "second.Json";
    const auto third = dir.path() / "third.Json";
    WriteText(first, "first");
    WriteText(third, "third");
    c.make(second);
    // Taken after setup but before any Add, so equality after the failed Commit means the first
    // target, queued ahead of the failing one, was left as well.
    const auto before = Snapshot(dir.path());
    const JsonFile files;
    JsonFileGroup group(files);
    group.Add(first, Doc(1));
    group.Add(second, Doc(2));
    group.Add(third, Doc(3));
    EXPECT_FALSE(group.Commit());
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

}  // namespace
}  // namespace tr40
