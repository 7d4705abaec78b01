#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "core/devices/mouse/macro_image.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// The macro image a device with macros gets: the macros numbered by the
// keys (their positions in the user folder's macro list), each read from its
// file, checked against the device's limits. Empty when there is no macro
// list or no number; problem tells why a plan that does not fit was refused
// (with the first macro above the event limit named).
std::optional<MacroImagePlan> PlanMacroDownload(const std::filesystem::path& userFolder,
                                                const std::vector<int>& numbers, size_t capacityBytes,
                                                size_t maxEvents, MacroProblem& problem);

// Keys bound to a macro the list no longer has get their default back;
// whether any did.
bool ResetKeysOfMissingMacros(std::vector<KeyAssignment>& keys, size_t macroCount);

}  // namespace tr40
