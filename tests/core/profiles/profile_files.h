#pragma once

#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/profiles/json_file.h"

// Small file helpers shared by the profile tests.
namespace tr40::test {

inline std::filesystem::path ProfileFixture(const std::string& name) {
  return std::filesystem::path(TR40_SOURCE_DIR) / "tests" / "fixtures" / "profiles" / name;
}

inline std::filesystem::path DefaultDataFile(const std::string& name) {
  return std::filesystem::path(TR40_SOURCE_DIR) / "data" / "DefaultData" / name;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A copy of `source` in `folder`: loading a profile may write it, and the
// source tree must never be.
inline std::filesystem::path CopyInto(const std::filesystem::path& source, const std::filesystem::path& folder) {
  const std::filesystem::path copy = folder / source.filename();
  std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
  return copy;
}

inline Json::Value ReadDocument(const std::filesystem::path& file) { return JsonFile().ReadJson(file); }

}  // namespace tr40::test
