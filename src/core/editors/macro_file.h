#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tr40 {

// Limits of macros.
inline constexpr int kMaxMacroEvents = 60;  // steps per macro
inline constexpr int kMaxMacrosPerDevice = 50;
inline constexpr int kMinShownDelay = 10;  // ms; a stored 0 shows as this
inline constexpr int kMaxDelay = 65535;    // ms
inline constexpr int kMinFixedDelay = 10;  // fixed delay of constant-delay recording and mouse inserts
inline constexpr int kDefaultFixedDelay = 50;
inline constexpr int kMacroFileVersion = 64;

// Kinds of macro step ("Type").
namespace macro_type {
inline constexpr int kMouseButton = 1;
inline constexpr int kMouseMoveX = 4;  // down = left, up = right
inline constexpr int kMouseMoveY = 5;  // down = up, up = down
inline constexpr int kModifier = 9;    // "Button" is the modifier bit
inline constexpr int kKey = 10;        // "Button" is the HID usage
}  // namespace macro_type

// One macro step as stored: {"Action", "Button", "Type", "Delay"}. Values are
// kept as the file has them; they are cut to their wire widths only in
// MacroStep.
struct MacroEvent {
  bool down = false;  // "Action": anything but "down" is up
  int button = 0;
  int type = 0;
  std::string delay;  // "Delay": decimal milliseconds, as text

  // Guarded: members of the wrong type read as up / 0 / "". A numeric
  // "Delay" is taken as its decimal text.
  static MacroEvent FromJson(const Json::Value& value);
  Json::Value ToJson() const;
  bool operator==(const MacroEvent&) const = default;
};

// The 4 bytes a device downloads per step: delay low, delay high,
// type | 0x80 when down, button.
struct MacroStep {
  std::array<uint8_t, 4> bytes{};

  // The delay is the number the "Delay" text starts with (0 when it starts
  // with no digit), sent as its low 16 bits; type and button keep their low
  // 8 bits.
  static MacroStep FromEvent(const MacroEvent& event);
  bool operator==(const MacroStep&) const = default;
};

// The leading decimal digits of a "Delay" text, modulo 65536; 0 without any.
uint16_t ParseMacroDelay(std::string_view text);

// A new macro's id, which also names its ".mac" file.
std::string MakeMacroId();

// "<folder>/<guid>.mac", or nothing when the Guid could lead out of the
// folder (path separator, "..", NUL) or is empty.
std::optional<std::filesystem::path> MacroFilePath(const std::filesystem::path& folder, std::string_view guid);

struct MacroIndexEntry {
  std::string name;  // "MacroName"
  std::string guid;  // "Guid"
  bool operator==(const MacroIndexEntry&) const = default;
};

// "macro.config": the device's macros in list order; a macro's position is
// the number key assignments use.
class MacroIndexFile {
 public:
  static constexpr const char* kFileName = "macro.config";

  // False when the file is missing or holds no JSON object; the list is then
  // empty.
  // Entries that are not objects read as an empty name and Guid, so the
  // positions of the others stay.
  bool Load(const std::filesystem::path& file);
  int Save(const std::filesystem::path& file) const;

  static MacroIndexFile FromJson(const Json::Value& document);
  Json::Value ToJson() const;

  std::vector<MacroIndexEntry> entries;
};

// One macro's ".mac" file.
class MacroFile {
 public:
  // False when the file is missing or holds no JSON object; the macro is then
  // empty.
  // Events are read as stored (no limit applied); elements of "Events" that
  // are not objects are skipped.
  bool Load(const std::filesystem::path& file);
  // Writes at most kMaxMacroEvents events and "Version" 64.
  int Save(const std::filesystem::path& file) const;

  static MacroFile FromJson(const Json::Value& document);
  Json::Value ToJson() const;

  std::string name;  // "MacroName"
  std::string guid;  // "Guid"
  std::vector<MacroEvent> events;
  int version = kMacroFileVersion;
};

// The events of macro `guid` in `folder`, for the macro download: a missing
// file, an unusable Guid or a file that is not JSON gives no events.
std::vector<MacroEvent> ReadMacroEvents(const std::filesystem::path& folder, std::string_view guid);

}  // namespace tr40
