#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_harness.h"

namespace vesk::test {
namespace {

// The refill writes its order tables from "|"-joined lines: a "|" inside a
// block name or a signal description splits into extra columns, and the
// rebuild then no longer finds the signal's block.
TEST(RefillLines, APipeInATextSplitsIntoFurtherColumns) {
  EditorHarness h;
  BlockRecord& b = h.block(3);
  b.typeCode = 1;
  b.address = 3;
  b.name = "A|B";
  b.inUse = 1;
  b.entryKind = 1;
  b.orderPosition = 1;
  b.inputs[0] = {0, 2, 1, "", "ВОД", "FOS1", nullptr};
  b.outputs[0].entryKind = 4;
  b.outputs[0].orderPosition = 1;
  b.outputs[0].description = "Откл|Вкл";
  b.outputs[0].identifier = "OUT1";
  b.outputs[0].number = 1;
  h.block(5).typeCode = 6;
  h.block(5).address = 5;
  h.block(5).name = "Реле";
  h.block(5).orderPosition = 2;
  h.block(5).outputs[0] = b.outputs[0];
  h.block(5).outputs[0].orderPosition = 2;

  refill(*h.editor, true);
  const WorkingTables& t = h.tables();
  // The address table is not built from lines.
  EXPECT_EQ(t.addressTable.cell(1, 2), "A|B");
  EXPECT_EQ(t.moduleOrderTable.rows[1], (std::vector<std::string>{"1", "1", "A", "B"}));
  EXPECT_EQ(t.moduleOrderTable.rows[2], (std::vector<std::string>{"2", "6", "Реле"}));
  EXPECT_EQ(t.fosTable.rows[1], (std::vector<std::string>{"1", "3", "A", "B", "1", "ВОД", "FOS1"}));
  EXPECT_EQ(t.outTable.rows[1],
            (std::vector<std::string>{"1", "3", "A", "B", "1", "Откл", "Вкл", "OUT1"}));
  EXPECT_EQ(t.outTable.rows[2], (std::vector<std::string>{"2", "5", "Реле", "1", "Откл", "Вкл", "OUT1"}));

  ASSERT_TRUE(accept(*h.editor, h.messages)) << h.messages.entries[0].text;
  EXPECT_EQ(h.block(3).name, "A|B");
  EXPECT_EQ(h.block(3).inputs[0].entryKind, 0);
  EXPECT_EQ(h.block(3).outputs[0].entryKind, 0);
  EXPECT_EQ(h.block(5).outputs[0].description, "Откл");
  EXPECT_EQ(h.block(5).outputs[0].identifier, "Вкл");
}

}  // namespace
}  // namespace vesk::test
