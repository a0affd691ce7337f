/*
 * Tests how block and signal parameter tables are built, edited and saved. ShowBlockParameters and
 * ShowSignalParameters fill a ParameterTable from a DeviceModel, a Catalogue and a device. Edits
 * go into table.cells, and checkAndAccept or gridClicked checks them against the row type and
 * limits and marks accepted rows modified. saveParameters then writes the modified rows and
 * reports written, failed and mismatched counts. A catalogue that cannot be read leaves the table
 * empty, with the reason in messages.
 */
#include <gtest/gtest.h>

#include "device/parameter_edit.h"
#include "device/parameter_table.h"
#include "device/parameter_value.h"
#include "parameter_fixture.h"

namespace vesk {
namespace {

using test::MemoryDevice;

// Numbers read little-endian and are zero-padded to four digits for UNSIGNED16 and two for
// UNSIGNED8, so 0x39, 0x30 is 0x3039 = 12345 and UNSIGNED8 uses only the first byte. STRING stops
// at the length, at a zero byte, or at the 32 bytes of data when the length is larger. A type with
// no text form gives nullopt.
TEST(ParameterValue, DecodeTable) {
  struct Case {
    const char* type;
    std::vector<std::uint8_t> data;
    unsigned length;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"UNSIGNED16", {0x39, 0x30}, 2, "12345"},
      {"UNSIGNED16", {0x07, 0x00}, 2, "0007"},
      {"UNSIGNED8", {0x05, 0xFF}, 1, "05"},
      {"ONOFFINV", {0}, 1, "ВКЛ"},
      {"ONOFFINV", {2}, 1, "ВЫКЛ"},
      {"ONOFF", {0}, 1, "ВЫКЛ"},
      {"ONOFF", {1}, 1, "ВКЛ"},
      {"STRING", {'A', 'B', 'C', 'D'}, 3, "ABC"},
      {"STRING", {0xC2, 0xCE, 0xC4, 0, 'X'}, 5, "ВОД"},
      {"STRING", std::vector<std::uint8_t>(32, 'z'), 200, std::string(32, 'z')},
      {"NIDLIST", {1}, 1, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeParameterValue(c.type, c.data, c.length), c.text) << c.type;
}

// Only an optional sign followed by decimal digits counts as a number; spaces, hex, exponents and
// values too large are refused. UNSIGNED8 keeps the low byte (300 & 0xFF = 44), ONOFFINV stores
// the inverse of ONOFF, and STRING has no encoding.
TEST(ParameterValue, TypedNumbersAndWriteBytes) {
  EXPECT_EQ(parseTypedNumber("7"), 7);
  EXPECT_EQ(parseTypedNumber("-12"), -12);
  EXPECT_EQ(parseTypedNumber("+0012"), 12);
  for (const char* bad : {"", " 7", "7 ", "0x10", "1e3", "+", "12a", "99999999999"})
    EXPECT_FALSE(parseTypedNumber(bad).has_value()) << bad;
  using B = std::vector<std::uint8_t>;
  EXPECT_EQ(encodeParameterValue("UNSIGNED16", "12345"), (B{0x39, 0x30}));
  EXPECT_EQ(encodeParameterValue("UNSIGNED8", "300"), (B{300 & 0xFF}));
  EXPECT_EQ(encodeParameterValue("ONOFF", "ВКЛ"), (B{1}));
  EXPECT_EQ(encodeParameterValue("ONOFF", "ВЫКЛ"), (B{0}));
  EXPECT_EQ(encodeParameterValue("ONOFFINV", "ВКЛ"), (B{0}));
  EXPECT_EQ(encodeParameterValue("ONOFFINV", "ВЫКЛ"), (B{1}));
  EXPECT_FALSE(encodeParameterValue("ONOFF", "да").has_value());
  EXPECT_FALSE(encodeParameterValue("STRING", "x").has_value());
}

class ParameterTableTest : public ::testing::Test {
 protected:
  // Block slot 4 holds type 64 at address 5, online with link state 1. Setting 10 = 7, setting 11
  // = 0 (inversion shows ВКЛ), setting 12 = "Q", object 8210/1 = 0 (mode ВЫКЛ) and object 4096/0 =
  // 0x3039. Setting 50 is seeded, yet the unnumbered row still shows the access error.
  void SetUp() override {
    path =
        test::writeTestCatalogue(::testing::UnitTest::GetInstance()->current_test_info()->name());
    catalogue = std::make_unique<Catalogue>(path, messages);
    BlockRecord& b = model.blocks[4];
    b.typeCode = 64;
    b.address = 5;
    b.inUse = 1;
    b.name = "Датчики";
    b.inputCount = 4;
    b.inputs[1].description = "ВОД-2";
    model.offlineMode = false;
    model.nodeLink[4] = 1;
    FrameData delay{};
    delay[0] = 0x07;
    device.settings[10] = delay;
    device.settings[50] = FrameData{};
    device.settings[11] = FrameData{};
    FrameData name{};
    name[0] = 'Q';
    device.settings[12] = name;
    FrameData mode{};
    mode[0] = 0;
    device.objects[{5, 8210, 1}] = mode;
    FrameData version{};
    version[0] = 0x39;
    version[1] = 0x30;
    device.objects[{5, 4096, 0}] = version;
  }
  // Searches rows by name; a miss records a test failure and returns row 0 so the test can go on.
  std::size_t rowNamed(const std::string& name) {
    for (std::size_t i = 0; i < table.count; ++i)
      if (table.rows[i].name == name) return i;
    ADD_FAILURE() << name;
    return 0;
  }
  std::filesystem::path path;
  RecordingMessages messages;
  std::unique_ptr<Catalogue> catalogue;
  DeviceModel model;
  MemoryDevice device;
  ParameterTable table;
};

// Eleven rows: the four fixed rows (name, address, type, link state) and the seven device-level
// parameters, without the per-input one. The address pads to three digits.
TEST_F(ParameterTableTest, BlockRowsValuesAndEditors) {
  ASSERT_TRUE(ShowBlockParameters(table, model, *catalogue, &device, 5, false));
  ASSERT_EQ(table.count, 11u);
  EXPECT_EQ(table.rows[0].valueText, "Датчики");
  EXPECT_EQ(table.rows[1].valueText, "005");
  EXPECT_EQ(table.rows[2].valueText, "ВОД-4");
  EXPECT_EQ(table.rows[3].valueText, "Подключен");
  EXPECT_EQ(table.rows[rowNamed("Выдержка")].valueText, "0007");
  EXPECT_EQ(table.rows[rowNamed("Режим")].valueText, "ВЫКЛ");
  EXPECT_EQ(table.rows[rowNamed("Версия")].valueText, "12345");
  EXPECT_EQ(table.rows[rowNamed("Имя")].valueText, "Q");
  EXPECT_EQ(table.rows[rowNamed("Без номера")].valueText, kAccessErrorValue);
  EXPECT_EQ(table.rows[rowNamed("Список")].valueText, "");
  EXPECT_EQ(table.editorKinds[0], EditorKind::Dialog);
  EXPECT_EQ(table.editorKinds[1], EditorKind::Dialog);
  EXPECT_EQ(table.editorKinds[rowNamed("Режим")], EditorKind::PickList);
  EXPECT_EQ(table.pickLists[rowNamed("Режим")], "ВКЛ,ВЫКЛ");
  EXPECT_EQ(table.editorKinds[rowNamed("Выдержка")], EditorKind::Plain);
  EXPECT_TRUE(isRowEditable(table, rowNamed("Выдержка")));
  EXPECT_FALSE(isRowEditable(table, rowNamed("Версия")));  // rights R
  // A row index equal to the count is outside the table.
  EXPECT_FALSE(isRowEditable(table, table.count));
  EXPECT_EQ(table.cells[rowNamed("Выдержка")], "0007");
  EXPECT_EQ(table.descriptionPane, "Символьное имя блока устройства");
  EXPECT_TRUE(table.gridEnabled);
  EXPECT_FALSE(table.saveEnabled);
}

TEST_F(ParameterTableTest, OfflineUnlinkedUnknownAndConflict) {
  // Offline, no object is read at all, and catalogue rows show no data and cannot be edited.
  model.offlineMode = true;
  ASSERT_TRUE(ShowBlockParameters(table, model, *catalogue, &device, 5, false));
  EXPECT_EQ(table.rows[rowNamed("Выдержка")].valueText, kNoDataValue);
  EXPECT_FALSE(isRowEditable(table, rowNamed("Выдержка")));
  EXPECT_EQ(device.objectReads, 0);

  model.offlineMode = false;
  model.nodeLink[4] = 3;  // module does not answer: its objects show no data
  ShowBlockParameters(table, model, *catalogue, &device, 5, false);
  EXPECT_EQ(table.rows[rowNamed("Режим")].valueText, kNoDataValue);
  // Settings go through the unit rather than the module, so they still read while the module does
  // not answer.
  EXPECT_EQ(table.rows[rowNamed("Выдержка")].valueText, "0007");
  EXPECT_EQ(table.rows[3].valueText, "Отключен");

  // Link state 2 with a type conflict shows as disconnected unless the last argument is true. With
  // it true, the rows show the reported type 0x41 and only the four fixed rows are listed.
  model.nodeLink[4] = 2;
  model.blocks[4].conflict = 1;
  model.blocks[4].reportedType = 0x41;
  ShowBlockParameters(table, model, *catalogue, &device, 5, false);
  EXPECT_EQ(table.rows[3].valueText, "Отключен");
  ShowBlockParameters(table, model, *catalogue, &device, 5, true);
  EXPECT_EQ(table.rows[3].valueText, "Подключен");
  EXPECT_EQ(table.rows[0].valueText, "Неопределеный (0x41)");
  EXPECT_EQ(table.rows[2].valueText, "Неопределенный (0x41)");
  EXPECT_EQ(table.count, 4u);

  model.blocks[4].conflict = 0;
  model.blocks[4].typeCode = 64 | 0x80;  // bit 7 kept: not in the catalogue
  ShowBlockParameters(table, model, *catalogue, &device, 5, false);
  EXPECT_EQ(table.count, 4u);
  EXPECT_EQ(table.rows[2].valueText, "Неопределенный (0xC0)");

  // No block sits at address 0 or 9, so false is returned.
  EXPECT_FALSE(ShowBlockParameters(table, model, *catalogue, &device, 0, false));
  EXPECT_FALSE(ShowBlockParameters(table, model, *catalogue, &device, 9, false));
}

TEST_F(ParameterTableTest, SignalRows) {
  FrameData threshold{};
  threshold[0] = 42;
  device.objects[{5, 8211, 2}] = threshold;
  // Signal index 1 selects <input number="2"> and takes its name from inputs[1], so the catalogue
  // number is the index plus one.
  ASSERT_TRUE(ShowSignalParameters(table, model, *catalogue, &device, 5, false, 1));
  ASSERT_EQ(table.count, 2u);
  EXPECT_EQ(table.rows[0].valueText, "ВОД-2");
  EXPECT_EQ(table.rows[0].name, "Имя сигнала");
  EXPECT_EQ(table.rows[1].valueText, "42");
  ASSERT_TRUE(ShowSignalParameters(table, model, *catalogue, &device, 5, false, 0));
  EXPECT_EQ(table.count, 1u);  // no <input number="1">
}

TEST_F(ParameterTableTest, CheckAndAcceptThenSave) {
  ShowBlockParameters(table, model, *catalogue, &device, 5, false);
  const auto delay = rowNamed("Выдержка");
  const auto mode = rowNamed("Режим");
  const auto unnumbered = rowNamed("Без номера");
  const auto inversion = rowNamed("Инверсия");

  // Unchanged cells, even the one showing the access error: nothing to do.
  EXPECT_FALSE(checkAndAccept(table, messages).has_value());
  EXPECT_FALSE(table.saveEnabled);

  // 7 over 0007 differs as text: pending, stored as typed.
  table.cells[delay] = "7";
  table.cells[mode] = "ВКЛ";
  EXPECT_FALSE(checkAndAccept(table, messages).has_value());
  EXPECT_EQ(table.rows[delay].valueText, "7");
  EXPECT_EQ(table.rows[delay].modified, 1);
  EXPECT_EQ(table.rows[mode].modified, 1);
  EXPECT_TRUE(table.saveEnabled);

  // Limits are inclusive; a refused cell stops the check at its row.
  for (const char* ok : {"1", "20000"}) {
    table.cells[delay] = ok;
    EXPECT_FALSE(checkAndAccept(table, messages).has_value()) << ok;
  }
  // Gives the unnumbered row a known value, so each refused pass can show that the row is left as
  // it was.
  table.rows[unnumbered].valueText = "00";
  for (const char* bad : {"0", "20001", "12x", " 5", "0x10"}) {
    messages.entries.clear();
    table.cells[delay] = bad;
    table.cells[unnumbered] = "5";
    // The refused row's index comes back, and its cell reverts to the last accepted text, 20000
    // from the loop above.
    EXPECT_EQ(checkAndAccept(table, messages), delay) << bad;
    EXPECT_EQ(table.cells[delay], "20000") << bad;
    EXPECT_EQ(table.rows[unnumbered].valueText, "00");  // later row not taken
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, kInvalidValueText);
    EXPECT_EQ(messages.entries[0].title, "Ошибка");
  }
  // The delay cell already holds its accepted 20000, so only the unnumbered and inversion rows
  // change here.
  table.cells[unnumbered] = "5";
  table.cells[inversion] = "ВЫКЛ";  // was ВКЛ (byte 0)
  EXPECT_FALSE(checkAndAccept(table, messages).has_value());

