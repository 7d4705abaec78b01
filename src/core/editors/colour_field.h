#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tr40 {

// A colour as the editors show it: opaque, 0xFFRRGGBB.
inline uint32_t ShownColour(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

// Bits `shift`..`shift` + 7 of a colour.
inline uint8_t ColourComponent(uint32_t colour, int shift) { return static_cast<uint8_t>(colour >> shift & 0xFF); }

// What a colour field's text stands for when it loses focus.
struct ColourFieldNumber {
  uint8_t value = 0;
  bool rewrite = false;  // the field is rewritten with the value
};

// Surrounding blanks are ignored. Empty text is 0. A number above 255 is
// 255, and so is a negative one: the field takes no sign, so a number outside
// 0..255 is limited to 255 either way. Any other text is not a number
// (nullopt); the caller puts the component's value back into the field.
inline std::optional<ColourFieldNumber> ParseColourField(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return ColourFieldNumber{0, true};
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), 256);  // anything above 255 ends up 255
  }
  if (negative && value != 0) return ColourFieldNumber{255, true};
  if (value > 255) return ColourFieldNumber{255, true};
  return ColourFieldNumber{static_cast<uint8_t>(value), false};
}

}  // namespace tr40
