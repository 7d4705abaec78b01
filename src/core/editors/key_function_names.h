#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/profiles/profile_types.h"

namespace tr40 {

// How the key information list names a key's function: language keys,
// shown translated and joined by "+". A function of the page tables or the
// key code table has the one name of its row; a keyboard key that matches
// no row is named by its modifiers (in report bit order) and its key; a
// keyboard key with nothing to press is "close_text". Functions the tables
// do not name (swing, wheel, fire, macros, recoil patterns) have a name per
// kind; anything else shows its six hexadecimal digits.
std::vector<std::string> KeyFunctionNameKeys(KeyFunction f);

// The shown name: each key translated, joined by "+".
std::string KeyFunctionDisplayName(KeyFunction f, const std::function<std::string(std::string_view)>& translate);

}  // namespace tr40
