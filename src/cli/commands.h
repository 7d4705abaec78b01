#pragma once

#include <string>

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
// DEV audio list|get NAME|set NAME VALUE (also audio DEV …): the command's
// arguments from the second on are the action and its operands.
int AudioCommand(const Context& context, const std::string& device);

// The class-specific halves of set and light, reached through SetCommand
// and LightCommand once the device is known to have the feature.
int MouseSetCommand(const Context& context);
int KeyboardSetCommand(const Context& context);
int KeyboardLightCommand(const Context& context);  // group, fill, paint

}  // namespace tr40::cli
