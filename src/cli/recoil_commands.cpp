// Placeholder: the recoil commands are being built.
#include "cli/commands.h"
#include "cli/exit_status.h"

namespace tr40::cli {

int RecoilCommand(const Context& context) { return context.Fail(kExitUsage, "recoil commands are not built yet"); }

}  // namespace tr40::cli
