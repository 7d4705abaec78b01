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

// The program's data folder (skins, default data): $TR40_DATA_DIR, else the
// installed "<prefix>/share/tr40-maxi" found from the executable's folder
// ("../share/tr40-maxi" for "<prefix>/bin"), else the source tree's "data"
// folder of a build tree.
std::filesystem::path ProgramDataFolder();
// "<program data>/DefaultData": read-only defaults shipped with the program.
std::filesystem::path DefaultDataFolder();

}  // namespace tr40
