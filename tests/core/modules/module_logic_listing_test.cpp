/*
 * Checks the text listing of module logic, first for single 16-bit instruction words and then for
 * a whole logic block. A block lists as groups of nine instruction words, each group followed by
 * its checksum word. Each expected line shows the word in hex, a two-digit operation field and a
 * mnemonic, plus an operand and its label where the instruction takes one.
 */
#include "modules/module_logic_listing.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/crc16.h"
#include "logic/logic_compiler.h"

namespace vesk {
namespace {

// The field is bits 9 to 11 and the operand is the low nine bits: 0x0B60 gives 05 SAV [0x0160],
// and bit 12 of 0x1BFF is dropped. For AND and ORL the label is address operand/2+1 and channel
// operand%2+1, so 0xDD (221) gives АДР:111 КАНАЛ:2.
TEST(ModuleLogicListing, InstructionLines) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0x0000, "0000 00 AND [0x0000] АДР:1 КАНАЛ:1"},
      {0x8000, "8000 00 AND [0x0000] АДР:1 КАНАЛ:1"},  // bit 15 is not shown
      {0x8001, "8001 00 AND [0x0001] АДР:1 КАНАЛ:2"},
      {0x02DD, "02DD 01 ORL [0x00DD] АДР:111 КАНАЛ:2"},
      {0x0E00, "0E00 07 END"},
      {0x0400, "0400 02 NOT"},
      {0x0600, "0600 03 ST0"},
      {0x0800, "0800 04 ST1"},
      {0x0B60, "0B60 05 SAV [0x0160] Реле 1 (Импульс)"},
      {0x0B61, "0B61 05 SAV [0x0161] Реле 1 (Постоянно)"},
      {0x0B62, "0B62 05 SAV [0x0162] Реле 2 (Импульс)"},
      {0x0B63, "0B63 05 SAV [0x0163] Реле 2 (Постоянно)"},
      {0x0ADF, "0ADF 05 SAV [0x00DF] ПХРАН:2"},
      {0x0CDE, "0CDE 06 RED [0x00DE] ПХРАН:1"},
      {0x0D41, "0D41 06 RED [0x0141] ПХРАН:100"},
      {0x0B42, "0B42 05 SAV [0x0142] УРОВ_ИЗМ:1"},
      {0x0B4E, "0B4E 05 SAV [0x014E] УРОВ_ПУСК:3"},
      {0x0D5F, "0D5F 06 RED [0x015F] УРОВ_РЕЗ:10"},
      {0x0B64, "0B64 05 SAV [0x0164] "},  // 356 and above: nothing after "] "
      {0x1BFF, "1BFF 05 SAV [0x01FF] "},
  };
  for (const auto& [word, line] : cases) EXPECT_EQ(listInstruction(word), line) << std::hex << word;
}

TEST(ModuleLogicListing, GroupsAndChecksumLines) {
  std::vector<std::uint8_t> logic(1037, 0);
  // Group 0: a compiled program (nine words and its checksum); group 1:
  // stored checksum bytes 0x4B, 0x37 after an END in the ninth word.
  const std::uint16_t words[9] = {0x0800, 0x8000, 0x8001, 0x0ADF, 0x0CDF, 0x0B61, 0, 0, 0x0E00};
  for (int j = 0; j < 9; ++j) {
    logic[2 * j] = static_cast<std::uint8_t>(words[j]);
    logic[2 * j + 1] = static_cast<std::uint8_t>(words[j] >> 8);
  }
  std::array<std::uint8_t, 2> sum{};
  // The checksum covers the first 18 bytes, which are the nine words of group 0. Its two bytes
  // fill the tenth word.
  StoreLogicChecksum(std::span(logic).first(18), 18, sum);
  logic[18] = sum[0];
  logic[19] = sum[1];
  logic[20 + 16] = 0x00;
  logic[20 + 17] = 0x0E;
  // These bytes list as 374B because each word is read with its first byte as the low half, as in
  // the loop above.
  logic[38] = 0x4B;
  logic[39] = 0x37;

  const std::vector<std::string> lines = ListModuleLogic(logic);
  ASSERT_EQ(lines.size(), 450u);
  EXPECT_EQ(lines[0], "0800 04 ST1");
  EXPECT_EQ(lines[8], "0E00 07 END");
  const std::uint16_t crc = crc16Modbus(std::span(logic).first(18));
  EXPECT_EQ(lines[9], fmt::format("{:04X} 07 CRC16", static_cast<std::uint16_t>(crcLow(crc) << 8 | crcHigh(crc))));
  EXPECT_EQ(lines[19], "374B 07 CRC16");
  // A group with no END and a zero checksum lists as 0000 00 CRC16, and so does the last of the 45
  // groups.
  EXPECT_EQ(lines[29], "0000 00 CRC16");
  EXPECT_EQ(lines[449], "0000 00 CRC16");

  // A short block lists as if padded with zeros.
  const std::vector<std::string> shortLines = ListModuleLogic(std::span(logic).first(3));
  ASSERT_EQ(shortLines.size(), 450u);
  // Word 1 keeps byte 2 (0x00) and gets a padded zero for byte 3, so the 0x8000 of the full block
  // lists here as 0000.
  EXPECT_EQ(shortLines[1], "0000 00 AND [0x0000] АДР:1 КАНАЛ:1");
}

}  // namespace
}  // namespace vesk
