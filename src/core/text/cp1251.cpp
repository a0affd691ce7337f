#include "text/cp1251.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vesk {
namespace {

// Unicode code points of the bytes 0x80..0xFF of Windows-1251; 0 marks the
// one byte (0x98) that the code page leaves undefined.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F
};

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Every image text goes through these conversions on each load and image
// build (thousands of characters), so both directions use tables made once
// rather than a walk through the code page per character.

// The UTF-8 bytes of each code page byte (at most three).
struct Utf8OfByte {
  std::array<char, 3> bytes{};
  std::uint8_t length = 0;
};
constexpr std::array<Utf8OfByte, 256> kUtf8OfByte = [] {
  std::array<Utf8OfByte, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    const char32_t cp = b < 0x80                   ? static_cast<char32_t>(b)
                        : kHighHalf[b - 0x80] == 0 ? U'\uFFFD'
                                                   : kHighHalf[b - 0x80];
    Utf8OfByte& e = table[b];
    if (cp < 0x80) {
      e.bytes[0] = static_cast<char>(cp);
      e.length = 1;
    } else if (cp < 0x800) {
      e.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      e.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      e.length = 2;
    } else {
      e.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      e.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      e.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      e.length = 3;
    }
  }
  return table;
}();

// The high half in reverse, sorted by code point.
struct ByteOfCodePoint {
  char16_t cp = 0;
  std::uint8_t byte = 0;
};
constexpr std::array<ByteOfCodePoint, 127> kByteOfCodePoint = [] {
  std::array<ByteOfCodePoint, 127> table{};  // 128 less the undefined 0x98
  std::size_t n = 0;
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] != 0) table[n++] = {kHighHalf[i], static_cast<std::uint8_t>(0x80 + i)};
  std::sort(table.begin(), table.end(),
            [](const ByteOfCodePoint& a, const ByteOfCodePoint& b) { return a.cp < b.cp; });
  return table;
}();

// The byte of every code point below U+0800 (all two-byte UTF-8 texts, the
// Cyrillic letters among them): one lookup where a search would compare
// seven times. Code points of the page above that are searched.
constexpr std::array<std::uint8_t, 0x800> kByteOfLowCodePoint = [] {
  std::array<std::uint8_t, 0x800> table{};
  for (std::size_t cp = 0; cp < table.size(); ++cp)
    table[cp] = cp < 0x80 ? static_cast<std::uint8_t>(cp) : '?';
  for (const ByteOfCodePoint& e : kByteOfCodePoint)
    if (e.cp < table.size()) table[e.cp] = e.byte;
  return table;
}();

struct Decoded {
  char32_t cp;
  std::size_t length;
};

// The code point that starts at text[i] (i < size) and its length in
// bytes; an invalid or cut sequence is U+FFFD for its first byte alone.
Decoded decodeAt(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F;
    extra = 1;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F;
    extra = 2;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07;
    extra = 3;
  } else {
    return {U'\uFFFD', 1};
  }
  if (i + extra >= text.size()) return {U'\uFFFD', 1};
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return {U'\uFFFD', 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, extra + 1};
}

}  // namespace

std::vector<char32_t> utf8ToCodePoints(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decodeAt(text, i);
    out.push_back(d.cp);
    i += d.length;
  }
  return out;
}

std::string codePointsToUtf8(const std::vector<char32_t>& cps) {
  std::string out;
  out.reserve(cps.size() * 2);
  for (char32_t cp : cps) appendUtf8(out, cp);
  return out;
}

std::uint8_t unicodeToCp1251(char32_t cp) {
  if (cp < kByteOfLowCodePoint.size()) return kByteOfLowCodePoint[cp];
  const auto at = std::lower_bound(
      kByteOfCodePoint.begin(), kByteOfCodePoint.end(), cp,
      [](const ByteOfCodePoint& entry, char32_t wanted) { return entry.cp < wanted; });
  return at != kByteOfCodePoint.end() && at->cp == cp ? at->byte : '?';
}

char32_t cp1251ToUnicode(std::uint8_t byte) {
  if (byte < 0x80) return byte;
  const char16_t c = kHighHalf[byte - 0x80];
  return c == 0 ? U'\uFFFD' : c;
}

namespace {

// utf8ToCp1251 into `out`; `roomChecked` false when `out` has room for one
// byte per byte of the text, which needs no check per character. An image
// build converts up to 32768 characters each time, mostly two-byte ones, so
// those are read here rather than by the general decoder.
template <bool roomChecked>
bool utf8ToCp1251Into(std::string_view text, std::span<std::uint8_t> out, std::size_t& written) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < size) {
    if constexpr (roomChecked) {
      if (n == out.size()) {
        written = n;
        return false;
      }
    }
    const std::uint8_t b0 = in[i];
    if (b0 < 0x80) {
      out[n++] = b0;
      ++i;
    } else if ((b0 & 0xE0) == 0xC0 && i + 1 < size && (in[i + 1] & 0xC0) == 0x80) {
      out[n++] = kByteOfLowCodePoint[((b0 & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu)];
      i += 2;
    } else {
      const Decoded d = decodeAt(text, i);
      out[n++] = unicodeToCp1251(d.cp);
      i += d.length;
    }
  }
  written = n;
  return true;
}

}  // namespace

bool utf8ToCp1251(std::string_view text, std::span<std::uint8_t> out, std::size_t& written) {
  return out.size() >= text.size() ? utf8ToCp1251Into<false>(text, out, written)
                                   : utf8ToCp1251Into<true>(text, out, written);
}

std::string utf8ToCp1251(std::string_view text) {
  // One byte per character: never more bytes than the text has.
  std::string out(text.size(), '\0');
  std::size_t n = 0;
  utf8ToCp1251(text, std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()), n);
  out.resize(n);
  return out;
}

void cp1251ToUtf8(std::string_view bytes, std::string& out) {
  // Room for three bytes per character and one over: each character stores
  // its table entry whole (three bytes and the length, one four-byte store)
  // and moves on by its length, so the next overwrites what is not its own.
  static_assert(sizeof(Utf8OfByte) == 4);
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  out.resize(3 * size + 1);
  char* at = out.data();
  for (std::size_t i = 0; i < size; ++i) {
    const Utf8OfByte& e = kUtf8OfByte[in[i]];
    std::memcpy(at, &e, sizeof e);
    at += e.length;
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  cp1251ToUtf8(bytes, out);
  return out;
}

std::size_t utf8Length(std::string_view text) { return utf8ToCodePoints(text).size(); }

}  // namespace vesk
