/*
 * Turns what a library answers into checked values. ReplyText pulls terminated printable ASCII out
 * of a reply buffer, in narrow or wchar_t units. ParseNumber and ParseInteger accept only a whole,
 * finite decimal after trimming, and ParseInteger builds on ParseNumber. FormatLevel renders a
 * level with two decimals. The functions share no state.
 */
#include "core/editors/headset_audio/property_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace tr40 {
namespace {

bool Printable(unsigned value) { return value >= 0x20 && value < 0x7F; }

std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string> ReplyText(std::span<const unsigned char> buffer) {
  constexpr size_t kUnit = sizeof(wchar_t);
  // Wide text shows as a character followed by zero bytes up to the unit's
  // end; narrow text of two or more characters never does, and one narrow
  // character reads the same either way.
  bool wide = buffer.size() >= 2 * kUnit && buffer[0] != 0;
  // With a 4-byte wchar_t, "A\0\0\0B\0\0\0" is read as wide because byte 0 is nonzero and bytes
  // 1..3 are zero; a buffer shorter than two units is always read as narrow.
  for (size_t i = 1; wide && i < kUnit; ++i) wide = buffer[i] == 0;
  std::string text;
  if (wide) {
    for (size_t at = 0; at + kUnit <= buffer.size(); at += kUnit) {
      wchar_t unit = 0;
      // memcpy reads the unit in host byte order without needing an aligned address.
      std::memcpy(&unit, buffer.data() + at, kUnit);
      if (unit == 0) return text;
      if (!Printable(static_cast<uint32_t>(unit))) return std::nullopt;
      text.push_back(static_cast<char>(unit));
    }
    // Whole units ran out without a zero unit; trailing bytes short of a unit are ignored.
    return std::nullopt;
  }
  for (unsigned char c : buffer) {
    if (c == 0) return text;
    if (!Printable(c)) return std::nullopt;
    text.push_back(static_cast<char>(c));
  }
  return std::nullopt;  // no terminator inside the buffer
}

std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  // from_chars takes no leading '+', so one is dropped here; "+-1" still fails.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be consumed, so "3x" fails.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseInteger(std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  // Compared in double before the cast, so the cast never leaves int32 range: "2.0" gives 2, "2.5"
  // and "2147483648" give none.
  if (!value || *value != std::trunc(*value) || *value < -2147483648.0 || *value > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(*value);
}

std::string FormatLevel(double level) {
  // This call only measures; the second call writes size characters plus the NUL onto the string's
  // own terminator.
  const int size = std::snprintf(nullptr, 0, "%.2f", level);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.2f", level);
  return text;
}

}  // namespace tr40
