#pragma once

#include <filesystem>

namespace tr40 {

// The user's data home: the --data-home override, else $XDG_DATA_HOME, else
// ~/.local/share.
std::filesystem::path DataHome();
void SetDataHomeOverride(const std::filesystem::path& dir);  // empty path removes it

// "<data home>/TR40-MAXI/": the user data folder, one subfolder per device.
std::filesystem::path UserDataFolder();
// "<data home>/QP310A-ZEN/": the folder of the diagnostic log.
std::filesystem::path LogFolder();
std::filesystem::path LogFilePath();

}  // namespace tr40
