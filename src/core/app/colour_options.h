#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tr40 {

// The colour picker's swatch rows: 20 presets and 20 colours the user collects.
inline constexpr int kColourSwatchCount = 20;

// A colour as the collected-colour file writes it: ARGB as exactly eight
// upper-case hexadecimal digits ("FFFF0000" is opaque red).
std::string ColourText(uint32_t argb);
// The reverse: one to eight hexadecimal digits, either case, nothing else.
// None for any other text, so a damaged entry reads as absent rather than
// as black.
std::optional<uint32_t> ParseColourText(std::string_view text);

// A collected swatch: its colour and whether it holds one (user data "1").
struct CollectedColour {
  uint32_t colour = 0xFFFFFFFF;
  bool filled = false;

  bool operator==(const CollectedColour&) const = default;
};

// What the picker takes from the file. Entries whose colour is missing or
// not a colour are absent.
struct ColourOptions {
  bool present = false;  // the file has "coloroptioninfo"
  std::array<std::optional<uint32_t>, kColourSwatchCount> presets{};
  std::optional<int> presetSelected;
  std::array<std::optional<CollectedColour>, kColourSwatchCount> collected{};
  std::optional<int> collectedSelected;

  static ColourOptions FromDocument(const Json::Value& document);
};

// "color_option_info.config": the picker's swatches. The user's copy lives
// in the user data folder; the program ships a default copy.
class ColourOptionFile {
 public:
  ColourOptionFile(std::filesystem::path userFile, std::filesystem::path defaultFile)
      : userFile_(std::move(userFile)), defaultFile_(std::move(defaultFile)) {}
  // The user data folder's file over the default data folder's copy.
  static ColourOptionFile Standard();

  const std::filesystem::path& UserFile() const { return userFile_; }
  const std::filesystem::path& DefaultFile() const { return defaultFile_; }

  // The user's document; when it is missing or not a JSON object, the default
  // copy, which then becomes the user's file. Null when neither can be read.
  Json::Value Load() const;

  // Each writer reads the user's file, replaces only its own part and writes
  // the whole document back in one step; swatches given as none (a control
  // the layout lacks) keep what the file holds. False when the file could
  // not be written.
  bool WritePresets(const std::array<std::optional<uint32_t>, kColourSwatchCount>& colours, int selected) const;
  bool WriteCollected(const std::array<std::optional<CollectedColour>, kColourSwatchCount>& swatches,
                      int selected) const;

 private:
  Json::Value ReadUserDocument() const;
  bool Write(const Json::Value& document) const;

  std::filesystem::path userFile_;
  std::filesystem::path defaultFile_;
};

}  // namespace tr40
