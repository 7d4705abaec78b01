#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tr40::cli {

// Runs one tr40ctl command line (without the program name) and returns its
// exit status: 0 success, 1 device error, 2 bad usage or input, 3 no such device.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tr40::cli
