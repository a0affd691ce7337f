/*
 * Exercises editor operations on a block table filled by hand or by import. The tests cover
 * refilling the tables in both map modes, dragging rows in the signal and module order tables,
 * accept writing the new order back, moving a block to another address, and opening an existing
 * configuration for editing. putBlock and putOutput write block records directly, so most tests
 * here do not depend on placement rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/can_address.h"
#include "editor_harness.h"

namespace vesk::test {
namespace {

// Sets the fields refill and the address checks read: in use, entryKind 1 and an address field
// matching the slot.
void putBlock(EditorHarness& h, int address, int type, const std::string& name, int order = 1) {
  BlockRecord& b = h.block(address);
  b.typeCode = static_cast<std::uint8_t>(type);
  b.address = static_cast<std::uint8_t>(address);
  b.name = name;
  b.inUse = 1;
  b.entryKind = 1;
  b.orderPosition = static_cast<std::uint8_t>(order);
}

// entry is a 0-based index and number is entry + 1, so entry 4 shows as signal 5.
void putOutput(EditorHarness& h, int address, int entry, int order, const std::string& id) {
  OutputEntry& o = h.block(address).outputs[static_cast<std::size_t>(entry)];
  o.entryKind = 4;
  o.orderPosition = static_cast<std::uint8_t>(order);
  o.number = static_cast<std::uint8_t>(entry + 1);
  o.description = "описание " + id;
  o.identifier = id;
}

TEST(Refill, HideUnusedShowsOneRowPerBlockAndShowAllAddsContinuationRows) {
  EditorHarness h;
  putBlock(h, 25, 23, "Выходы", 2);
  putBlock(h, 35, 18, "ВОД", 1);
  h.block(35).isVirtual = 1;
  putBlock(h, 126, 5, "Невидимый", 3);
  putOutput(h, 25, 4, 2, "OUT_T9");
  putOutput(h, 25, 0, 1, "OUT_T1");

  // The type 5 at 126 is counted in neither total and gets no row, while the virtual type 18 shows
  // Да in its last column.
  const RefillCounts counts = refill(*h.editor, true);
  EXPECT_EQ(counts.fixedBlocks, 2);
  EXPECT_EQ(counts.changeableBlocks, 0);
  const TextTable& at = h.tables().addressTable;
  ASSERT_EQ(at.rowCount(), 3u);
  EXPECT_EQ(at.rows[1], (std::vector<std::string>{"25", "23", "Выходы", "Фиксированный", "2", "Нет"}));
  EXPECT_EQ(at.rows[2], (std::vector<std::string>{"35", "18", "ВОД", "Фиксированный", "1", "Да"}));
  // Order tables are sorted by the stored positions; signal numbers are entry + 1.
  EXPECT_EQ(EditorHarness::column(h.tables().moduleOrderTable, 2), (std::vector<std::string>{"ВОД", "Выходы"}));
  EXPECT_EQ(h.tables().outTable.rows[1],
            (std::vector<std::string>{"1", "25", "Выходы", "1", "описание OUT_T1", "OUT_T1"}));
  EXPECT_EQ(h.tables().outTable.cell(2, 3), "5");
  EXPECT_EQ(h.tables().fosTable.rowCount(), 2u);  // no lines: one numbered row stays
  EXPECT_EQ(h.tables().fosTable.rows[1], (std::vector<std::string>{"1", "", "", "", "", ""}));
  EXPECT_EQ(h.tables().fosTable.cell(0, 5), "Идентификато ВОД");

  // Show-all gives a row per address from 1 to 125. Rows 26 to 34, which follow the type 23 at 25,
  // and row 36, the second address of the type 18 at 35, show their owner with a leading star.
  refill(*h.editor, false);
  ASSERT_EQ(at.rowCount(), 126u);
  EXPECT_EQ(at.rows[24], (std::vector<std::string>{"24", "", "", "", "", ""}));
  EXPECT_EQ(at.cell(25, 2), "Выходы");
  for (int r = 26; r <= 34; ++r) {
    EXPECT_EQ(at.cell(r, 0), std::to_string(r));
    EXPECT_EQ(at.cell(r, 1), "*23");
    EXPECT_EQ(at.cell(r, 2), "*Выходы");
  }
  EXPECT_EQ(at.rows[36], (std::vector<std::string>{"36", "*18", "*ВОД", "Фиксированный", "1", "Да"}));
  EXPECT_EQ(at.cell(37, 1), "");
}

TEST(RowMoves, SignalRowDraggedOntoTheThirdRow) {
  TextTable t;
  t.rows = {{"Позиция", "Адрес", "Имя блока", "№ сигнала", "Имя", "Ид"},
            {"1", "1", "A", "1", "a", "FOS1"},
            {"2", "1", "A", "2", "b", "FOS2"},
            {"3", "2", "B", "1", "c", "FOS3"},
            {"4", "2", "B", "2", "d", "FOS4"}};
  // Row 1 is taken out and inserted at 3, so rows 2 and 3 move up, and the position column is
  // renumbered.
  ASSERT_TRUE(moveSignalRow(t, 1, 3));
  EXPECT_EQ(EditorHarness::column(t, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(EditorHarness::column(t, 5), (std::vector<std::string>{"FOS2", "FOS3", "FOS1", "FOS4"}));
  ASSERT_TRUE(moveSignalRow(t, 3, 1));
  EXPECT_EQ(EditorHarness::column(t, 5), (std::vector<std::string>{"FOS1", "FOS2", "FOS3", "FOS4"}));

  const auto before = t.rows;
  EXPECT_FALSE(moveSignalRow(t, 1, 4));  // the last row takes no drop
  EXPECT_FALSE(moveSignalRow(t, 0, 2));  // nor is the title row dragged
  EXPECT_FALSE(moveSignalRow(t, 2, 0));  // or dropped on
  EXPECT_FALSE(moveSignalRow(t, 7, 1));
  EXPECT_EQ(t.rows, before);
}

TEST(RowMoves, ModuleRowDropLimits) {
  TextTable t;
  t.rows = {{"Позиция", "Тип блока", "Имя блока"}, {"1", "18", "A"}, {"2", "5", "B"},
            {"3", "6", "C"}, {"4", "10", "D"}, {"5", "1", "E"}};
  const auto before = t.rows;
  // With five data rows, drops on rows 4 and 5 are refused.
  EXPECT_FALSE(moveModuleRow(t, 1, 5));
  EXPECT_FALSE(moveModuleRow(t, 1, 4));
  EXPECT_FALSE(moveModuleRow(t, 0, 2));
  EXPECT_EQ(t.rows, before);
  ASSERT_TRUE(moveModuleRow(t, 3, 1));
  EXPECT_EQ(EditorHarness::column(t, 2), (std::vector<std::string>{"C", "A", "B", "D", "E"}));
  EXPECT_EQ(EditorHarness::column(t, 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST(Accept, ReordersModulesAndSignalsAndHandsTheLogicTableBack) {
  EditorHarness h;
  ASSERT_TRUE(h.import(designXml(
      deviceXml(18, "A", 1) + deviceXml(18, "B", 2) +
      "<Logic><Range List=\"FOS1\" Number=\"0\"/></Logic>")));
  // With two data rows every move is refused, so two blank rows are added before dragging A onto
  // row 2.
  ASSERT_TRUE(moveModuleRow(h.tables().moduleOrderTable, 1, 2) == false);  // two rows: all refused
  TextTable& mo = h.tables().moduleOrderTable;
  mo.rows.push_back({"3", "", ""});
  mo.rows.push_back({"4", "", ""});
  ASSERT_TRUE(moveModuleRow(mo, 1, 2));
  // Accept writes each row's position back, so A gets 2 and B, at address 3, gets 1; the logic
  // table read by the import reaches the caller.
  ASSERT_TRUE(accept(*h.editor, h.messages));
  EXPECT_EQ(h.block(1).name, "A");
  EXPECT_EQ(h.block(1).orderPosition, 2);
  EXPECT_EQ(h.block(3).orderPosition, 1);
  EXPECT_EQ(h.logicTable->count, 1);
  EXPECT_EQ(h.logicTable->entries[0].blockId, "FOS1");
}

struct AddressCase {
  const char* what;
  int row;  // address table row whose block is moved
  std::string typed;
  CanAddressResult result;
  std::string message;
};

TEST(CanAddress, ChecksTheNewAddress) {
  const std::vector<AddressCase> cases = {
      {"126 is no module address", 1, "126", CanAddressResult::StayOpen, "Не соответствубщий адрес блока"},
      {"0 neither", 1, "0", CanAddressResult::StayOpen, "Не соответствубщий адрес блока"},
      {"empty field", 1, "", CanAddressResult::StayOpen, "Не соответствубщий адрес блока"},
      {"own address", 1, "41", CanAddressResult::StayOpen, "Новй адрес перекрывается с Реле по адресу 41"},
      {"continuation of a type 23 block", 1, "26", CanAddressResult::StayOpen,
       "Новй адрес перекрывается с Выходы по адресу 26"},
      {"free address", 1, "50", CanAddressResult::Ok, ""},
  };
  for (const auto& c : cases) {
    EditorHarness h;
    // Each case starts with the type 23 at 25 and the relay at 41, shown in the compact table.
    putBlock(h, 25, 23, "Выходы");
    putBlock(h, 41, 5, "Реле");
    putOutput(h, 41, 1, 1, "OUT_T2");
    selectMapMode(*h.editor, MapMode::HideUnused);
    // Row 2 of the compact table shows address 41.
    ASSERT_EQ(h.tables().addressTable.cell(2, 0), "41");
    // The row picks the block, and the typed text is checked against the address range, the
    // block's own address and other blocks' continuation addresses.
    const CanAddressResult result = editAddress(*h.editor, 2, c.typed, h.messages);
    EXPECT_EQ(result, c.result) << c.what;
    if (!c.message.empty()) {
      ASSERT_EQ(h.messages.entries.size(), 1u) << c.what;
      EXPECT_EQ(h.messages.entries[0].text, c.message) << c.what;
      EXPECT_EQ(h.block(41).name, "Реле") << c.what;
      // A refused move leaves both slots as they were.
      EXPECT_EQ(h.block(50).inUse, 0) << c.what;
      continue;
    }
    EXPECT_TRUE(h.messages.entries.empty());
    // On success the record moves to slot 50 with its outputs, and slot 41 is cleared.
    EXPECT_EQ(h.block(50).address, 50);
    EXPECT_EQ(h.block(50).name, "Реле");
    EXPECT_EQ(h.block(50).outputs[1].identifier, "OUT_T2");
    EXPECT_EQ(h.block(41).inUse, 0);
    EXPECT_EQ(h.block(41).typeCode, 0);
    EXPECT_EQ(h.block(41).address, 0);
    // Refilled in the selected mode and imaged from the block table.
    EXPECT_EQ(EditorHarness::column(h.tables().addressTable, 0), (std::vector<std::string>{"25", "50"}));
    // The image entry at twice the old address is cleared and the one at twice the new address is
    // written.
    EXPECT_EQ((*h.configurationImage)[2 * 41], 0);
    EXPECT_NE((*h.configurationImage)[2 * 50], 0);
  }
}

TEST(CanAddress, AFreeCurrentAddressCancels) {
  EditorHarness h;
  putBlock(h, 41, 5, "Реле");
  // Here the second argument is the current address; with no block at 40 there is nothing to move,
  // so the result is Cancel and no message is posted.
  EXPECT_EQ(moveBlockAddress(*h.blocks, 40, "50", h.messages), CanAddressResult::Cancel);
  EXPECT_EQ(h.block(41).name, "Реле");
  EXPECT_TRUE(h.messages.entries.empty());
}

TEST(CanAddress, ABlockWithoutAddressRangeStillHoldsItsAddress) {
  // Type 55 takes no address range of its own, but its address is taken.
  EditorHarness h;
  putBlock(h, 5, 55, "Шлюз");
  putBlock(h, 41, 5, "Реле");
  EXPECT_EQ(moveBlockAddress(*h.blocks, 41, "5", h.messages), CanAddressResult::StayOpen);
  ASSERT_EQ(h.messages.entries.size(), 1u);
  EXPECT_EQ(h.messages.entries[0].text, "Новй адрес перекрывается с Шлюз по адресу 5");
  EXPECT_EQ(h.block(5).typeCode, 55);
  EXPECT_EQ(h.block(41).name, "Реле");

  // A block without a range of its own moves like any other, and its old slot is freed.
  EXPECT_EQ(moveBlockAddress(*h.blocks, 5, "6", h.messages), CanAddressResult::Ok);
  EXPECT_EQ(h.block(6).name, "Шлюз");
  EXPECT_EQ(h.block(6).address, 6);
  EXPECT_EQ(h.block(5).inUse, 0);
}

TEST(EditExisting, FillsTablesFromTheBlockTableAndBuildsTheImage) {
  EditorHarness h;
  putBlock(h, 3, 6, "Реле", 1);
  putOutput(h, 3, 0, 1, "OUT_T1");
  // Opening picks the compact map mode, fills the tables, and builds an image longer than the 255
  // bytes an empty design gives.
  openForEditing(*h.editor, h.messages);
  EXPECT_EQ(h.editor->mapMode, MapMode::HideUnused);
  EXPECT_EQ(h.tables().addressTable.cell(1, 2), "Реле");
  EXPECT_GT(h.configurationLength, 255);
  EXPECT_EQ(h.editor->importSucceeded, 1);
}

}  // namespace
}  // namespace vesk::test
