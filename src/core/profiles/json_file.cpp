#include "core/profiles/json_file.h"

#include <fcntl.h>
#include <json/reader.h>
#include <json/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "core/app/log.h"

namespace tr40 {
namespace {

// Reads a regular file whole. Empty text for a missing, unreadable, special
// or oversized file; `error` is errno of the open (0 when it opened).
std::string ReadWholeFile(const std::filesystem::path& path, int& error) {
  errno = 0;
  // O_NONBLOCK: a FIFO at the path must not block the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  error = fd < 0 ? errno : 0;
  if (fd < 0) return {};
  std::string text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::uintmax_t>(info.st_size) <= JsonFile::kSizeLimit) {
    text.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that changed size while it was read is not trusted.
    if (done != text.size()) text.clear();
  }
  ::close(fd);
  return text;
}

Json::Value Parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = true;
  builder["stackLimit"] = JsonFile::kDepthLimit;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value document;
  std::string errors;
  try {
    // The reader throws when the depth limit is passed.
    if (!reader->parse(text.data(), text.data() + text.size(), &document, &errors)) return Json::Value();
  } catch (const std::exception&) {
    return Json::Value();
  }
  return document;
}

std::string StyledText(const Json::Value& document) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, document) + "\n";
}

// Local wall-clock time as milliseconds of a calendar without time zones
// (timegm of the local fields), so that ids compare as numbers.
int64_t LocalCalendarMilliseconds() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const int64_t sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return static_cast<int64_t>(::timegm(&local)) * 1000 + sinceEpoch % 1000;
}

std::string FormatId(int64_t calendarMilliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(calendarMilliseconds / 1000);
  std::tm fields{};
  ::gmtime_r(&seconds, &fields);
  char text[200];
  std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", fields.tm_year + 1900, fields.tm_mon + 1,
                fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                static_cast<int>(calendarMilliseconds % 1000));
  return text;
}

}  // namespace

Json::Value JsonFile::ReadJson(const std::filesystem::path& path) const {
  int error = 0;
  const std::string text = ReadWholeFile(path, error);
  DebugLine("readjsonFile 错误吗：：" + std::to_string(error) + "\n");
  if (text.empty()) {
    DebugLine(path.string());
    return Json::Value();
  }
  return Parse(text);
}

int JsonFile::WriteJson(const Json::Value& document, const std::filesystem::path& path) const {
  const std::string text = StyledText(document);
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // mkstemp makes the file 0600: a replaced file keeps its mode, a new one
  // gets the usual 0644.
  struct stat previous {};
  const mode_t mode = ::stat(path.c_str(), &previous) == 0 ? (previous.st_mode & 07777) : 0644;
  bool written = ::fchmod(fd, mode) == 0 && WriteText(fd, text) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return 0;
  ::unlink(temporary.c_str());
  return -1;
}

bool JsonFile::WriteText(int fd, std::string_view text) const {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string JsonFile::MakeTimestampId() {
  static std::mutex lock;
  static int64_t last = 0;
  const int64_t now = LocalCalendarMilliseconds();
  std::lock_guard guard(lock);
  last = now > last ? now : last + 1;
  return FormatId(last);
}

bool IsPlainFileStem(std::string_view stem) {
  return !stem.empty() && stem.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         stem.find("..") == std::string_view::npos;
}

}  // namespace tr40
