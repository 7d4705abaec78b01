#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/log.h"
#include "support/temp_dir.h"

namespace tr40::test {

// Sends the debug channel to a file of its own for the life of the object.
class DebugCapture {
 public:
  DebugCapture() : file_(dir_.path() / "debug.log") {
    ::setenv("TR40_DEBUG_LOG", file_.c_str(), 1);
    ReloadDebugChannel();
  }
  ~DebugCapture() {
    ::unsetenv("TR40_DEBUG_LOG");
    ReloadDebugChannel();
  }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  // What was written so far.
  std::string Text() const {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  TempDir dir_;
  std::filesystem::path file_;
};

}  // namespace tr40::test
