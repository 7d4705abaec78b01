#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace tr40 {

// "updatetime.config" in the user data folder:
//   { "updatelasttime": { "value": "2026-2-7" } }
// the date of the last update as year-month-day without leading zeros.
inline constexpr const char* kUpdateTimeFileName = "updatetime.config";

// A local date as the file keeps it.
std::string UpdateDateText(const std::tm& local);

// The stored date. When the file holds none (missing, unreadable, not JSON,
// no text at "updatelasttime"."value"), `today` is written into it (the
// file's other members kept) and returned. A stored date is never changed.
std::string LastUpdateDate(const std::filesystem::path& file, const std::tm& today);

}  // namespace tr40
