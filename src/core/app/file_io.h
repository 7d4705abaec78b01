#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tr40 {

// Why ReadRegularFile did not give a file's bytes.
enum class FileReadStatus {
  kOk,
  kMissing,     // cannot be opened, or not a regular file
  kTooLarge,    // larger than the limit
  kUnreadable,  // a read failed, or the file changed size while it was read
};

// Reads the regular file at `path` whole into `out`, at most `limit` bytes.
// `out` is empty unless kOk (an empty file is kOk with no bytes). A FIFO at
// the path does not block the open. When `openError` is given it receives
// errno of the open, 0 when the file opened.
FileReadStatus ReadRegularFile(const std::filesystem::path& path, std::uintmax_t limit, std::string& out,
                               int* openError = nullptr);

// Writes all of `bytes` to `fd`, retrying interrupted and short writes;
// false on failure.
bool WriteAll(int fd, std::string_view bytes);

// Writes `bytes` to an open file; false on failure.
using FileWriter = std::function<bool(int fd, std::string_view bytes)>;

// Replaces `path` with `bytes` in one step: a temporary file in the same
// folder gets the mode of the file it replaces (0644 for a new one), all of
// the bytes (through `write`) and an fsync, then is renamed over `path`. On
// any failure the temporary file is removed and the previous file (or none)
// stays as it was.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, const FileWriter& write = WriteAll);

// The permission bits a file replacing `path` keeps: those of the file there,
// else 0644.
mode_t ReplacementMode(const std::filesystem::path& path);

}  // namespace tr40
