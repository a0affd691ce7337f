/*
 * Checks the configuration image built from working tables or block tables, byte by byte. The
 * image holds directory words at 2 × address, a block count at 254, descriptors from 255, then
 * name records, then a two-byte CRC-16/Modbus. Design fills the address and signal tables row by
 * row. Built holds the blocks, image, length, success flag and messages that rebuildAndBuildImage
 * or buildImage write, and reads words and name records back. The cases cover an empty image,
 * offsets and records, unconfigured blocks, spans past the directory, bad cells that throw before
 * any output is written, and an oversized image. A final case loads the image into a DeviceModel
 * and builds it again.
 */
#include "config/configuration_image.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "catalogue/catalogue.h"
#include "common/crc16.h"
#include "device/device_load.h"
#include "device/device_tree.h"
#include "text/cp1251.h"

namespace vesk {
namespace {

// Working tables as the import leaves them, built row by row.
struct Design {
  // Every test starts from empty working tables, so only the rows written below exist.
  WorkingTables tables = emptyWorkingTables();

  // Writes the address-table row whose index is the block's address. A type that spans several
  // addresses gets continuation rows below it, marked by a "*" before the type and the name. Type
  // 23 at address 25, for example, fills rows 26..34.
  void block(int address, int type, const std::string& name, int number = 1, bool isVirtual = false) {
    TextTable& t = tables.addressTable;
    const auto r = static_cast<std::size_t>(address);
    t.setCell(r, 0, std::to_string(address));
    t.setCell(r, 1, std::to_string(type));
    t.setCell(r, 2, name);
    t.setCell(r, 3, "Изменяемый");
    t.setCell(r, 4, std::to_string(number));
    t.setCell(r, 5, isVirtual ? "Да" : "Нет");
    for (int k = 1; k < moduleTypeTraits(static_cast<unsigned>(type)).addressSpan; ++k) {
      t.setCell(r + k, 0, std::to_string(address + k));
      t.setCell(r + k, 1, "*" + std::to_string(type));
      t.setCell(r + k, 2, "*" + name);
    }
  }
  // The row index doubles as position and identifier: the title row is 0, so the first signal row
  // is position 1 with "ID1". The number is a string so that a test can pass one that does not
  // parse.
  static void signal(TextTable& t, int address, const std::string& name, const std::string& number,
                     const std::string& description) {
    const std::size_t r = t.rowCount();
    t.setCell(r, 0, std::to_string(r));
    t.setCell(r, 1, std::to_string(address));
    t.setCell(r, 2, name);
    t.setCell(r, 3, number);
    t.setCell(r, 4, description);
    t.setCell(r, 5, "ID" + std::to_string(r));
  }
  // The three helpers differ only in the table they append to.
  void fos(int a, const std::string& n, int s, const std::string& d) { signal(tables.fosTable, a, n, std::to_string(s), d); }
  void din(int a, const std::string& n, int s, const std::string& d) { signal(tables.dinTable, a, n, std::to_string(s), d); }
  void out(int a, const std::string& n, int s, const std::string& d) { signal(tables.outTable, a, n, std::to_string(s), d); }
};

// Output parameters of one build, held together so that a test can pre-fill them and see whether a
// failing build touched them.
struct Built {
  BlockTable blocks{};
  ConfigurationImage image{};
  std::uint16_t length = 0;
  std::uint8_t succeeded = 0;
  RecordingMessages messages;

