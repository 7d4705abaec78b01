#pragma once

#include "cli/context.h"

namespace tr40::cli {

int ListCommand(const Context& context);
int HeaderCommand(const Context& context);
int ReadCommand(const Context& context);
int ApplyCommand(const Context& context);
int DpiCommand(const Context& context);
int SetCommand(const Context& context);
int LightCommand(const Context& context);
int BatteryCommand(const Context& context);
int ProfileCommand(const Context& context);
int MacroCommand(const Context& context);
int KeyCommand(const Context& context);
int RecoilCommand(const Context& context);
int WatchCommand(const Context& context);

}  // namespace tr40::cli
