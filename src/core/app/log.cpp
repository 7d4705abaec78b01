#include "core/app/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "core/app/folders.h"

namespace tr40 {
namespace {

std::atomic<bool> g_logFailureNotice{true};

constexpr off_t kLogSizeLimit = 4194304;

// Debug channel state: bit 0 file, bit 1 standard error; -1 not read yet.
std::atomic<int> g_debugTargets{-1};
std::mutex g_debugLock;
FILE* g_debugFile = nullptr;

int LoadDebugTargets() {
  std::lock_guard guard(g_debugLock);
  int targets = g_debugTargets.load(std::memory_order_relaxed);
  if (targets >= 0) return targets;
  targets = 0;
  if (const char* file = std::getenv("TR40_DEBUG_LOG"); file != nullptr && file[0] != '\0') {
    g_debugFile = std::fopen(file, "ae");
    if (g_debugFile != nullptr) targets |= 1;
  }
  if (const char* flag = std::getenv("TR40_DEBUG"); flag != nullptr && flag[0] != '\0') targets |= 2;
  g_debugTargets.store(targets, std::memory_order_release);
  return targets;
}

inline int DebugTargets() {
  int targets = g_debugTargets.load(std::memory_order_acquire);
  return targets >= 0 ? targets : LoadDebugTargets();
}

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;  // a write error of the log is not reported
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

bool DebugEnabled() { return DebugTargets() != 0; }

void ReloadDebugChannel() {
  std::lock_guard guard(g_debugLock);
  if (g_debugFile != nullptr) std::fclose(g_debugFile);
  g_debugFile = nullptr;
  g_debugTargets.store(-1, std::memory_order_release);
}

void SetLogFailureNotice(bool on) { g_logFailureNotice.store(on, std::memory_order_relaxed); }

void DebugLine(std::string_view text) {
  int targets = DebugTargets();
  if (targets == 0) return;
  bool endsWithBreak = !text.empty() && text.back() == '\n';
  std::lock_guard guard(g_debugLock);
  if ((targets & 1) != 0 && g_debugFile != nullptr) {
    std::fwrite(text.data(), 1, text.size(), g_debugFile);
    if (!endsWithBreak) std::fputc('\n', g_debugFile);
    std::fflush(g_debugFile);  // readers outside the program follow the file
  }
  if ((targets & 2) != 0) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (!endsWithBreak) std::fputc('\n', stderr);
  }
}

void LogLine(std::string_view message) {
  const std::string path = LogFilePath().string();
  // O_APPEND makes each line one write at the end, so lines of several
  // threads or processes never tear each other.
  // Never through a link: another user could point one at a file of ours.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%4d-%02d-%02d-%02d-%02d-%02d:", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

  if (fd < 0) {
    // Said once a run: a missing folder would say it on every line.
    static std::atomic<bool> told{false};
    if (g_logFailureNotice.load(std::memory_order_relaxed) && !told.exchange(true)) {
      std::fputs("unable to open log file\n", stderr);
    }
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > kLogSizeLimit) {
    // Past the limit the file starts anew and holds only this line.
    ::close(fd);
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
  }
  std::string line = stamp;
  line.append(message);
  line.push_back('\n');
  WriteAll(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace tr40
