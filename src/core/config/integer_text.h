#pragma once
// Text-to-integer conversion for the editor's text cells and the attributes
// of a design export: optional leading blanks, an optional sign and decimal
// digits, nothing else. Anything else is "not an integer".
#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk {

std::optional<std::int64_t> parseInteger(std::string_view text);

// The integer, or `fallback` for a text that is not one.
inline std::int64_t integerOr(std::string_view text, std::int64_t fallback) {
  const auto v = parseInteger(text);
  return v ? *v : fallback;
}

}  // namespace vesk
