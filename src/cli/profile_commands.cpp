// Placeholder: the profile commands are being built.
#include "cli/commands.h"
#include "cli/exit_status.h"

namespace tr40::cli {

int ProfileCommand(const Context& context) { return context.Fail(kExitUsage, "profile commands are not built yet"); }

}  // namespace tr40::cli
