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

}  // namespace
}  // namespace vesk
