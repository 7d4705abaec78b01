#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tr40::test {

// A file's bytes as a string (empty when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the file with exactly these bytes.
inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace tr40::test