  bool rebuild(const Design& d) {
    return rebuildAndBuildImage(d.tables, blocks, image, length, succeeded, messages);
  }
  std::uint16_t word(std::size_t at) const { return imageWord(image, at); }
  // Fails the test if no record can be read at the offset, but still returns the default record so
  // the checks after it run.
  NameRecord record(std::size_t at) const {
    NameRecord r;
    EXPECT_TRUE(readNameRecord(image, at, r));
    return r;
  }
};

// With no blocks the image is only its 255-byte head. The 0x5A fill shows that the builder clears
// every byte outside the head and checksum.
TEST(ConfigurationImage, EmptyConfigurationIsHeadAndChecksum) {
  Built b;
  b.image.fill(0x5A);
  ASSERT_TRUE(buildImage(b.blocks, b.image, b.length, b.succeeded, b.messages));
  EXPECT_EQ(b.length, 255);
  // Word 0 holds the length plus the two checksum bytes: 255 + 2 = 257.
  EXPECT_EQ(b.word(0), 257);
  EXPECT_EQ(b.image[254], 0);
  const std::uint16_t crc = crc16Modbus(std::span<const std::uint8_t>(b.image.data(), 255));
  EXPECT_EQ(b.image[255], crcHigh(crc));
  EXPECT_EQ(b.image[256], crcLow(crc));
  for (std::size_t i = 2; i < 254; ++i) ASSERT_EQ(b.image[i], 0) << i;
  for (std::size_t i = 257; i < b.image.size(); ++i) ASSERT_EQ(b.image[i], 0) << i;
  EXPECT_EQ(b.succeeded, 1);
}

// Descriptor sizes follow from the signals each type has, at 4 bytes plus 2 per signal. Type 1
// takes 4 + 2×3 = 10 bytes at 255, the virtual type 5 takes 8 at 265, and type 23 takes 16 at 273.
// All of its span slots point at that one descriptor.
TEST(ConfigurationImage, DirectoryDescriptorsAndRecords) {
  Design d;
  d.block(3, 1, "МВ-3");            // type 1: two inputs, one output; only input 2 used
  d.fos(3, "МВ-3", 2, "Ячейка 2");
  d.block(8, 5, "Реле", 4, true);   // virtual
  d.block(25, 23, "Выходы");        // spans 25..34
  d.out(25, "Выходы", 23, "Откл. Q1");  // 23 folds to output 3
  d.tables.moduleOrderTable.setCell(1, 2, "Выходы");
  d.tables.moduleOrderTable.setCell(2, 2, "МВ-3");
  d.tables.moduleOrderTable.setCell(3, 2, "Выходы");  // the last matching row wins

  Built b;
  ASSERT_TRUE(b.rebuild(d));
  EXPECT_EQ(b.image[254], 3);
  // Descriptors follow each other from 255, in address order.
  EXPECT_EQ(b.word(2 * 3), 255);
  EXPECT_EQ(b.word(2 * 8), 255 + 10);
  for (int a = 25; a <= 34; ++a) EXPECT_EQ(b.word(2 * a), 255 + 10 + 8) << a;
  EXPECT_EQ(b.word(2 * 24), 0);
  EXPECT_EQ(b.word(2 * 35), 0);

  // Type 1: name, empty input 1, input 2, empty output 1.
  const std::size_t nameArea = 255 + 10 + 8 + 16;
  EXPECT_EQ(b.image[255], 1);
  EXPECT_EQ(b.image[256], 3);
  EXPECT_EQ(b.word(257), nameArea);
  const NameRecord name = b.record(b.word(257));
  EXPECT_EQ(name.kind, 1);
  EXPECT_EQ(name.orderPosition, 2);
  EXPECT_EQ(cp1251ToUtf8(name.text), "МВ-3");
  // A 4-byte header, then the text in CP1251 at one byte per letter, so "МВ-3" adds 4.
  EXPECT_EQ(name.length, 4 + 4);
  const std::uint16_t in1 = b.word(259), in2 = b.word(261), out1 = b.word(263);
  // An unused signal still gets a bare 4-byte record with kind and order 0, so input 1 directly
  // follows the 8-byte name record.
  EXPECT_EQ(in1, nameArea + 8);
  EXPECT_EQ(b.record(in1).length, 4);
  EXPECT_EQ(b.image[in1 + 2], 0);
  EXPECT_EQ(b.image[in1 + 3], 0);
  EXPECT_EQ(in2, in1 + 4);
  const NameRecord signal = b.record(in2);
  EXPECT_EQ(signal.kind, 2);
  EXPECT_EQ(signal.orderPosition, 1);
  EXPECT_EQ(signal.text, utf8ToCp1251("Ячейка 2"));
  EXPECT_EQ(out1, in2 + signal.length);
  EXPECT_EQ(b.record(out1).length, 4);

  // Bit 7 of the type byte marks the virtual block over its type 5; byte 273 is the type byte of
  // the third descriptor.
  EXPECT_EQ(b.image[265], 0x85);  // virtual type 5
  EXPECT_EQ(b.image[266], 8);
  EXPECT_EQ(b.image[273], 23);

  // Block records after the rebuild.
  EXPECT_EQ(b.blocks[24].orderPosition, 3);
  EXPECT_EQ(b.blocks[2].orderPosition, 2);
  EXPECT_EQ(b.blocks[7].orderPosition, 4);  // not in the order table: "Номер в группе"
  EXPECT_EQ(b.blocks[24].outputs[2].number, 23);
  EXPECT_EQ(b.blocks[24].outputs[2].entryKind, 4);
  EXPECT_EQ(b.blocks[2].inputs[1].identifier, "ID1");

  // Length and checksum.
  EXPECT_EQ(b.word(0), b.length + 2);
  // The checksum covers exactly length bytes and is stored high byte first right after them.
  const std::uint16_t crc = crc16Modbus(std::span<const std::uint8_t>(b.image.data(), b.length));
  EXPECT_EQ(b.image[b.length], crcHigh(crc));
  EXPECT_EQ(b.image[b.length + 1u], crcLow(crc));
}

// Only block 6 gets a slot and counts, so its descriptor is first at 255. The name area still
// starts after room for two 6-byte type 6 descriptors.
TEST(ConfigurationImage, UnconfiguredBlocksAreLeftOut) {
  Built b;
  for (std::uint8_t a : {4, 6}) {
    BlockRecord& r = b.blocks[a - 1u];
    r.typeCode = 6;
    r.address = a;
    r.inUse = 1;
    r.name = "R";
  }
  b.blocks[3].unconfigured = 1;
  ASSERT_TRUE(buildImage(b.blocks, b.image, b.length, b.succeeded, b.messages));
  EXPECT_EQ(b.image[254], 1);
  EXPECT_EQ(b.word(2 * 4), 0);
  EXPECT_EQ(b.word(2 * 6), 255);
  // Both entries reserve their descriptor room all the same.
  EXPECT_EQ(b.word(257), 255 + 6 + 6);
}

// The span would reach 129, but slots stop at 126. The block is still counted once and its
// descriptor written.
TEST(ConfigurationImage, SpanPastTheDirectoryKeepsCountAndDescriptors) {
  Design d;
  d.block(120, 23, "Хвост");  // would span 120..129
  Built b;
  ASSERT_TRUE(b.rebuild(d));
  for (int a = 120; a <= 126; ++a) EXPECT_EQ(b.word(2 * a), 255) << a;
  EXPECT_EQ(b.image[254], 1);
  EXPECT_EQ(b.image[255], 23);
  EXPECT_EQ(b.image[256], 120);
}

// Each case spoils one cell of an otherwise valid design, e.g. output 41 or signal number "1.5".
// The image, length and flag are pre-filled so the check can show the throw comes before any of
// them is written.
TEST(ConfigurationImage, BadCellsStopTheRebuild) {
  struct Case {
    const char* what;
    void (*edit)(Design&);
  };
  const Case cases[] = {
      {"address", [](Design& d) { d.tables.addressTable.setCell(3, 0, "три"); }},
      {"address range", [](Design& d) { d.tables.addressTable.setCell(3, 0, "200"); }},
      {"type", [](Design& d) { d.tables.addressTable.setCell(3, 1, "1a"); }},
      {"type range", [](Design& d) { d.tables.addressTable.setCell(3, 1, "300"); }},
      {"number in group", [](Design& d) { d.tables.addressTable.setCell(3, 4, ""); }},
      {"input number", [](Design& d) { d.fos(3, "A", 0, "x"); }},
      {"input range", [](Design& d) { d.din(3, "A", 9, "x"); }},
      {"output range", [](Design& d) { d.out(3, "A", 41, "x"); }},
      {"signal number", [](Design& d) { Design::signal(d.tables.outTable, 3, "A", "1.5", "x"); }},
  };
  for (const Case& c : cases) {
    Design d;
    d.block(3, 1, "A");
    c.edit(d);
    Built b;
    b.image.fill(0x11);
    b.length = 99;
    EXPECT_THROW(b.rebuild(d), std::invalid_argument) << c.what;
    EXPECT_EQ(b.image[0], 0x11) << c.what;
    EXPECT_EQ(b.length, 99) << c.what;
    EXPECT_EQ(b.succeeded, 0) << c.what;
  }
  // A signal row of another block is not read at all.
  Design d;
  d.block(3, 1, "A");
  // Address 4 has no block, so the row's "x" number is never parsed and the rebuild succeeds.
  Design::signal(d.tables.fosTable, 4, "B", "x", "x");
  Built b;
  EXPECT_TRUE(b.rebuild(d));
}

// One hundred type 1 blocks with two 150-character input texts each do not fit. The builder
// returns false with one error message and keeps the old image and length.
TEST(ConfigurationImage, TooLargeIsRefusedAndThePreviousImageStays) {
  Design d;
  for (int a = 1; a <= 100; ++a) {
    const std::string name = "Блок " + std::to_string(a);
    d.block(a, 1, name);
    d.fos(a, name, 1, std::string(150, 'x'));
    d.fos(a, name, 2, std::string(150, 'y'));
  }
  Built b;
  b.image.fill(0x22);
  b.length = 1234;
  EXPECT_FALSE(b.rebuild(d));
  EXPECT_EQ(b.length, 1234);
  EXPECT_EQ(b.image[0], 0x22);
  EXPECT_EQ(b.image[b.image.size() - 1], 0x22);
  EXPECT_EQ(b.succeeded, 0);
  ASSERT_EQ(b.messages.entries.size(), 1u);
  EXPECT_EQ(b.messages.entries[0].text, kImageTooLargeText);
  EXPECT_EQ(b.messages.entries[0].title, "Ошибка");

  // Just within: shorter texts fit.
  for (std::size_t r = 1; r < d.tables.fosTable.rowCount(); ++r) d.tables.fosTable.setCell(r, 4, std::string(100, 'z'));
  // With 100-character texts the same layout fits, still well over 20000 bytes.
  EXPECT_TRUE(b.rebuild(d));
  EXPECT_GT(b.length, 20000);
}

// Builder and loader agree: a configuration with Russian names comes back
// as written, and the tree shows it.
TEST(ConfigurationImage, RoundTripThroughTheDeviceModel) {
  Design d;
  d.block(1, 76, "Ввод 1 секция", 1);
  d.fos(1, "Ввод 1 секция", 1, "ВОД отсек КА");
  d.fos(1, "Ввод 1 секция", 2, "ВОД отсек шин");
  d.din(1, "Ввод 1 секция", 5, "Ток ввода");
  d.out(1, "Ввод 1 секция", 1, "Отключить Q1");
  d.out(1, "Ввод 1 секция", 4, "Пуск УРОВ");
  d.block(4, 10, "Дискретные входы", 2);
  d.din(4, "Дискретные входы", 1, "Блокировка от АВР");
  d.block(5, 5, "Реле «ёлка»", 3, true);
  d.out(5, "Реле «ёлка»", 22, "Сигнал №2");
  d.block(6, 55, "Виртуальный");  // spans no address: not reachable by the reader
  d.block(7, 53, "Логика");       // reserves no descriptor room
  d.block(9, 23, "Выходы 6");

  Built b;
  ASSERT_TRUE(b.rebuild(d));
  RecordingMessages messages;
  // The loader needs the catalogue from the test data directory to know each type's signal counts.
  Catalogue catalogue(std::filesystem::path(VESK_TEST_DATA_DIR) / kCatalogueFileName, messages);
  auto model = std::make_unique<DeviceModel>();
  model->configurationImage = b.image;
  ASSERT_TRUE(LoadDeviceModel(*model, catalogue, messages));
  EXPECT_TRUE(messages.entries.empty());
  // The loaded length includes the two checksum bytes, so it is two more than the builder's
  // length.
  EXPECT_EQ(model->configurationLength, b.length + 2);
  EXPECT_EQ(model->blockCount, 6);

  // The record for address 1 is at index 0; its fifth input is the din signal, which points back
  // at its block.
  const BlockRecord& ввод = model->blocks[0];
  EXPECT_EQ(ввод.name, "Ввод 1 секция");
  EXPECT_EQ(ввод.typeCode, 76);
  EXPECT_EQ(ввод.entryKind, 1);
  EXPECT_EQ(ввод.inputCount, 6);
  EXPECT_EQ(ввод.outputCount, 4);
  EXPECT_EQ(ввод.inputs[1].description, "ВОД отсек шин");
  EXPECT_EQ(ввод.inputs[1].entryKind, 2);
  EXPECT_EQ(ввод.inputs[1].orderPosition, 2);
  EXPECT_EQ(ввод.inputs[4].entryKind, 3);
  EXPECT_EQ(ввод.inputs[4].owner, &ввод);
  EXPECT_EQ(ввод.inputs[4].number, 4);
  // The virtual block at address 5 keeps bit 7 in its loaded type code.
  EXPECT_EQ(model->blocks[4].typeCode, 0x85);
  EXPECT_EQ(model->blocks[4].outputs[1].description, "Сигнал №2");

  // Signals without text read "Нет данных". The span-0 block at 6 does not appear, while Логика
  // appears with no signal lines.
  EXPECT_EQ(formatDeviceTree(*model),
            "Конфигурация\n"
            "  [127] Блок управления ЦМК\n"
            "  [001] Ввод 1 секция\n"
            "    [ВХОД01] ВОД отсек КА\n"
            "    [ВХОД02] ВОД отсек шин\n"
            "    [ВХОД03] Нет данных\n"
            "    [ВХОД04] Нет данных\n"
            "    [ВХОД05] Ток ввода\n"
            "    [ВХОД06] Нет данных\n"
            "    [ВЫХОД01] Отключить Q1\n"
            "    [ВЫХОД02] Нет данных\n"
            "    [ВЫХОД03] Нет данных\n"
            "    [ВЫХОД04] Пуск УРОВ\n"
            "  [004] Дискретные входы\n"
            "    [ВХОД01] Блокировка от АВР\n"
            "    [ВХОД02] Нет данных\n"
            "  [005] Реле «ёлка»\n"
            "    [ВЫХОД01] Нет данных\n"
            "    [ВЫХОД02] Сигнал №2\n"
            "  [007] Логика\n"
            "  [009] Выходы 6\n"
            "    [ВЫХОД01] Нет данных\n"
            "    [ВЫХОД02] Нет данных\n"
            "    [ВЫХОД03] Нет данных\n"
            "    [ВЫХОД04] Нет данных\n"
            "    [ВЫХОД05] Нет данных\n"
            "    [ВЫХОД06] Нет данных\n");

  // Building again from the loaded records (the virtual block's type code
  // keeps bit 7) gives the same bytes.
  Built again;
  // The loaded records, plus the unreachable block copied from the first build, must give the same
  // bytes up to the checksum.
  again.blocks = model->blocks;
  again.blocks[5] = b.blocks[5];  // the span-0 block is not reachable through the directory
  ASSERT_TRUE(buildImage(again.blocks, again.image, again.length, again.succeeded, again.messages));
  EXPECT_EQ(again.length, b.length);
  EXPECT_TRUE(std::equal(b.image.begin(), b.image.begin() + b.length + 2, again.image.begin()));
}

}  // namespace
}  // namespace vesk
