#include "core/app/folders.h"

#include <cstdlib>
#include <mutex>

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

}  // namespace tr40
