#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The text side of audio properties: a library answers a read with text in
// a buffer it does not promise to terminate, and with whatever numbers it
// likes. Nothing here trusts either.
namespace tr40 {

// The text a library left in a reply buffer: narrow text up to its first
// NUL, or wide (wchar_t) text when the buffer holds that. None when the
// buffer has no terminator or the text holds anything but printable ASCII.
std::optional<std::string> ReplyText(std::span<const unsigned char> buffer);

// A decimal number ("0.37", "-12", " 3 "); none for anything else,
// including infinities and NaN.
std::optional<double> ParseNumber(std::string_view text);
// A number with an integral value inside the 32-bit range ("2", "2.0").
std::optional<int32_t> ParseInteger(std::string_view text);

// A level as the page shows it: "%.2f".
std::string FormatLevel(double level);

}  // namespace tr40
