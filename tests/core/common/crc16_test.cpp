#include "common/crc16.h"

#include <gtest/gtest.h>

#include <string_view>

#include "text/cp1251.h"

namespace vesk {
namespace {

TEST(Crc16, CheckValueAndSwappedTableResult) {
  constexpr std::string_view check = "123456789";
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(check.data()),
                                            check.size());
  EXPECT_EQ(crc16Modbus(bytes), 0x4B37);
  EXPECT_EQ(Crc16(bytes), 0x374B);
  EXPECT_EQ(crc16Modbus({}), 0xFFFF);
}

TEST(Cp1251, RussianRoundTripAndUndefinedByte) {
  const std::string text = "Ввод 1 ВОД-№5 ёЁ";
  const std::string bytes = utf8ToCp1251(text);
  EXPECT_EQ(bytes.size(), utf8Length(text));
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC2);  // В
  EXPECT_EQ(cp1251ToUtf8(bytes), text);
  EXPECT_EQ(cp1251ToUtf8(std::string(1, '\x98')), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8ToCp1251("漢"), "?");
  EXPECT_EQ(utf8ToCp1251(std::string("\xD0", 1)), "?");  // truncated sequence
}

// The table-driven conversions agree with the code page character by
// character, in both directions, for every byte and for bad UTF-8.
TEST(Cp1251, EveryByteBothWays) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const std::string one(1, static_cast<char>(byte));
    const char32_t cp = cp1251ToUnicode(byte);
    EXPECT_EQ(cp1251ToUtf8(one), codePointsToUtf8({cp})) << b;
    EXPECT_EQ(unicodeToCp1251(cp), b == 0x98 ? '?' : byte) << b;
    if (b != 0x98) all += one;
  }
  EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
  EXPECT_EQ(utf8Length(cp1251ToUtf8(all)), all.size());
  EXPECT_EQ(cp1251ToUtf8(""), "");
  EXPECT_EQ(utf8ToCp1251(""), "");
  for (const char32_t outside : {U'\u0080', U'\u00A1', U'\u0400', U'\u0460', U'\u2000', U'\uFFFD'})
    EXPECT_EQ(unicodeToCp1251(outside), '?') << static_cast<unsigned>(outside);
  // A bad or cut sequence is one '?' per byte; what follows is read again.
  EXPECT_EQ(utf8ToCp1251("\x80\xFF"
                         "A"
                         "\xE2\x84"
                         "B"
                         "\xD0\x91"),
            "??A??B\xC1");
  EXPECT_EQ(utf8ToCp1251("\xF0\x9F\x98\x80!"), "?!");
}

// The forms that write into given storage: a reused text holds exactly the
// conversion, and the bounded one never writes past its room.
TEST(Cp1251, IntoGivenStorage) {
  const std::string bytes = utf8ToCp1251("Ввод №1 ёЁ");
  std::string reused(300, 'x');
  cp1251ToUtf8(bytes, reused);
  EXPECT_EQ(reused, "Ввод №1 ёЁ");
  cp1251ToUtf8("", reused);
  EXPECT_EQ(reused, "");

  struct Case {
    std::size_t room;
    bool fits;
    std::size_t written;
  };
  for (const Case c :
       {Case{bytes.size() + 1, true, bytes.size()}, Case{bytes.size(), true, bytes.size()},
        Case{bytes.size() - 1, false, bytes.size() - 1}, Case{0, false, 0}}) {
    std::string out(bytes.size() + 2, '#');
    std::size_t written = 99;
    const std::span<std::uint8_t> room(reinterpret_cast<std::uint8_t*>(out.data()), c.room);
    EXPECT_EQ(utf8ToCp1251("Ввод №1 ёЁ", room, written), c.fits) << c.room;
    EXPECT_EQ(written, c.written) << c.room;
    EXPECT_EQ(out.substr(0, written), bytes.substr(0, written)) << c.room;
    EXPECT_EQ(out.substr(c.room), std::string(out.size() - c.room, '#')) << c.room;
  }
  std::size_t written = 99;
  EXPECT_TRUE(utf8ToCp1251("", std::span<std::uint8_t>(), written));
  EXPECT_EQ(written, 0u);
}

}  // namespace
}  // namespace vesk
