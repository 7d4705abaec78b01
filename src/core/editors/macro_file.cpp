/*
 * Converts macros between JSON documents, in-memory structs and the 4-byte steps a device
 * downloads. MacroEvent and MacroFile read and write one ".mac" document, and MacroIndexFile reads
 * and writes the ordered name/Guid list. Their Load and Save go through JsonFile. ParseMacroDelay
 * and MacroStep::FromEvent turn the stored text delay and fields into wire bytes. ReadMacroEvents
 * chains the Guid path check, the load and the extraction of the events.
 */
#include "core/editors/macro_file.h"

#include <algorithm>
#include <cstddef>

#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"

namespace tr40 {

MacroEvent MacroEvent::FromJson(const Json::Value& value) {
  MacroEvent event;
  // The comparison is exact, so "Down" or a missing member reads as up.
  event.down = json::ReadString(value, "Action") == "down";
  event.button = json::ReadInt(value, "Button");
  event.type = json::ReadInt(value, "Type");
  const Json::Value& delay = json::Member(value, "Delay");
  // A text delay is kept verbatim even when it is not numeric; ParseMacroDelay makes sense of it
  // later. A delay of any other JSON type stays empty.
  if (delay.isString()) {
    event.delay = delay.asString();
  } else if (delay.isIntegral()) {
    // The editor always writes text; a hand-edited number means the same.
    event.delay = delay.isUInt64() ? std::to_string(delay.asUInt64()) : std::to_string(delay.asInt64());
  }
  return event;
}

Json::Value MacroEvent::ToJson() const {
  Json::Value value(Json::objectValue);
  value["Action"] = down ? "down" : "up";
  value["Button"] = button;
  value["Type"] = type;
  value["Delay"] = delay;
  return value;
}

uint16_t ParseMacroDelay(std::string_view text) {
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Masking at each step keeps the value within 16 bits, so the uint32_t cannot overflow, and
    // the result equals the whole number modulo 65536. For example, "70000" gives 4464, and "12ms"
    // gives 12.
    value = (value * 10 + static_cast<uint32_t>(c - '0')) & 0xFFFF;
  }
  return static_cast<uint16_t>(value);
}

MacroStep MacroStep::FromEvent(const MacroEvent& event) {
  const uint16_t delay = ParseMacroDelay(event.delay);
  const auto type = static_cast<uint8_t>(event.type);
  // The delay is stored little-endian. For example, delay "300" on a down event of type 10 with
  // button 4 gives {0x2C, 0x01, 0x8A, 0x04}.
  return MacroStep{{static_cast<uint8_t>(delay & 0xFF), static_cast<uint8_t>(delay >> 8),
                    static_cast<uint8_t>(event.down ? type | 0x80 : type), static_cast<uint8_t>(event.button)}};
}

std::string MakeMacroId() { return JsonFile::MakeTimestampId(); }

std::optional<std::filesystem::path> MacroFilePath(const std::filesystem::path& folder, std::string_view guid) {
  // The Guid is checked before it is joined to the folder, so no path outside the folder can be
  // formed from it.
  if (!IsPlainFileStem(guid)) return std::nullopt;
  return folder / (std::string(guid) + ".mac");
}

MacroIndexFile MacroIndexFile::FromJson(const Json::Value& document) {
  MacroIndexFile index;
  const Json::Value& list = json::Member(document, "MacroInfo");
  for (Json::ArrayIndex i = 0; i < json::ArraySize(list); ++i) {
    // Each element adds one entry whatever its content, which keeps list positions equal to array
    // positions.
    index.entries.push_back({json::ReadString(list[i], "MacroName"), json::ReadString(list[i], "Guid")});
  }
  return index;
}

Json::Value MacroIndexFile::ToJson() const {
  Json::Value list(Json::arrayValue);
  for (const MacroIndexEntry& entry : entries) {
    Json::Value item(Json::objectValue);
    item["MacroName"] = entry.name;
    item["Guid"] = entry.guid;
    list.append(std::move(item));
  }
  Json::Value document(Json::objectValue);
  document["MacroInfo"] = std::move(list);
  return document;
}

bool MacroIndexFile::Load(const std::filesystem::path& file) {
  const Json::Value document = JsonFile().ReadJson(file);
  *this = FromJson(document);
  return document.isObject();
}

int MacroIndexFile::Save(const std::filesystem::path& file) const { return JsonFile().WriteJson(ToJson(), file); }

MacroFile MacroFile::FromJson(const Json::Value& document) {
  MacroFile macro;
  macro.name = json::ReadString(document, "MacroName");
  macro.guid = json::ReadString(document, "Guid");
  // The stored Version is only read here. ToJson always writes kMacroFileVersion, so saving after
  // a load rewrites it.
  macro.version = json::ReadInt(document, "Version", kMacroFileVersion);
  const Json::Value& events = json::Member(document, "Events");
  for (Json::ArrayIndex i = 0; i < json::ArraySize(events); ++i) {
    if (events[i].isObject()) macro.events.push_back(MacroEvent::FromJson(events[i]));
  }
  return macro;
}

Json::Value MacroFile::ToJson() const {
  Json::Value list(Json::arrayValue);
  // Events beyond kMaxMacroEvents are dropped silently here; callers that want to tell the user
  // trim beforehand.
  const size_t count = std::min(events.size(), static_cast<size_t>(kMaxMacroEvents));
  for (size_t i = 0; i < count; ++i) list.append(events[i].ToJson());
  Json::Value document(Json::objectValue);
  document["MacroName"] = name;
  document["Guid"] = guid;
  document["Events"] = std::move(list);
  document["Version"] = kMacroFileVersion;
  return document;
}

bool MacroFile::Load(const std::filesystem::path& file) {
  const Json::Value document = JsonFile().ReadJson(file);
  *this = FromJson(document);
  return document.isObject();
}

int MacroFile::Save(const std::filesystem::path& file) const { return JsonFile().WriteJson(ToJson(), file); }

std::vector<MacroEvent> ReadMacroEvents(const std::filesystem::path& folder, std::string_view guid) {
  const std::optional<std::filesystem::path> file = MacroFilePath(folder, guid);
  if (!file) return {};
  MacroFile macro;
  // The Load result is not checked; a failed load leaves the events empty, which is the result
  // wanted here.
  macro.Load(*file);
  return std::move(macro.events);
}

}  // namespace tr40
