#pragma once

#include <span>

#include "core/profiles/profile_types.h"

namespace tr40 {

// Keys name macros by their position in the macro list. After the macro at
// position `deleted` left the list, a key on that macro gets its default
// back (the whole current half) and a key on a later macro follows it one
// position down. True when any key changed.
bool RenumberKeysAfterMacroDeletion(std::span<KeyAssignment> keys, int deleted);

}  // namespace tr40
