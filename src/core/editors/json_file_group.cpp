#include "core/editors/json_file_group.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/app/file_io.h"

namespace tr40 {
namespace {

// Creates an empty file "<folder>/.<name>.<tag>.XXXXXX" beside `target` with
// `mode`; empty on failure. Beside the target so that the rename into place
// stays within one file system.
std::string Reserve(const std::filesystem::path& target, const char* tag, mode_t mode) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string name = (folder / ("." + target.filename().string() + "." + tag + ".XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return {};
  const bool ok = ::fchmod(fd, mode) == 0;
  if (::close(fd) != 0 || !ok) {
    ::unlink(name.c_str());
    return {};
  }
  return name;
}

// Keeps the current file at `target` under a new name, as a hard link, or as
// a copy where the file system has none. `kept` stays empty when there is no
// file; false when it could not be kept.
bool Keep(const std::filesystem::path& target, std::string& kept) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT;
  std::string name = Reserve(target, "old", info.st_mode & 07777);
  if (name.empty()) return false;
  ::unlink(name.c_str());
  if (::link(target.c_str(), name.c_str()) != 0) {
    std::error_code error;
    if (!std::filesystem::copy_file(target, name, error)) {
      ::unlink(name.c_str());
      return false;
    }
  }
  kept = std::move(name);
  return true;
}

}  // namespace

void JsonFileGroup::Add(std::filesystem::path target, Json::Value document) {
  items_.push_back(Item{std::move(target), std::move(document), {}, {}});
}

std::vector<std::filesystem::path> JsonFileGroup::Targets() const {
  std::vector<std::filesystem::path> targets;
  for (const Item& item : items_) targets.push_back(item.target);
  return targets;
}

bool JsonFileGroup::Commit() {
  bool prepared = true;
  for (Item& item : items_) {
    item.pending = Reserve(item.target, "new", ReplacementMode(item.target));
    if (item.pending.empty() || writer_.WriteJson(item.document, item.pending) != 0) {
      prepared = false;
      break;
    }
  }
  for (size_t i = 0; prepared && i < items_.size(); ++i) prepared = Keep(items_[i].target, items_[i].kept);
  if (!prepared) {
    RemoveLeftovers();
    return false;
  }

  size_t placed = 0;
  for (; placed < items_.size(); ++placed) {
    Item& item = items_[placed];
    if (::rename(item.pending.c_str(), item.target.c_str()) != 0) break;
    item.pending.clear();
  }
  if (placed < items_.size()) {
    for (size_t i = 0; i < placed; ++i) {
      Item& item = items_[i];
      if (item.kept.empty()) {
        ::unlink(item.target.c_str());
      } else {
        // Should even the way back fail, the old file stays under its kept
        // name rather than being lost.
        ::rename(item.kept.c_str(), item.target.c_str());
        item.kept.clear();
      }
    }
    RemoveLeftovers();
    return false;
  }
  RemoveLeftovers();
  return true;
}

void JsonFileGroup::RemoveLeftovers() {
  for (Item& item : items_) {
    if (!item.pending.empty()) ::unlink(item.pending.c_str());
    if (!item.kept.empty()) ::unlink(item.kept.c_str());
    item.pending.clear();
    item.kept.clear();
  }
}

}  // namespace tr40
