/*
 * Drives design import end to end through EditorHarness. Each test builds a design text from the
 * builders, imports it, and inspects the block table, the working tables, the compiled listing or
 * the posted messages. Placement cases pin down the address each fixed and changeable module
 * takes. Signal cases check identifiers and description order. Logic cases check the logic table
 * and what the compile and a later accept report. Refusal cases check that a bad design leaves
 * every linked image and table as it was before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/design_export.h"
#include "editor_harness.h"

namespace vesk::test {
namespace {

// Addresses and names of the blocks the import put into the block table.
std::vector<std::pair<int, std::string>> placed(EditorHarness& h) {
  std::vector<std::pair<int, std::string>> out;
  // Addresses run from 1 to 127, and a slot counts as placed only when it is in use and has a
  // non-zero type code, so empty slots are skipped.
  for (int a = 1; a <= 127; ++a)
    if (h.block(a).inUse && h.block(a).typeCode) out.emplace_back(a, h.block(a).name);
  return out;
}

// Gives count devices of one type named prefix1, prefix2 and so on, with consecutive numbers from
// firstNumber; devices(3, 6, "R") gives R1, R2, R3 numbered 1 to 3.
std::string devices(int count, int type, const std::string& prefix, int firstNumber = 1) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += deviceXml(type, prefix + std::to_string(i + 1), firstNumber + i);
  return out;
}

std::vector<int> addresses(const std::vector<std::pair<int, std::string>>& blocks) {
  std::vector<int> out;
  for (const auto& b : blocks) out.push_back(b.first);
  return out;
}

struct PlacementCase {
  const char* what;
  std::string body;
  std::vector<int> expected;
};

TEST(DesignImport, PlacesFixedAndChangeableModules) {
  // Type 18 modules take two addresses each, so eleven fill 1 to 21 and the twelfth opens the
  // second bank at 41. Type 64 modules step by four from 41 to 61, after which the next type 18
  // lands at 85, whereas after twelve type 18 modules ending at 63 it lands at 65. With a type 23
  // present a changeable module goes to 41, and with no fixed module at all changeable ones take
  // 1, 2, 3.
  const std::vector<PlacementCase> cases = {
      {"eleven of type 18 fill the first bank up to 21",
       devices(11, 18, "F"), {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}},
      {"the twelfth goes to the second bank at 41",
       devices(12, 18, "F"), {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 41}},
      {"the second bank jumps from 64 to 84",
       devices(11, 18, "F") + devices(6, 64, "S") + deviceXml(18, "N", 1),
       {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 41, 45, 49, 53, 57, 61, 85}},
      {"no jump when position 60 was already taken",
       devices(11, 18, "F") + devices(12, 18, "S") + deviceXml(18, "N", 1),
       {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 63, 65}},
      {"three of type 23: 25 and 65, the third not placed but counted",
       devices(3, 23, "O") + deviceXml(5, "R", 1), {25, 41, 65}},
      {"types 22 and 52 take 37, then 81, then 37 again",
       deviceXml(22, "C1", 1) + deviceXml(52, "C2", 2) + deviceXml(22, "C3", 3), {37, 81}},
      {"changeable modules follow the second bank",
       devices(12, 18, "F") + devices(2, 5, "R"),
       {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 41, 43, 44}},
      {"without fixed modules changeable ones start at 1", devices(3, 6, "R"), {1, 2, 3}},
      {"unknown types and devices without type are ignored",
       deviceXml(14, "X", 1) + deviceXml(200, "Y", 1) + "<device name=\"Z\"/>" +
           deviceXml(-3, "W", 1) + deviceXml(6, "R", 1),
       {1}},
  };
  // A fresh harness per case keeps placements from leaking from one case into the next.
  for (const auto& c : cases) {
    EditorHarness h;
    ASSERT_TRUE(h.import(designXml(c.body))) << c.what;
    EXPECT_EQ(addresses(placed(h)), c.expected) << c.what;
  }
}

// The second type 22 takes 37 back from C1 while type 52 stays at 81, so a later device of the
// same type replaces the earlier one at its address.
TEST(DesignImport, ReplacedTypeTwentyTwoKeepsTheLaterDevice) {
  EditorHarness h;
  ASSERT_TRUE(h.import(designXml(deviceXml(22, "C1", 1) + deviceXml(52, "C2", 2) +
                                 deviceXml(22, "C3", 3))));
  EXPECT_EQ(h.block(37).name, "C3");
  EXPECT_EQ(h.block(81).name, "C2");
}

TEST(DesignImport, SortsChangeableModulesByGroupAndNumberWithTheirContinuationRows) {
  // sortGroup: type 26 → 0 (two addresses), type 1 → 1, type 5 → 2.
  const std::string changeable = deviceXml(5, "R2", 2) + deviceXml(26, "L", 7) +
                                 deviceXml(1, "F", 1) + deviceXml(5, "R1", 1) +
                                 deviceXml(5, "R1b", 1);
  struct Case {
    std::string body;
    std::vector<std::pair<int, std::string>> expected;
  };
  // Within group 2 the type 5 modules sort by number, and R1 and R1b, both numbered 1, keep their
  // document order. L takes addresses 1 and 2, so F follows at 3. With a type 18 at 1, the same
  // sequence starts at 41 instead.
  const std::vector<Case> cases = {
      {changeable, {{1, "L"}, {3, "F"}, {4, "R1"}, {5, "R1b"}, {6, "R2"}}},
      {deviceXml(18, "V", 1) + changeable,
       {{1, "V"}, {41, "L"}, {43, "F"}, {44, "R1"}, {45, "R1b"}, {46, "R2"}}},
  };
  for (const auto& c : cases) {
    EditorHarness h;
    ASSERT_TRUE(h.import(designXml(c.body)));
    EXPECT_EQ(placed(h), c.expected);
    // The module order is the address order.
    const auto& mo = h.tables().moduleOrderTable;
    // Row i + 1 of the module order table, its position column and the block's orderPosition must
    // all agree with the i-th placed block.
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(mo.cell(i + 1, 0), std::to_string(i + 1));
      EXPECT_EQ(mo.cell(i + 1, 2), c.expected[i].second);
      EXPECT_EQ(h.block(c.expected[i].first).orderPosition, i + 1);
    }
  }
}

// Identifiers join the signal type and the ID attribute, so FOS with ID 8 gives FOS8. Each signal
// table lists them in description order, not document order, and the XYZ signal numbered 3 leaves
// the third input entry unfilled.
TEST(DesignImport, FillsSignalsWithIdentifiersAndOrdersThemByDescription) {
  const std::string body =
      deviceXml(18, "ВОД", 1,
                signalXml("FOS", 2, "Датч. 12.Яч. №3", "7") + signalXml("FOS", 1, "Датч. 4.Яч. №1", "8") +
                    signalXml("XYZ", 3, "чужой", "9")) +
      deviceXml(5, "Реле", 1,
                signalXml("OUT_T", 1, "Запрет АПВ - 2. СВ", "1") +
                    signalXml("OUT_P", 2, "Отключение - 3. Ввод", "2")) +
      deviceXml(76, "Комби", 1,
                signalXml("OUT_T", 23, "Отключение - 1. Ввод", "3") +
                    signalXml("DIN", 5, "ЗМН - 1. Сш", "4") + signalXml("DIN", 6, "МТЗ - 2. Ввод", "5"));
  EditorHarness h;
  ASSERT_TRUE(h.import(designXml(body)));
  const auto& out = h.tables().outTable;
  EXPECT_EQ(EditorHarness::column(out, 5), (std::vector<std::string>{"OUT_T3", "OUT_P2", "OUT_T1"}));
  EXPECT_EQ(EditorHarness::column(h.tables().dinTable, 5), (std::vector<std::string>{"DIN5", "DIN4"}));
  EXPECT_EQ(EditorHarness::column(h.tables().fosTable, 5), (std::vector<std::string>{"FOS8", "FOS7"}));

  // An output numbered 23 lands in entry 3; the second round rebuilds from
  // the refilled table, which shows the entry's own number.
  const BlockRecord& combined = h.block(42);
  // The type 18 at 1 starts changeable modules at 41, so the relay takes 41 and the combined
  // module takes 42.
  ASSERT_EQ(combined.name, "Комби");
  EXPECT_EQ(combined.outputs[2].number, 3);
  EXPECT_EQ(combined.outputs[2].identifier, "OUT_T3");
  EXPECT_EQ(combined.outputs[2].orderPosition, 1);
  EXPECT_EQ(h.block(1).inputs[0].identifier, "FOS8");
  EXPECT_EQ(h.block(1).inputs[0].orderPosition, 1);
  EXPECT_EQ(h.block(1).inputs[2].entryKind, 0);
}

TEST(DesignImport, FixedOnlyDesignKeepsUnfoldedOutputNumbers) {
  EditorHarness h;
  ASSERT_TRUE(h.import(designXml(deviceXml(25, "Выходы", 1, signalXml("OUT_P", 23, "Пуск", "4")))));
  // With fixed modules only, entry index 2 keeps the unfolded number 23 while the out table shows
  // 3.
  EXPECT_EQ(h.block(25).outputs[2].number, 23);
  EXPECT_EQ(h.block(25).outputs[2].entryKind, 4);
  EXPECT_EQ(h.tables().outTable.cell(1, 3), "3");
}

// Lines of a compiled listing that save into a relay.
std::vector<std::string> relayLines(const std::vector<std::string>& listing) {
  std::vector<std::string> out;
  // Keeps only relay-saving lines and cuts each at its first comma; a line without a comma is kept
  // whole, since find then returns npos.
  for (const std::string& line : listing)
    if (line.starts_with("SAV RT") || line.starts_with("SAV RP"))
      out.push_back(line.substr(0, line.find(',')));
  return out;
}

TEST(DesignImport, SecondGroupOutputsCompileToTheirFoldedRelaysInEveryCompile) {
  // O1 is fed by both sensors and drives OUT_T1 and OUT_T3, while OUT_P2 reads FOS2 directly;
  // ranges 0, 1 and 2 hold inputs, the gate and the outputs.
  const std::string logic =
      "<Logic><Range List=\"FOS1, FOS2\" Number=\"0\"/><Range List=\"O1\" Number=\"1\"/>"
      "<Range List=\"OUT_T1, OUT_P2, OUT_T3\" Number=\"2\"/>"
      "<Logicblock ID=\"O1\" InputList=\"FOS1,FOS2\" Inversion=\"0\"/>"
      "<Logicblock ID=\"OUT_T1\" InputList=\"O1\" Inversion=\"0\"/>"
      "<Logicblock ID=\"OUT_P2\" InputList=\"FOS2\" Inversion=\"0\"/>"
      "<Logicblock ID=\"OUT_T3\" InputList=\"O1\" Inversion=\"0\"/></Logic>";
  const std::string sensors = deviceXml(
      18, "ВОД", 1, signalXml("FOS", 1, "Датч. 1", "1") + signalXml("FOS", 2, "Датч. 2", "2"));
  // Type 25 compiles with the extended operand map, where relay 25 would
  // not fit the instruction; type 5 with the compact one, where it would
  // name a relay the module does not have. Only the second design has
  // changeable addresses, so only there does the import compile twice.
  const std::string fixedOnly =
      deviceXml(
          25, "Выходы", 1,
          signalXml("OUT_T", 25, "Отключение - 1", "1") + signalXml("OUT_P", 23, "Пуск", "2")) +
      deviceXml(25, "Выходы 2", 2, signalXml("OUT_T", 40, "Отключение - 3", "3"));
  const std::string withChangeable =
      deviceXml(
          25, "Выходы", 1,
          signalXml("OUT_T", 25, "Отключение - 1", "1") + signalXml("OUT_P", 23, "Пуск", "2")) +
      deviceXml(5, "Реле", 1, signalXml("OUT_T", 40, "Отключение - 3", "3"));
  // Both designs must give the same relays: outputs numbered 23, 25 and 40 compile to RP2, RT4 and
  // RT19.
  for (const std::string& devices : {fixedOnly, withChangeable}) {
    EditorHarness h;
    ASSERT_TRUE(h.import(designXml(sensors + devices + logic)));
    // The streamed text only matters on failure; the import itself must post nothing.
    EXPECT_TRUE(h.messages.entries.empty()) << h.messages.entries.front().text;
    EXPECT_EQ(h.editor->logicRefusal, "");
    const std::vector<std::string> expected{"SAV RP2", "SAV RT4", "SAV RT19"};  // output-entry order
    EXPECT_EQ(relayLines(h.listing), expected);
    const std::vector<std::string> imported = h.listing;
    // Accept compiles again, and its listing must match the import's line for line, so every
    // compile folds output numbers the same way.
    ASSERT_TRUE(accept(*h.editor, h.messages));
    EXPECT_TRUE(h.messages.entries.empty());
    EXPECT_EQ(h.listing, imported);
  }
}

TEST(DesignImport, WhatTheLogicCompileFindsIsToldByOkAloneOnce) {
  // A chain of 120 gates feeding one output of a compact program needs
  // more function cells than the program holds.
  std::string chain = "<Logic><Range List=\"FOS1\" Number=\"0\"/>";
  std::string blocks;
  // Range numbers grow as 1 + g / 6, so gates 1 to 5 sit in range 1 and gate 120 in range 21, with
  // the output in range 22. Each gate reads FOS1 and the gate before it.
  for (int g = 1; g <= 120; ++g) {
    chain +=
        "<Range List=\"A" + std::to_string(g) + "\" Number=\"" + std::to_string(1 + g / 6) + "\"/>";
    blocks += "<Logicblock ID=\"A" + std::to_string(g) + "\" InputList=\"FOS1" +
              (g > 1 ? ",A" + std::to_string(g - 1) : std::string()) + "\" Inversion=\"0\"/>";
  }
  chain += "<Range List=\"OUT_T1\" Number=\"22\"/>" + blocks +
           "<Logicblock ID=\"OUT_T1\" InputList=\"A120\" Inversion=\"0\"/></Logic>";
  // An input of range 25 lies outside the compiled ranges: it is left out
  // and the compile still builds.
  const std::string outOfRange =
      "<Logic><Range List=\"FOS1\" Number=\"0\"/><Range List=\"X9\" Number=\"25\"/>"
      "<Range List=\"OUT_T1\" Number=\"22\"/>"
      "<Logicblock ID=\"OUT_T1\" InputList=\"FOS1,X9\" Inversion=\"0\"/></Logic>";
  const std::string sensor = deviceXml(18, "ВОД", 1, signalXml("FOS", 1, "Датч. 1", "1"));
  const std::string relay = deviceXml(5, "Реле", 1, signalXml("OUT_T", 1, "Откл", "1"));
  // Only a changeable module (the relay) makes the import compile twice.
  const std::string fixedOutputs = deviceXml(25, "Выходы", 1, signalXml("OUT_T", 1, "Откл", "1"));
  struct Case {
    const char* what;
    std::string design;
    bool refused;
    std::string told;  // the start of the one message OK shows
  };
  const Case cases[] = {
      {"refused", designXml(sensor + relay + chain), true, "Логика не скомпилирована: блок «Реле»"},
      {"input out of range, one import compile", designXml(sensor + fixedOutputs + outOfRange),
       false, "Ошибка в файле"},
      {"input out of range, two import compiles", designXml(sensor + relay + outOfRange), false,
       "Ошибка в файле"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorHarness h;
    ASSERT_TRUE(h.import(c.design));
    EXPECT_TRUE(h.messages.entries.empty()) << h.messages.entries.front().text;
    // The import posts nothing itself; a refusal is only kept in logicRefusal for accept to show.
    EXPECT_EQ(h.editor->logicRefusal.empty(), !c.refused) << h.editor->logicRefusal;
    ASSERT_TRUE(accept(*h.editor, h.messages));
    // Accept shows exactly one message in every case, and for a refusal it is the kept text word
    // for word.
    ASSERT_EQ(h.messages.entries.size(), 1u);
    EXPECT_TRUE(h.messages.entries[0].text.starts_with(c.told)) << h.messages.entries[0].text;
    if (c.refused) {
      EXPECT_EQ(h.messages.entries[0].text, h.editor->logicRefusal);
    }
  }
}

TEST(DesignImport, ReadsTheLogicTable) {
  const std::string logic =
      "<Logic>"
      "<Range List=\" FOS1 , DIN2\" Number=\"0\"/>"
      "<Range List=\"A1, A2\" Number=\"3\"/>"
      "<Range List=\"A9\" Number=\"4\"/>"
      "<Logicblock ID=\"A1\" InputList=\"FOS1,DIN2\" Inversion=\"0\"/>"
      "<Logicblock ID=\"A2\" InputList=\"A1\" Inversion=\"1\"/>"
      "</Logic>";
  EditorHarness h;
  ASSERT_TRUE(h.import(designXml(deviceXml(6, "R", 1) + logic)));
  // The design carries a Logic element, and the import marks logic as present.
  EXPECT_EQ(h.logicPresent, 1);
  const LogicTable& t = h.editor->logic;
  ASSERT_EQ(t.count, 4);  // A9 has no Logicblock: no entry
  // Range 0 items get entries with an empty input list even without a Logicblock and come first,
  // and the spaces around FOS1 are trimmed.
  EXPECT_EQ(t.entries[0].blockId, "FOS1");
  EXPECT_EQ(t.entries[0].rangeNumber, 0);
  EXPECT_EQ(t.entries[0].inputList, "");
  EXPECT_EQ(t.entries[1].blockId, "DIN2");
  EXPECT_EQ(t.entries[2].blockId, "A1");
  EXPECT_EQ(t.entries[2].rangeNumber, 3);
  EXPECT_EQ(t.entries[2].inputList, "FOS1,DIN2");
  EXPECT_EQ(t.entries[2].inverted, 0);
  EXPECT_EQ(t.entries[3].blockId, "A2");
  EXPECT_EQ(t.entries[3].rangeNumber, 3);
  EXPECT_EQ(t.entries[3].inverted, 1);
  // The caller's table changes only on OK.
  EXPECT_EQ(h.logicTable->count, 0);
}

TEST(DesignImport, RangeItemsFollowCommaTextRules) {
  // Spaces are dropped both around and inside an item, and quotes group a comma into one item.
  // Empty items are kept, the trailing one too, and a lone quoted item without a comma keeps its
  // quotes.
  EXPECT_EQ(rangeItems(" A1 ,  A2 "), (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(rangeItems("A 1"), (std::vector<std::string>{"A1"}));
  EXPECT_EQ(rangeItems("\"A,1\",B"), (std::vector<std::string>{"A,1", "B"}));
  EXPECT_EQ(rangeItems("A,,B,"), (std::vector<std::string>{"A", "", "B", ""}));
  EXPECT_EQ(rangeItems("\"Q\""), (std::vector<std::string>{"\"Q\""}));
}

TEST(DesignImport, ProjectTextsAndLabels) {
  EditorHarness h;
  const std::string longClient(30, 'K');
  ASSERT_TRUE(h.import(designXml(
      "", "facility=\"ПС Северная\" serial=\"17\" ordernum=\"\" client=\"Заказчик " + longClient + "\"")));
  // The label is cut to 40 characters: 8 for the prefix, 9 for the first word and its space, and
  // 23 of the 30 K. projectInfo keeps the full text.
  EXPECT_EQ(h.editor->labels[kClientLabel], "Клиент: Заказчик " + std::string(23, 'K'));
  EXPECT_EQ(h.editor->projectInfo.client, "Клиент: Заказчик " + longClient);
  EXPECT_EQ(h.editor->labels[kFacilityLabel], "Объект: ПС Северная");
  EXPECT_EQ(h.editor->projectInfo.serialNumber, "Зав.№: 17");
  // An empty ordernum still gets its prefix.
  EXPECT_EQ(h.editor->projectInfo.orderNumber, "№ заказа: ");

  // Without a client attribute the label shows a no-data text and projectInfo.client stays empty.
  EditorHarness bare;
  ASSERT_TRUE(bare.import(designXml("")));
  EXPECT_EQ(bare.editor->labels[kClientLabel], "Клиент:Нет данных");
  EXPECT_EQ(bare.editor->projectInfo.client, "");
  // No devices: an image without blocks, tables with one empty row.
  EXPECT_EQ(bare.configurationLength, 255);
  EXPECT_EQ(bare.tables().addressTable.rowCount(), 2u);
  EXPECT_EQ(bare.tables().outTable.rowCount(), 2u);
}

TEST(DesignImport, WindowsCodePageFilesAreRead) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><Project client=\"\xC8\xE2\xE0\xED\"/>";
  EditorHarness h;
  // The declared windows-1251 encoding is honoured, so the single-byte client name must arrive as
  // the UTF-8 text expected below.
  ASSERT_TRUE(h.import(xml));
  EXPECT_EQ(h.editor->projectInfo.client, "Клиент: Иван");
}

// expected is matched with find, so it may be any part of the message.
struct BadInput {
  const char* what;
  std::string xml;
  std::string expected;  // the message, or a part of it
};

TEST(DesignImport, BadInputIsRefusedWithAMessageAndChangesNothing) {
  // 255 empty children push the following device to child index 255, which the import refuses.
  std::string manyChildren;
  for (int i = 0; i < 255; ++i) manyChildren += "<Note/>";
  // 1001 comma-separated items in one range, one more than the logic table holds.
  std::string manyItems;
  for (int i = 0; i < 1001; ++i) manyItems += (i ? "," : "") + std::string("S") + std::to_string(i);
  // One type 18 opens changeable modules at 41, so the 88th type 6 would need 128, and 64 type 26
  // from 1 put L64 at 127 with its second address at 128. Two type 22 take 37 and 81, so the 41st
  // changeable module from 41 hits 81. The type 23 pair sits at 25 and 65, and the 13th S reaches
  // 65 as child 26 of Project (2 + 11 + 13).
  const std::vector<BadInput> cases = {
      {"not well-formed", "<Project><device type=\"5\"></Project>", "Ошибка чтения файла"},
      {"no Project", "<?xml version=\"1.0\"?><Projekt/>", "Ошибка чтения файла"},
      {"type not an integer", designXml(deviceXml(5, "R", 1) + "<device type=\"5x\" name=\"Плохой\"/>"),
       "Плохой"},
      {"Number not an integer", designXml("<Logic><Range List=\"A1\" Number=\"три\"/></Logic>"),
       "Range"},
      {"child index 255", designXml(manyChildren + deviceXml(5, "Поздний", 1)), "Поздний"},
      {"more than 1000 logic entries",
       designXml("<Logic><Range List=\"" + manyItems + "\" Number=\"0\"/></Logic>"), "1000"},
      {"changeable row beyond 127", designXml(deviceXml(18, "F", 1) + devices(88, 6, "R")), "R88"},
      {"continuation row beyond 127", designXml(devices(64, 26, "L")), "L64"},
      {"changeable modules running into a fixed one",
       designXml(deviceXml(22, "Ток 1", 1) + deviceXml(22, "Ток 2", 2) + devices(41, 6, "R")),
       "адрес 81 уже занят"},
      {"a fixed module over another one's addresses",
       designXml(devices(11, 18, "F") + devices(11, 18, "S") + deviceXml(64, "Q", 1) +
                 deviceXml(23, "O1", 1) + deviceXml(23, "O2", 2)),
       "адрес 65 уже занят"},
      {"a bank module on the position of a type 23",
       designXml(devices(2, 23, "O") + devices(11, 18, "F") + devices(13, 18, "S")),
       "device \"S13\" (№ 26 в Project): адрес 65 уже занят модулем device \"O2\""},
      {"input number 0", designXml(deviceXml(18, "F", 1, signalXml("FOS", 0, "d", "1"))), "FOS"},
      {"input number 9", designXml(deviceXml(76, "K", 1, signalXml("DIN", 9, "d", "1"))), "DIN"},
      {"output number 41", designXml(deviceXml(25, "O", 1, signalXml("OUT_T", 41, "d", "1"))), "OUT_T"},
      {"number in group not an integer",
       "<Project><device type=\"5\" name=\"Безномерный\"/></Project>", "Безномерный"},
  };
  for (const auto& c : cases) {
    EditorHarness h;
    // Each case starts from a block, an image byte and a length holding known values, so the
    // checks afterwards show the failed import touched none of them.
    h.block(5).name = "прежний";
    h.block(5).typeCode = 6;
    h.block(5).inUse = 1;
    (*h.configurationImage)[100] = 0x5A;
    h.configurationLength = 77;
    const auto tablesBefore = h.tables().addressTable.rows;
    // A refused import returns false, clears importSucceeded and posts a single error message.
    EXPECT_FALSE(h.import(c.xml)) << c.what;
    EXPECT_EQ(h.editor->importSucceeded, 0) << c.what;
    ASSERT_EQ(h.messages.entries.size(), 1u) << c.what;
    EXPECT_EQ(h.messages.entries[0].title, "Ошибка");
    EXPECT_NE(h.messages.entries[0].text.find(c.expected), std::string::npos)
        << c.what << ": " << h.messages.entries[0].text;
    EXPECT_EQ(h.block(5).name, "прежний") << c.what;
    EXPECT_EQ(h.block(5).typeCode, 6) << c.what;
    EXPECT_EQ((*h.configurationImage)[100], 0x5A) << c.what;
    EXPECT_EQ(h.configurationLength, 77) << c.what;
    EXPECT_EQ(h.logicPresent, 0) << c.what;
    EXPECT_EQ(h.tables().addressTable.rows, tablesBefore) << c.what;
  }
}

// How the refilled order tables show a "|" is the refill's business; the
// import itself keeps such texts whole in the block table.
TEST(DesignImport, NamesWithBarStayWhole) {
  // The bar stays inside the block name, the address table cell and the signal description, and
  // the identifier is built as usual.
  EditorHarness h;
  ASSERT_TRUE(h.import(designXml(deviceXml(18, "Ввод|1", 1, signalXml("FOS", 1, "a|b", "1")))));
  EXPECT_EQ(h.tables().addressTable.cell(1, 2), "Ввод|1");
  EXPECT_EQ(h.block(1).name, "Ввод|1");
  EXPECT_EQ(h.block(1).inputs[0].description, "a|b");
  EXPECT_EQ(h.block(1).inputs[0].identifier, "FOS1");
}

}  // namespace
}  // namespace vesk::test
