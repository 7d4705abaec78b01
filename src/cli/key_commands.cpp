// Placeholder: the key commands are being built.
#include "cli/commands.h"
#include "cli/exit_status.h"

namespace tr40::cli {

int KeyCommand(const Context& context) { return context.Fail(kExitUsage, "key commands are not built yet"); }

}  // namespace tr40::cli
