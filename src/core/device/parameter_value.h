#pragma once
// Value types of the parameter table: how a device reply shows as text and
// which data bytes a value text writes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The display text of reply data for a value type; empty optional for a type
// the table does not decode (the row keeps its text). "STRING" takes the
// first `length` bytes (at most the 32 of one reply) as Windows-1251 text,
// up to the first zero byte.
std::optional<std::string> decodeParameterValue(std::string_view valueType,
                                                std::span<const std::uint8_t> data,
                                                unsigned length);

// A typed whole number: an optional sign and decimal digits, nothing else
// (no blanks, no hexadecimal). Empty for anything else or a value beyond
// 32 bits.
std::optional<std::int64_t> parseTypedNumber(std::string_view text);

// A catalogue number field (setting number, index, subindex, length): the
// decimal value, or the fallback when the text is not a number.
std::int64_t catalogueNumber(std::string_view text, std::int64_t fallback);

// Data bytes written for a value text, by value type: "ONOFFINV" ВКЛ→0,
// ВЫКЛ→1; "ONOFF" ВКЛ→1, ВЫКЛ→0; "UNSIGNED16" low then high byte;
// "UNSIGNED8" the low byte. Empty optional for other types and for on/off
// texts that are neither choice. A numeric text that is not a number
// writes 0.
std::optional<std::vector<std::uint8_t>> encodeParameterValue(std::string_view valueType,
                                                              std::string_view valueText);

}  // namespace vesk
