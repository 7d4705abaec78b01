#pragma once

#include "cli/context.h"

namespace tr40::cli {

int ListCommand(const Context& context);
int HeaderCommand(const Context& context);

}  // namespace tr40::cli