  TreeNodeData node{NodeKind::ConfiguredBlock, 5, 0, ""};
  messages.entries.clear();
  // The four pending rows are written in row order, and the object row takes its address from the
  // node.
  const auto outcome = saveParameters(table, &node, device, messages);
  EXPECT_EQ(outcome.written, 4);
  EXPECT_EQ(outcome.failed, 0);
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_FALSE(table.saveEnabled);
  ASSERT_EQ(device.writes.size(), 4u);
  EXPECT_TRUE(device.writes[0].setting);  // delay, setting 10, 20000 = 0x4E20
  EXPECT_EQ(device.writes[0].index, 10);
  EXPECT_EQ(device.writes[0].data[0], 0x20);
  EXPECT_EQ(device.writes[0].data[1], 0x4E);
  EXPECT_FALSE(device.writes[1].setting);  // mode object of the block at 5
  EXPECT_EQ(device.writes[1].address, 5);
  EXPECT_EQ(device.writes[1].index, 8210);
  EXPECT_EQ(device.writes[1].subindex, 1);
  EXPECT_EQ(device.writes[1].count, 1);
  EXPECT_EQ(device.writes[1].data[0], 1);
  EXPECT_EQ(device.writes[2].index, 50);  // empty setting number
  EXPECT_EQ(device.writes[2].data[0], 5);
  EXPECT_EQ(device.writes[3].index, 11);  // ONOFFINV ВЫКЛ writes 1
  EXPECT_EQ(device.writes[3].data[0], 1);
  for (const auto& row : table.rows) EXPECT_EQ(row.modified, 0);
}

TEST_F(ParameterTableTest, FailedWriteStaysMarkedAndIsReported) {
  ShowBlockParameters(table, model, *catalogue, &device, 5, false);
  const auto delay = rowNamed("Выдержка");
  const auto mode = rowNamed("Режим");
  table.cells[delay] = "100";
  table.cells[mode] = "ВКЛ";
  checkAndAccept(table, messages);
  device.failWrites = true;
  // No tree node: the module object cannot be addressed and stays pending
  // silently; the setting write fails and says so.
  const auto outcome = saveParameters(table, nullptr, device, messages);
  // failed counts only the setting row, and the single message is for it.
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_EQ(table.rows[delay].modified, 1);
  EXPECT_EQ(table.rows[mode].modified, 1);
  EXPECT_TRUE(table.saveEnabled);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, kParameterWriteErrorText);
  device.failWrites = false;
  messages.entries.clear();
  // A second save retries every row still marked. The setting now goes through and is cleared, and
  // the object row, still without a node, adds no message.
  saveParameters(table, nullptr, device, messages);
  EXPECT_EQ(table.rows[delay].modified, 0);
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ParameterTableTest, AWriteThatDoesNotReadBackStaysMarkedAndIsReported) {
  ShowBlockParameters(table, model, *catalogue, &device, 5, false);
  const auto delay = rowNamed("Выдержка");
  const auto mode = rowNamed("Режим");
  table.cells[delay] = "100";
  table.cells[mode] = "ВКЛ";
  checkAndAccept(table, messages);
  TreeNodeData node{NodeKind::ConfiguredBlock, 5, 0, ""};
  device.loseWrites = true;  // acknowledged, but both keep their old values
  messages.entries.clear();
  // Every write is acknowledged, but MemoryDevice keeps the old values. Both rows therefore count
  // as mismatched rather than written, and one message covers both.
  const auto outcome = saveParameters(table, &node, device, messages);
  EXPECT_EQ(outcome.written, 0);
  EXPECT_EQ(outcome.mismatched, 2);
  EXPECT_EQ(table.rows[delay].modified, 1);
  EXPECT_EQ(table.rows[mode].modified, 1);
  EXPECT_TRUE(table.saveEnabled);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].title, "Ошибка");
  EXPECT_EQ(messages.entries[0].text, "Данные записаны с ошибкой. Повторите запись");

  device.loseWrites = false;
  messages.entries.clear();
  // Once writes take effect, the same still-marked rows are written and saving is disabled.
  EXPECT_EQ(saveParameters(table, &node, device, messages).written, 2);
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_FALSE(table.saveEnabled);
}

