#pragma once

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/profiles/json_file.h"

namespace tr40 {

// Replaces several JSON files so that either every one of them holds its new
// document or every one still holds what it held before. Deleting a macro
// renumbers the keys of all profiles and the macro list together; a profile
// left on the old numbering would bind its keys to the wrong macros.
//
// Commit writes each document to a pending file beside its target (through
// JsonFile, so with the same text and the same fsync), keeps the old files
// as hard links, renames the pending files into place, and on a failure
// renames the kept old files back. Write failures (a full disk, a folder
// that cannot be written) happen before any target is touched.
class JsonFileGroup {
 public:
  explicit JsonFileGroup(const JsonFile& writer) : writer_(writer) {}
  explicit JsonFileGroup(const JsonFile&& writer) = delete;  // it must outlive the group
  JsonFileGroup(const JsonFileGroup&) = delete;
  JsonFileGroup& operator=(const JsonFileGroup&) = delete;

  void Add(std::filesystem::path target, Json::Value document);
  bool Empty() const { return items_.empty(); }
  std::vector<std::filesystem::path> Targets() const;

  // True when every target now holds its document. False leaves every target
  // as it was and no pending or kept file behind (unless even a rename back
  // failed: that old file then stays under its kept name).
  [[nodiscard]] bool Commit();

 private:
  struct Item {
    std::filesystem::path target;
    Json::Value document;
    std::string pending;
    std::string kept;  // the old file, hard-linked; empty when there was none
  };
  void RemoveLeftovers();

  const JsonFile& writer_;
  std::vector<Item> items_;
};

}  // namespace tr40
