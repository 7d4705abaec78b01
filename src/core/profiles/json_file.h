#pragma once

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tr40 {

// Reads and writes the program's JSON documents (profiles, lists, macros,
// light effects). One instance per user; it has no state of its own.
class JsonFile {
 public:
  // Files larger than this, or nested deeper than kDepthLimit, read as null:
  // no document of the program comes near either, and a crafted file must
  // neither exhaust memory nor the stack.
  static constexpr std::uintmax_t kSizeLimit = 8u * 1024u * 1024u;
  static constexpr int kDepthLimit = 200;

  JsonFile() = default;
  virtual ~JsonFile() = default;

  // The whole file parsed (comments allowed); null when it is missing, empty,
  // unreadable, too large, too deep or not JSON. Writes
  // "readjsonFile 错误吗：：<errno>" to the debug channel on every call and
  // the path as well when there was no text.
  Json::Value ReadJson(const std::filesystem::path& path) const;

  // `text` parsed as ReadJson parses a file: comments allowed, nesting no
  // deeper than kDepthLimit. None when it is not JSON (or too deep).
  static std::optional<Json::Value> ParseText(std::string_view text);

  // Writes the styled text of `document` and one newline. The file is
  // replaced atomically (temporary file in the same folder, fsync, rename),
  // so a failed write leaves the previous file whole. Returns 0, or -1 when
  // the file could not be written (callers of the profile code ignore it).
  int WriteJson(const Json::Value& document, const std::filesystem::path& path) const;

  // Local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year … millisecond).
  // Every id made in this process sorts after the one before: when the clock
  // has not moved on (same millisecond, or set back) the millisecond is
  // advanced past the last id instead. Thread-safe.
  static std::string MakeTimestampId();

 protected:
  // Writes all of `text` to the open temporary file; false on failure. A
  // seam for tests that need a write to fail half way.
  virtual bool WriteText(int fd, std::string_view text) const;
};

// True when `stem` can name a file inside a folder: not empty, no '/', '\\',
// NUL or "..". Ids and Guids read from files are checked with this before
// they become part of a path.
bool IsPlainFileStem(std::string_view stem);

}  // namespace tr40
