#pragma once

// Helpers of the file-reader targets: each input becomes the content of a
// file in a folder of the process's own, which the reader then loads.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("tr40-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// Writes the bytes to `name` in the folder and returns its path.
inline std::filesystem::path WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::filesystem::path path = Folder() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  return path;
}

// Empties the folder, so that files a reader wrote do not carry into the next input.
inline void Clear() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace fuzz
