#include "core/app/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace tr40 {

FileReadStatus ReadRegularFile(const std::filesystem::path& path, std::uintmax_t limit, std::string& out,
                               int* openError) {
  out.clear();
  errno = 0;
  // O_NONBLOCK: a FIFO at the path must not block the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (openError) *openError = fd < 0 ? errno : 0;
  if (fd < 0) return FileReadStatus::kMissing;
  FileReadStatus status = FileReadStatus::kOk;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    status = FileReadStatus::kMissing;
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    status = FileReadStatus::kTooLarge;
  } else {
    const auto size = static_cast<size_t>(info.st_size);
    out.resize(size + 1);  // one more, to notice growth
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that changed size while it was read is not taken.
    if (done == size) {
      out.resize(size);
    } else {
      out.clear();
      status = FileReadStatus::kUnreadable;
    }
  }
  ::close(fd);
  return status;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, const FileWriter& write) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkstemp makes the file 0600: a replaced file keeps its mode, a new one
  // gets the usual 0644.
  bool written = ::fchmod(fd, ReplacementMode(path)) == 0 && write(fd, bytes) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

namespace {

// The process's file-creation mask, read once: asking umask() itself means
// setting it for a moment, which would race with the other threads.
mode_t ProcessUmask() {
  static const mode_t mask = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return static_cast<mode_t>(022);
  }();
  return mask;
}

}  // namespace

mode_t ReplacementMode(const std::filesystem::path& path) {
  // The file's own read and write bits, never special ones (set-user-id and
  // the like), and never through a link: a profile that was a link to
  // another file is replaced by a plain file.
  struct stat previous {};
  if (::lstat(path.c_str(), &previous) != 0 || !S_ISREG(previous.st_mode)) return 0644;
  return previous.st_mode & 0666 & ~ProcessUmask();
}

}  // namespace tr40
