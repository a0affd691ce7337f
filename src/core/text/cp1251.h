#pragma once
// Windows-1251, the 8-bit code page of every text stored in device images,
// and the small UTF-8 helpers the rest of core needs. Texts in core are
// UTF-8 std::string; bytes in images are Windows-1251.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// A character outside the code page becomes '?'.
std::uint8_t unicodeToCp1251(char32_t cp);
// The undefined byte 0x98 becomes U+FFFD.
char32_t cp1251ToUnicode(std::uint8_t byte);

std::string utf8ToCp1251(std::string_view text);
// The same into `out`, one byte per character, never past its end: false
// when the text has more characters than `out` holds (the first
// out.size() of them are written then). `written` is the bytes written.
bool utf8ToCp1251(std::string_view text, std::span<std::uint8_t> out, std::size_t& written);
std::string cp1251ToUtf8(std::string_view bytes);
// The same into `out`, whose buffer is reused: a device load converts
// thousands of texts into the same fields each time. `bytes` must not lie
// inside `out`.
void cp1251ToUtf8(std::string_view bytes, std::string& out);

// Invalid UTF-8 sequences become U+FFFD, one per bad byte.
std::vector<char32_t> utf8ToCodePoints(std::string_view text);
std::string codePointsToUtf8(const std::vector<char32_t>& cps);
// Number of characters (code points), what a Delphi-era string length of a
// converted text would be.
std::size_t utf8Length(std::string_view text);

}  // namespace vesk
