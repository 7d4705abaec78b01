#pragma once

// Measurements that need a session bus of their own run themselves again
// under dbus-run-session when there is none.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// Returns only when a session bus is there, or when the re-run could not be
// started (false, with a message).
inline bool EnsureSessionBus(int argc, char** argv) {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
  std::vector<char*> args = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
  args.insert(args.end(), argv, argv + argc);
  args.push_back(nullptr);
  execvp("dbus-run-session", args.data());
  std::perror((std::string(argv[0]) + ": dbus-run-session").c_str());
  return false;
}

}  // namespace bench
