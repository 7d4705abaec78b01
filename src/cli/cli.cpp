#include "cli/cli.h"

#include <ostream>

namespace tr40::cli {

int Run(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  err << "tr40ctl: not built yet\n";
  return 2;
}

}  // namespace tr40::cli
