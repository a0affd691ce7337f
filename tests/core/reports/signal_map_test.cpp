/*
 * Tests the signal-map report data. buildSignalMapLists gathers a block table into lists of sensor
 * inputs, discrete inputs, outputs and blocks. signalMapValue reads one named field of one row,
 * and signalMapEof and signalMapRangeCount bound how far a report can step. Fields checked include
 * register numbers as four digits, bit numbers as two digits and 1-based connection numbers.
 */
#include <gtest/gtest.h>

#include "reports/signal_map.h"

namespace vesk {
namespace {

// Every block gets type code 64. Records sit at index address - 1.
BlockRecord& block(BlockTable& t, std::uint8_t address, const std::string& name) {
  BlockRecord& b = t[address - 1];
  b.address = address;
  b.typeCode = 64;
  b.inUse = 1;
  b.name = name;
  return b;
}

std::string value(const SignalMapLists& l, const BlockTable& t, SignalMapDataSet s,
                  std::string_view f, std::size_t row, const ProjectInfo& info = {}) {
  return signalMapValue(l, t, info, s, f, row).value_or("<none>");
}

TEST(SignalMap, SeventeenLightSensorsSpillIntoTheNextRegister) {
  BlockTable t{};
  // Three 8-input sensor modules; positions given in reverse so that list
  // order must come from the positions, not from the table.
  unsigned pos = 17;
  for (std::uint8_t a : {1, 5, 9}) {
    auto& b = block(t, a, "ВОД" + std::to_string(a));
    for (unsigned i = 0; i < 8 && pos > 0; ++i, --pos) {
      b.inputs[i].entryKind = 2;
      b.inputs[i].orderPosition = static_cast<std::uint8_t>(pos);
      b.inputs[i].description = "S" + std::to_string(pos);
    }
  }
  const auto lists = buildSignalMapLists(t);
  ASSERT_EQ(lists.fos.size(), 17u);
  using S = SignalMapDataSet;
  EXPECT_EQ(value(lists, t, S::Fos, "FosName", 0), "S1");
  EXPECT_EQ(value(lists, t, S::Fos, "UnitName", 0), "ВОД9");
  // Rows 0 to 15 share register 0592 with bits 00 to 15, and row 16 moves to 0593 bit 00, so each
  // register holds sixteen rows.
  EXPECT_EQ(value(lists, t, S::Fos, "Register", 0), "0592");
  EXPECT_EQ(value(lists, t, S::Fos, "BiyNum", 0), "00");
  EXPECT_EQ(value(lists, t, S::Fos, "Register", 15), "0592");
  EXPECT_EQ(value(lists, t, S::Fos, "BiyNum", 15), "15");
  EXPECT_EQ(value(lists, t, S::Fos, "Register", 16), "0593");
  EXPECT_EQ(value(lists, t, S::Fos, "BiyNum", 16), "00");
  EXPECT_EQ(value(lists, t, S::Fos, "FosName", 16), "S17");
  EXPECT_EQ(value(lists, t, S::Fos, "ConnectionNum", 16), "1");  // input entry 0 of block 1
  EXPECT_EQ(value(lists, t, S::Fos, "FosName", 17), "");         // beyond the list
  EXPECT_FALSE(signalMapEof(lists, S::Fos, 16));
  EXPECT_TRUE(signalMapEof(lists, S::Fos, 17));
  // One more than the 17 rows.
  EXPECT_EQ(signalMapRangeCount(lists, S::Fos), 18u);
  // No discrete inputs and no outputs: empty bands, other registers unchanged.
  EXPECT_TRUE(lists.din.empty());
  EXPECT_TRUE(signalMapEof(lists, S::Out, 0));
}

TEST(SignalMap, DuplicatePositionsOutputNumbersAndRegisterBases) {
  BlockTable t{};
  auto& a = block(t, 3, "ДВх");
  a.inputs[2] = {0, 3, 1, "", "первый", "", nullptr};
  // This entry matches the one above in all but its description and repeats its position, so only
  // "первый" reaches the list.
  a.inputs[4] = {0, 3, 1, "", "второй", "", nullptr};  // same position: left out
  auto& b = block(t, 5, "Реле");
  b.outputs[19].entryKind = 4;
  b.outputs[19].orderPosition = 1;
  b.outputs[19].description = "ОТКЛ";
  const auto lists = buildSignalMapLists(t);
  using S = SignalMapDataSet;
  ASSERT_EQ(lists.din.size(), 1u);
  EXPECT_EQ(value(lists, t, S::Din, "DinName", 0), "первый");
  EXPECT_EQ(value(lists, t, S::Din, "Register", 0), "0608");
  const auto out = signalMapRows(lists, t, S::Out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].signalName, "ОТКЛ");
  EXPECT_EQ(out[0].blockName, "Реле");
  // Entry index 19 gives connection number 20, because connection numbers are 1-based.
  EXPECT_EQ(out[0].connectionNumber, 20u);
  EXPECT_EQ(out[0].registerText, "0624");
}

TEST(SignalMap, BlocksAndInformation) {
  BlockTable t{};
  block(t, 7, "Модуль");
  block(t, 127, "Control Unit");
  block(t, 2, "Блок управления ЦМК");
  const auto lists = buildSignalMapLists(t);
  using S = SignalMapDataSet;
  ASSERT_EQ(lists.blocks.size(), 3u);
  // Rows follow address order 2, 7, 127. The row for address 127 shows the name of the block at
  // address 2.
  EXPECT_EQ(value(lists, t, S::Blocks, "UnitName", 0), "Блок управления ЦМК");
  EXPECT_EQ(value(lists, t, S::Blocks, "NID", 1), "7");
  EXPECT_EQ(value(lists, t, S::Blocks, "UnitName", 2), "Блок управления ЦМК");
  EXPECT_EQ(value(lists, t, S::Blocks, "NID", 2), "127");
  EXPECT_EQ(value(lists, t, S::Blocks, "NID", 3), "<none>");

  const ProjectInfo info{"№ заказа: 12", "Зав.№: 7", "Клиент: А", "Объект: Б"};
  EXPECT_EQ(value(lists, t, S::Info, "Client", 0, info), "Клиент: А");
  EXPECT_EQ(value(lists, t, S::Info, "Object", 0, info), "Объект: Б");
  EXPECT_EQ(value(lists, t, S::Info, "OrderNumber", 0, info), "№ заказа: 12");
  EXPECT_FALSE(signalMapEof(lists, S::Info, 0));
  // Information is a single row: row 1 is past the end and the range count is 2.
  EXPECT_TRUE(signalMapEof(lists, S::Info, 1));
  EXPECT_EQ(signalMapRangeCount(lists, S::Info), 2u);
}

}  // namespace
}  // namespace vesk
