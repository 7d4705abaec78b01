/*
 * Keeps the date of the last update in a small JSON file, read once and seeded with the caller's
 * date when none is stored.
 */
#include "core/update/update_time_file.h"

#include <json/json.h>

#include "core/profiles/json_file.h"

namespace tr40 {

// tm_year counts from 1900 and tm_mon from 0, and to_string adds no padding, so tm_mon 0 becomes
// month 1.
std::string UpdateDateText(const std::tm& local) {
  return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
         std::to_string(local.tm_mday);
}

std::string LastUpdateDate(const std::filesystem::path& file, const std::tm& today) {
  const JsonFile json;
  Json::Value document = json.ReadJson(file);
  const Json::Value& stored = document;  // read without adding members
  if (stored.isObject() && stored["updatelasttime"].isObject() && stored["updatelasttime"]["value"].isString()) {
    return stored["updatelasttime"]["value"].asString();
  }

  const std::string date = UpdateDateText(today);
  // Only the parts that are not objects are replaced, so the file's other members survive the
  // write.
  if (!document.isObject()) document = Json::Value(Json::objectValue);
  if (!document["updatelasttime"].isObject()) document["updatelasttime"] = Json::Value(Json::objectValue);
  document["updatelasttime"]["value"] = date;
  std::error_code error;
  // The folder is made first so that the write can succeed on a first run. The date is returned
  // whether or not the write succeeds.
  std::filesystem::create_directories(file.parent_path(), error);
  (void)json.WriteJson(document, file);
  return date;
}

}  // namespace tr40
