/*
 * Reads, parses and writes the program's JSON files and makes timestamp ids. ReadJson reads the
 * whole file through ReadRegularFile within kSizeLimit, then parses it with ParseText, which
 * allows comments and caps nesting at kDepthLimit. Any failure along the way gives a null value.
 * WriteJson styles the document and hands it to ReplaceFile, which calls the virtual WriteText for
 * the bytes. MakeTimestampId keeps one process-wide last value under a mutex, so its ids keep
 * increasing.
 */
#include "core/profiles/json_file.h"

#include <json/reader.h>
#include <json/writer.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "core/app/file_io.h"
#include "core/app/log.h"

namespace tr40 {
namespace {

// Indents by three spaces and emits UTF-8 as is rather than escaped. The trailing newline is added
// here, outside the writer.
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
  // timegm reads the local fields as if they were UTC, so the result counts local wall-clock
  // seconds. The millisecond remainder is then added back.
  return static_cast<int64_t>(::timegm(&local)) * 1000 + sinceEpoch % 1000;
}

std::string FormatId(int64_t calendarMilliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(calendarMilliseconds / 1000);
  std::tm fields{};
  ::gmtime_r(&seconds, &fields);
  char text[200];
  // The year is unpadded, the other fields are zero-padded, and all are joined by underscores. The
  // 200-byte buffer is far larger than any result.
  std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", fields.tm_year + 1900, fields.tm_mon + 1,
                fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                static_cast<int>(calendarMilliseconds % 1000));
  return text;
}

}  // namespace

Json::Value JsonFile::ReadJson(const std::filesystem::path& path) const {
  int error = 0;
  std::string text;
  // Anything but a whole, non-empty file within the size limit is no text.
  (void)ReadRegularFile(path, kSizeLimit, text, &error);
  DebugLine("readjsonFile 错误吗：：" + std::to_string(error) + "\n");
  // Empty text covers a missing, unreadable, too large or zero-length file alike, and only then is
  // the path logged.
  if (text.empty()) {
    DebugLine(path.string());
    return Json::Value();
  }
  std::optional<Json::Value> document = ParseText(text);
  return document ? std::move(*document) : Json::Value();
}

std::optional<Json::Value> JsonFile::ParseText(std::string_view text) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  builder["collectComments"] = true;
  // Beyond this depth the reader throws, which the catch below turns into no document.
  builder["stackLimit"] = kDepthLimit;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value document;
  std::string errors;
  try {
    // The reader throws when the depth limit is passed.
    if (!reader->parse(text.data(), text.data() + text.size(), &document, &errors)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return document;
}

int JsonFile::WriteJson(const Json::Value& document, const std::filesystem::path& path) const {
  const auto write = [this](int fd, std::string_view text) { return WriteText(fd, text); };
  // The lambda routes every write through the virtual WriteText, so an override is used inside
  // ReplaceFile. True maps to 0 and false to -1.
  return ReplaceFile(path, StyledText(document), write) ? 0 : -1;
}

bool JsonFile::WriteText(int fd, std::string_view text) const { return WriteAll(fd, text); }

std::string JsonFile::MakeTimestampId() {
  static std::mutex lock;
  static int64_t last = 0;
  const int64_t now = LocalCalendarMilliseconds();
  std::lock_guard guard(lock);
  // If last is 1000 and now is 1000, or now is 995 because the clock went back, the id uses 1001.
  // A later now of 1005 is taken as is.
  last = now > last ? now : last + 1;
  return FormatId(last);
}

bool IsPlainFileStem(std::string_view stem) {
  // The three-character view keeps the NUL; a plain literal would end at it and test only the two
  // slashes.
  return !stem.empty() && stem.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         stem.find("..") == std::string_view::npos;
}

}  // namespace tr40
