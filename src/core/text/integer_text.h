#pragma once
// Text-to-integer conversion for the editor's text cells, the attributes of
// a design export and typed parameter values: optional leading blanks (when
// allowed), an optional sign and decimal digits, nothing else. Anything else,
// or a magnitude past 32 bits, is "not an integer".
#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk {

std::optional<std::int64_t> parseInteger(std::string_view text);

// The same without leading blanks: what a user may type into a value cell.
std::optional<std::int64_t> parseStrictInteger(std::string_view text);

// The integer, or `fallback` for a text that is not one.
inline std::int64_t integerOr(std::string_view text, std::int64_t fallback) {
  const auto v = parseInteger(text);
  return v ? *v : fallback;
}

}  // namespace vesk
