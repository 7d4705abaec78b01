#include "core/app/folders.h"

#include <cstdlib>
#include <mutex>

// The installed data folder relative to the installed programs' folder; the
// build sets it from its install directories.
#ifndef TR40_INSTALLED_DATA_RELATIVE
#define TR40_INSTALLED_DATA_RELATIVE "../share/tr40-maxi"
#endif

namespace tr40 {
namespace {

std::mutex& OverrideLock() {
  static std::mutex lock;
  return lock;
}
std::filesystem::path& Override() {
  static std::filesystem::path dir;
  return dir;
}

}  // namespace

std::filesystem::path DataHome() {
  {
    std::lock_guard guard(OverrideLock());
    if (!Override().empty()) return Override();
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / ".local" / "share";
  }
  return std::filesystem::path("/tmp");
}

void SetDataHomeOverride(const std::filesystem::path& dir) {
  std::lock_guard guard(OverrideLock());
  Override() = dir;
}

std::filesystem::path UserDataFolder() { return DataHome() / "TR40-MAXI"; }
std::filesystem::path LogFolder() { return DataHome() / "QP310A-ZEN"; }
std::filesystem::path LogFilePath() { return LogFolder() / "Tamblo.log"; }

std::filesystem::path ProgramDataFolder() {
  if (const char* dir = std::getenv("TR40_DATA_DIR"); dir != nullptr && dir[0] != '\0') return dir;
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed = (exe.parent_path() / TR40_INSTALLED_DATA_RELATIVE).lexically_normal();
    if (std::filesystem::is_directory(installed / "DefaultData", error)) return installed;
  }
  return TR40_SOURCE_DATA_DIR;
}

std::filesystem::path DefaultDataFolder() { return ProgramDataFolder() / "DefaultData"; }

}  // namespace tr40
