/*
 * Parses a decimal integer by hand: blanks, an optional sign, then digits only. parseStrictInteger
 * adds just one check, that the first character is not a blank, before handing the text on.
 */
#include "text/integer_text.h"

namespace vesk {

std::optional<std::int64_t> parseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // A text of blanks only, or a lone sign, has no digits and so is not a number.
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // Trailing blanks fail here too, so "12 " is not an integer.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Far beyond any 32-bit cell value: treat as not convertible.
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  // The limit applies to the magnitude before the sign: "-4294967295" parses, "4294967296" does
  // not.
  return negative ? -value : value;
}

std::optional<std::int64_t> parseStrictInteger(std::string_view text) {
  if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) return std::nullopt;
  return parseInteger(text);
}

}  // namespace vesk
