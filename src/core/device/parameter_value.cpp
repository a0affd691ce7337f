/*
 * Converts between a parameter row's text and the data bytes of a device reply or write, choosing
 * the conversion by the value-type string. Number texts go through parseStrictInteger, so
 * catalogueNumber and the numeric encoders accept only what it accepts.
 */
#include "device/parameter_value.h"

#include <algorithm>

#include <fmt/format.h>

#include "device/parameter_row.h"
#include "text/cp1251.h"
#include "text/integer_text.h"

namespace vesk {

std::optional<std::string> decodeParameterValue(std::string_view valueType,
                                                std::span<const std::uint8_t> data,
                                                unsigned length) {
  // Bytes past the end of the reply read as 0, so a short reply still decodes: UNSIGNED16 of the
  // single byte 0x07 gives "0007".
  const auto byte = [&](std::size_t i) -> unsigned { return i < data.size() ? data[i] : 0u; };
  // Little-endian with at least four digits: bytes D2 04 give 0x04D2, shown as "1234".
  if (valueType == "UNSIGNED16") return fmt::format("{:04d}", byte(0) | (byte(1) << 8));
  if (valueType == "UNSIGNED8") return fmt::format("{:02d}", byte(0));
  if (valueType == "ONOFFINV") return std::string(byte(0) == 0 ? kOnText : kOffText);
  if (valueType == "ONOFF") return std::string(byte(0) == 0 ? kOffText : kOnText);
  if (valueType == "STRING") {
    const std::size_t n = std::min<std::size_t>({length, data.size(), 32});
    std::string bytes;
    for (std::size_t i = 0; i < n && data[i] != 0; ++i) bytes.push_back(static_cast<char>(data[i]));
    return cp1251ToUtf8(bytes);
  }
  return std::nullopt;
}

std::optional<std::int64_t> parseTypedNumber(std::string_view text) {
  return parseStrictInteger(text);
}

std::int64_t catalogueNumber(std::string_view text, std::int64_t fallback) {
  const auto v = parseTypedNumber(text);
  return v ? *v : fallback;
}

std::optional<std::vector<std::uint8_t>> encodeParameterValue(std::string_view valueType,
                                                              std::string_view valueText) {
  const bool on = valueText == kOnText;
  const bool off = valueText == kOffText;
  if (valueType == "ONOFFINV" || valueType == "ONOFF") {
    // Any text other than the two on/off texts is refused rather than written as 0.
    if (!on && !off) return std::nullopt;
    const bool inverted = valueType == "ONOFFINV";
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(on != inverted ? 1 : 0)};
  }
  // A negative number wraps here, so "-1" writes 0xFF for UNSIGNED8 and FF FF for UNSIGNED16.
  const auto value = static_cast<std::uint64_t>(catalogueNumber(valueText, 0));
  if (valueType == "UNSIGNED16")
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(value & 0xFF),
                                     static_cast<std::uint8_t>((value >> 8) & 0xFF)};
  if (valueType == "UNSIGNED8")
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(value & 0xFF)};
  return std::nullopt;
}

}  // namespace vesk
