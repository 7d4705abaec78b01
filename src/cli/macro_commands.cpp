// Placeholder: the macro commands are being built.
#include "cli/commands.h"
#include "cli/exit_status.h"

namespace tr40::cli {

int MacroCommand(const Context& context) { return context.Fail(kExitUsage, "macro commands are not built yet"); }

}  // namespace tr40::cli
