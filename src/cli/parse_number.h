#pragma once

#include <charconv>
#include <climits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace tr40::cli {

// `text` as a whole number from `minimum` to `maximum` written in `base`;
// none for anything else (empty, a '+', spaces, other characters after the
// digits, out of range).
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, std::type_identity_t<Number> minimum,
                                  std::type_identity_t<Number> maximum, int base = 10) {
  Number value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || ptr != end || value < minimum || value > maximum) return std::nullopt;
  return value;
}

// A position in a list given on the command line: 0 or more.
inline std::optional<int> ParseIndex(std::string_view text) { return ParseNumber<int>(text, 0, INT_MAX); }

}  // namespace tr40::cli
