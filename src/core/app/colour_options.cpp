/*
 * Reads and writes the colour picker's saved swatches: a JSON document under one root object, kept
 * in a user file that falls back to a shipped default file. FromDocument turns the document into
 * ColourOptions, leaving a swatch empty when its colour text is missing or not hex. The writers
 * read the user document, change only the swatches they are given and the selection index, and
 * write the whole document back. The other list and any members they do not know are kept.
 */
#include "core/app/colour_options.h"

#include <cstdio>
#include <system_error>

#include "core/app/folders.h"
#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

constexpr const char* kRoot = "coloroptioninfo";
constexpr const char* kPresets = "palletDialogcoloroption";
constexpr const char* kPresetSelected = "palletDialogcoloroption_selectitem";
constexpr const char* kCollected = "palletDialogcollectcoloroption";
constexpr const char* kCollectedSelected = "palletDialogcollectcoloroption_selectitem";
constexpr const char* kColour = "color";
constexpr const char* kUserData = "UserData";
constexpr const char* kFileName = "color_option_info.config";

// An entry whose colour member is not a string, or not 1 to 8 hex digits, reads as no colour.
std::optional<uint32_t> EntryColour(const Json::Value& entry) {
  const Json::Value& text = json::Member(entry, kColour);
  if (!text.isString()) return std::nullopt;
  return ParseColourText(text.asString());
}

std::optional<int> OptionalInt(const Json::Value& object, const char* key) {
  const Json::Value& value = json::Member(object, key);
  if (!value.isInt()) return std::nullopt;
  return value.asInt();
}

// Entry i of the array member `key`, made an object inside an array that
// reaches at least that far.
Json::Value& EntryFor(Json::Value& info, const char* key, int i) {
  Json::Value& list = json::ArrayMember(info, key);
  // Indexing a Json array past its end grows it, so writing swatch 3 into a two-entry list leaves
  // null at index 2.
  return json::MakeObject(list[static_cast<Json::ArrayIndex>(i)]);
}

}  // namespace

std::string ColourText(uint32_t argb) {
  char text[9];
  // Eight upper-case hex digits with leading zeros; for example, 0xFF00FF00 becomes FF00FF00. The
  // buffer holds the eight digits and the terminator.
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(argb));
  return text;
}

// Accepts 1 to 8 digits of either case, so the value fits in 32 bits without overflow; for
// example, "ff" gives 255. Signs, spaces and prefixes are refused.
std::optional<uint32_t> ParseColourText(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    value = value << 4 | digit;
  }
  return value;
}

ColourOptions ColourOptions::FromDocument(const Json::Value& document) {
  ColourOptions options;
  const Json::Value& info = json::Member(document, kRoot);
  // Without a root object, present stays false and every swatch stays empty.
  if (!info.isObject()) return options;
  options.present = true;
  for (int i = 0; i < kColourSwatchCount; ++i) {
    const auto index = static_cast<size_t>(i);
    options.presets[index] = EntryColour(json::ElementOf(info, kPresets, i));
    const Json::Value& entry = json::ElementOf(info, kCollected, i);
    if (const std::optional<uint32_t> colour = EntryColour(entry)) {
      // A collected swatch counts as filled only when UserData is exactly the text "1".
      // WriteCollected stores "1" or an empty string.
      options.collected[index] = CollectedColour{*colour, json::ReadString(entry, kUserData) == "1"};
    }
  }
  // A selection is kept only when it is a JSON integer.
  options.presetSelected = OptionalInt(info, kPresetSelected);
  options.collectedSelected = OptionalInt(info, kCollectedSelected);
  return options;
}

ColourOptionFile ColourOptionFile::Standard() {
  return ColourOptionFile(UserDataFolder() / kFileName, DefaultDataFolder() / kFileName);
}

Json::Value ColourOptionFile::Load() const {
  Json::Value document = JsonFile().ReadJson(userFile_);
  if (document.isObject()) return document;
  document = JsonFile().ReadJson(defaultFile_);
  if (!document.isObject()) return Json::Value();
  // The user's copy is the one the picker writes from now on.
  (void)Write(document);
  return document;
}

Json::Value ColourOptionFile::ReadUserDocument() const {
  // A damaged user file is replaced as Load replaces it, so the part this
  // writer does not own keeps the shipped defaults rather than vanishing.
  Json::Value document = JsonFile().ReadJson(userFile_);
  if (!document.isObject()) document = JsonFile().ReadJson(defaultFile_);
  // With neither file usable, the writers start from an empty object.
  if (!document.isObject()) document = Json::Value(Json::objectValue);
  return document;
}

bool ColourOptionFile::Write(const Json::Value& document) const {
  std::error_code error;
  // Folder errors are ignored here. A missing folder then shows up as WriteJson failing.
  std::filesystem::create_directories(userFile_.parent_path(), error);
  return JsonFile().WriteJson(document, userFile_) == 0;
}

bool ColourOptionFile::WritePresets(const std::array<std::optional<uint32_t>, kColourSwatchCount>& colours,
                                    int selected) const {
  Json::Value document = ReadUserDocument();
  Json::Value& info = json::ObjectMember(document, kRoot);
  for (int i = 0; i < kColourSwatchCount; ++i) {
    const std::optional<uint32_t>& colour = colours[static_cast<size_t>(i)];
    // A missing colour leaves that entry as it was in the file.
    if (colour) EntryFor(info, kPresets, i)[kColour] = ColourText(*colour);
  }
  info[kPresetSelected] = selected;
  return Write(document);
}

bool ColourOptionFile::WriteCollected(const std::array<std::optional<CollectedColour>, kColourSwatchCount>& swatches,
                                      int selected) const {
  Json::Value document = ReadUserDocument();
  Json::Value& info = json::ObjectMember(document, kRoot);
  for (int i = 0; i < kColourSwatchCount; ++i) {
    const std::optional<CollectedColour>& swatch = swatches[static_cast<size_t>(i)];
    if (!swatch) continue;
    Json::Value& entry = EntryFor(info, kCollected, i);
    entry[kColour] = ColourText(swatch->colour);
    entry[kUserData] = swatch->filled ? "1" : "";
  }
  info[kCollectedSelected] = selected;
  return Write(document);
}

}  // namespace tr40
