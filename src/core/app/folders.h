#pragma once

#include <filesystem>

namespace tr40 {

// The user's home folder: $HOME, else the password database's entry for
// this user; empty when neither names one.
std::filesystem::path HomeFolder();

// The user's data home: the --data-home override, else $XDG_DATA_HOME, else
// ~/.local/share; empty without a home folder (never a shared folder such as
// /tmp, where another user could plant files).
std::filesystem::path DataHome();
// The data home of a run on simulated devices, kept apart from the real
// devices' profiles: "$XDG_STATE_HOME/tr40-maxi/simulated" (default
// "~/.local/state/tr40-maxi/simulated"); empty without a home folder.
std::filesystem::path SimulatedDataHome();
// What the programs say when there is no home folder for their data.
inline constexpr const char* kNoHomeFolder =
    "no home folder (HOME is not set and the account has none): give --data-home DIR";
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
