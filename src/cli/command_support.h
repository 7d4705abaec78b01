/*
 * Helpers shared by the commands: two error reporters that print through Context::Fail and return
 * usage status 2, and a colour parser.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/context.h"
#include "cli/exit_status.h"
#include "cli/parse_number.h"

namespace tr40::cli {

// "usage: <usage>" on standard error; bad usage.
inline int UsageError(const Context& context, std::string_view usage) {
  return context.Fail(kExitUsage, "usage: " + std::string(usage));
}

// "bad <what> '<value>' (<range>)"; bad input.
inline int BadValue(const Context& context, const std::string& what, const std::string& value,
                    const std::string& range) {
  return context.Fail(kExitUsage, "bad " + what + " '" + value + "' (" + range + ")");
}

// RRGGBB, six hexadecimal digits.
inline std::optional<std::array<uint8_t, 3>> ParseColour(std::string_view text) {
  // The length is checked first, so only exactly six characters reach the base-16 parse.
  if (text.size() != 6) return std::nullopt;
  const std::optional<long> value = ParseNumber<long>(text, 0, 0xFFFFFF, 16);
  if (!value) return std::nullopt;
  // Splits the value into bytes: "FF8000" gives 0xFF8000, then red 0xFF, green 0x80 (0xFF80
  // truncated) and blue 0x00.
  return std::array<uint8_t, 3>{static_cast<uint8_t>(*value >> 16), static_cast<uint8_t>(*value >> 8),
                                static_cast<uint8_t>(*value)};
}

}  // namespace tr40::cli