TEST_F(ParameterTableTest, RenamingAnInputRebuildsTheImage) {
  model.blocks[4].inputs[2].entryKind = 2;
  model.blocks[4].inputs[2].orderPosition = 1;
  model.blocks[4].inputs[2].number = 2;
  TreeNode node;
  node.text = "[ВХОД03] старое";
  node.data = {NodeKind::InputSignal, 5, 2, ""};
  model.tree.push_back(node);
  // Row 0 is the signal name, which opens the string editor.
  ASSERT_TRUE(ShowSignalParameters(table, model, *catalogue, &device, 5, false, 2));
  ASSERT_TRUE(opensStringEditor(table, 0));
  std::vector<std::string> listing{"NODE,5"};
  // Zeroed so that the later check shows the image was rebuilt.
  model.configurationLength = 0;
  // Accepting the cell's own text changes nothing: it returns false and leaves the listing as it
  // was.
  EXPECT_FALSE(acceptStringEditor(table, 0, table.cells[0], model, 0, listing, messages));
  EXPECT_FALSE(listing.empty());
  // A new name clears the listing and replaces the text after the tree node's prefix. It also
  // updates the input description and the row, and rebuilds the configuration image, which then
  // contains the name.
  ASSERT_TRUE(acceptStringEditor(table, 0, "ABC", model, 0, listing, messages));
  EXPECT_TRUE(listing.empty());
  EXPECT_EQ(model.tree[0].text, "[ВХОД03] ABC");
  EXPECT_EQ(model.blocks[4].inputs[2].description, "ABC");
  EXPECT_EQ(table.rows[0].valueText, "ABC");
  EXPECT_EQ(table.rows[0].modified, 0);
  EXPECT_GT(model.configurationLength, 0);
  const std::string image(model.configurationImage.begin(), model.configurationImage.end());
  EXPECT_NE(image.find("ABC"), std::string::npos);

  // A lone "0" opens the editor empty; other text is kept as it is.
  EXPECT_EQ(stringEditorInitialText("0"), "");
  EXPECT_EQ(stringEditorInitialText("00"), "00");
  ShowBlockParameters(table, model, *catalogue, &device, 5, false);
  EXPECT_FALSE(opensStringEditor(table, 1));  // "CAN адрес" opens nothing
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

TEST(ParameterGrid, EditorStylesAndCellEditing) {
  ParameterTable table;
  table.count = 3;
  // Rows filled by hand; row 2 shows the no-data text.
  table.rows[0] = {"CU_INT_SET", "RW", "1", "Режим", "ONOFF", "", "", "вкл/выкл", "", "", "ВКЛ", 0};
  table.rows[1] = {"STATIC", "RW", "", "Имя", "STRING", "", "", "имя", "", "", "А", 0};
  table.rows[2] = {"CU_INT_SET", "RW", "2", "Число", "UNSIGNED8",  "",
                   "",           "",   "",  "",      "Нет данных", 0};
  table.editorKinds = {EditorKind::PickList, EditorKind::Dialog, EditorKind::Plain};
  table.pickLists[0] = "ВКЛ,ВЫКЛ";

  // The pick list splits the comma-separated text into items and is read-only.
  const auto pick = cellEditorStyle(table, true, kValueColumn, 0);
  EXPECT_EQ(pick.kind, CellEditor::PickList);
  EXPECT_EQ(pick.items, (std::vector<std::string>{"ВКЛ", "ВЫКЛ"}));
  EXPECT_TRUE(pick.readOnly);
  // A Dialog row gets an ellipsis editor. A disabled grid, another column or row -1 each fall back
  // to Plain.
  EXPECT_EQ(cellEditorStyle(table, true, kValueColumn, 1).kind, CellEditor::Ellipsis);
  EXPECT_EQ(cellEditorStyle(table, false, kValueColumn, 0).kind, CellEditor::Plain);
  EXPECT_EQ(cellEditorStyle(table, true, 0, 0).kind, CellEditor::Plain);
  EXPECT_EQ(cellEditorStyle(table, true, kValueColumn, -1).kind, CellEditor::Plain);

  // Only the value column of an existing row that has data can be edited.
  EXPECT_TRUE(cellEditable(table, kValueColumn, 0));
  EXPECT_FALSE(cellEditable(table, 0, 0));
  EXPECT_FALSE(cellEditable(table, kValueColumn, 2));  // "Нет данных"
  EXPECT_FALSE(cellEditable(table, kValueColumn, 3));  // beyond the count

  table.cells[0] = "ВЫКЛ";
  // Cancelling puts the row's valueText back into the cell.
  cancelCellEdit(table, 0);
  EXPECT_EQ(table.cells[0], "ВКЛ");
  RecordingMessages messages;
  table.cells[0] = "ВЫКЛ";
  // Clicking another row accepts row 0's pending edit, which marks it modified and enables save.
  // It also shows the clicked row's description and returns no refused row.
  EXPECT_FALSE(gridClicked(table, 1, messages).has_value());
  EXPECT_EQ(table.descriptionPane, "имя");
  EXPECT_EQ(table.rows[0].modified, 1);
  EXPECT_TRUE(table.saveEnabled);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

TEST(ParameterTableWithoutCatalogue, NoListAndTheReason) {
  // Missing, without a document element, not well-formed: no list at all,
  // not even the fixed rows; the type lookup and the list say why.
  struct Case {
    const char* content;  // null: no file
    const char* typeText;
  };
  const Case cases[] = {
      {nullptr, "Не найден файл описания аппаратуры"},
      {"", "Ошибка чтения файла описания аппаратуры"},
      {"<?xml version=\"1.0\"?><!-- nothing -->", "Ошибка чтения файла описания аппаратуры"},
      {"<devices><device code=\"64\"></devices>", "Ошибка чтения файла описания аппаратуры"},
  };
  const auto dir = std::filesystem::temp_directory_path() / "vesk-params-unreadable";
  std::filesystem::create_directories(dir);
  const auto path = dir / "zelvo_devs.xml";
  DeviceModel model;
  model.blocks[4].address = 5;
  model.blocks[4].typeCode = 64;
  model.blocks[4].inUse = 1;
  model.blocks[4].inputCount = 4;
  for (const Case& c : cases) {
    // All cases share one path, and each removes the file first so the missing-file case finds
    // none.
    std::filesystem::remove(path);
    if (c.content) std::ofstream(path) << c.content;
    RecordingMessages messages;
    // A fresh Catalogue per case loads the file as it is at that moment.
    Catalogue catalogue(path, messages);
    ParameterTable table;
    // A null device is enough here, since the table is left empty.
    EXPECT_FALSE(ShowBlockParameters(table, model, catalogue, nullptr, 5, false));
    EXPECT_EQ(table.count, 0u);
    EXPECT_FALSE(table.gridEnabled);
    EXPECT_EQ(table.descriptionPane, kNoParameterListText);
    ASSERT_EQ(messages.entries.size(), 2u);
    // The type lookup's reason comes before the unreadable-catalogue text.
    EXPECT_EQ(messages.entries[0].text, c.typeText);
    EXPECT_EQ(messages.entries[1].text, kCatalogueUnreadableText);
    messages.entries.clear();
    // The signal view reports only the unreadable catalogue, without a type reason.
    EXPECT_FALSE(ShowSignalParameters(table, model, catalogue, nullptr, 5, false, 1));
    EXPECT_EQ(table.count, 0u);
    EXPECT_EQ(table.descriptionPane, kNoParameterListText);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, kCatalogueUnreadableText);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vesk
