/*
 * Works out where the program keeps user data, its log and its shipped data. DataHome takes the
 * process-wide override when one is set (read under a mutex on each call), else an absolute
 * $XDG_DATA_HOME, else "<home>/.local/share". The user data and log folders are built on top of it
 * on every call, so an override set later changes the folders returned from then on.
 * ProgramDataFolder instead looks at $TR40_DATA_DIR, then at the install found from the
 * executable, then at the build's source data folder.
 */
#include "core/app/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

// The installed data folder relative to the installed programs' folder; the
// build sets it from its install directories.
#ifndef TR40_INSTALLED_DATA_RELATIVE
#define TR40_INSTALLED_DATA_RELATIVE "../share/tr40-maxi"
#endif

namespace tr40 {
namespace {

// Function-local statics exist from their first use, so the lock and the override are ready even
// when another file's static initialisers call in here first.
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
    // The path is copied out while the lock is held, so a concurrent SetDataHomeOverride cannot
    // change it during the copy.
    if (!Override().empty()) return Override();
  }
  // A relative value such as "data" is ignored and falls through to the home folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  const std::filesystem::path home = HomeFolder();
  // An empty home gives an empty path rather than ".local/share", which would be resolved against
  // the working directory.
  return home.empty() ? home : home / ".local" / "share";
}

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  // A service or a cron job may run without HOME; the account still has one.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

std::filesystem::path SimulatedDataHome() {
  std::filesystem::path state;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
    state = xdg;
  } else if (const std::filesystem::path home = HomeFolder(); !home.empty()) {
    state = home / ".local" / "state";
  } else {
    return {};
  }
  return state / "tr40-maxi" / "simulated";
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
    // With the default relative path, "/usr/bin/tr40" gives "/usr/bin/../share/tr40-maxi", which
    // normalises to "/usr/share/tr40-maxi".
    const std::filesystem::path installed = (exe.parent_path() / TR40_INSTALLED_DATA_RELATIVE).lexically_normal();
    // An install folder without a DefaultData subfolder is passed over, as is one whose check
    // fails.
    if (std::filesystem::is_directory(installed / "DefaultData", error)) return installed;
  }
  return TR40_SOURCE_DATA_DIR;
}

std::filesystem::path DefaultDataFolder() { return ProgramDataFolder() / "DefaultData"; }

}  // namespace tr40
