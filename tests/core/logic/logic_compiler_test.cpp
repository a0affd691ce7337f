/*
 * Tests the logic compiler. Config fills a BlockTable and a LogicTable in place, and its program
 * and lines helpers call CompileModuleProgram for one block entry. The tests check listings, word
 * encodings under the Compact and Extended operand maps, NOP padding before END, and the image
 * that BuildLogicImage lays out with its offsets and checksums. They also check refusals that must
 * leave the image untouched, and the lookups RangeOf, GateOrdinal and CollectElements. le32 and
 * storedChecksum read image fields back, each in its own byte order.
 */
#include "logic/logic_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "common/crc16.h"

namespace vesk {
namespace {

using Lines = std::vector<std::string>;

// A small configuration: blocks by entry index and logic entries in order.
struct Config {
  // Both tables are value-initialised, so entries a test never touches keep their defaults.
  BlockTable blocks{};
  LogicTable logic{};

  // The address is the entry index plus one, so entry 0 gets address 1. Input identifiers fill
  // slots in the order given. The reference is returned so a caller can change further fields.
  BlockRecord& block(std::size_t i, std::uint8_t type, std::string name, Lines inputs = {}) {
    BlockRecord& b = blocks[i];
    b.typeCode = type;
    b.address = static_cast<std::uint8_t>(i + 1);
    b.name = std::move(name);
    for (std::size_t s = 0; s < inputs.size(); ++s) b.inputs[s].identifier = inputs[s];
    return b;
  }
  // The entry kind is always set to 4 here. The tests read the number as the relay number: number
  // 1 becomes RT0 and number 2 becomes RP1 in the listings.
  void output(std::size_t i, std::size_t slot, std::string id, std::uint8_t number) {
    OutputEntry& o = blocks[i].outputs[slot];
    o.entryKind = 4;
    o.number = number;
    o.identifier = std::move(id);
  }
  // Appends at logic.count, so the order of calls is the table order. That order decides
  // GateOrdinal and which of two duplicate names is found first.
  void entry(std::string id, std::uint8_t range, std::string inputs = {}, bool inverted = false) {
    LogicEntry& e = logic.entries[logic.count++];
    e.blockId = std::move(id);
    e.rangeNumber = range;
    e.inputList = std::move(inputs);
    e.inverted = inverted ? 1 : 0;
  }
  // i is a block entry index, not a block address.
  ModuleProgram program(std::size_t i) const { return CompileModuleProgram(blocks, logic, i); }
  Lines lines(std::size_t i) const { return program(i).instructions; }
};

// Little-endian. The top byte is cast before the shift by 24 so the result stays unsigned.
std::uint32_t le32(const LogicImage& image, std::size_t offset) {
  return image[offset] | image[offset + 1] << 8 | image[offset + 2] << 16 |
         static_cast<std::uint32_t>(image[offset + 3]) << 24;
}

// Unlike le32, the checksums are stored with the high byte first.
std::uint16_t storedChecksum(const LogicImage& image, std::size_t offset) {
  return static_cast<std::uint16_t>(image[offset] << 8 | image[offset + 1]);  // high byte first
}

// Pads so the total count, END included, is a multiple of nine. A 6-line body gets 2 NOPs and END
// (9 lines), a 9-line body gets 8 NOPs and END (18), and an empty body gets 8 NOPs and END.
Lines withEnd(Lines body) {
  while ((body.size() + 1) % 9 != 0) body.emplace_back("NOP");
  body.emplace_back("END");
  return body;
}

// Entry 0: a changeable-pool sensor block with two inputs; entry 1: a relay
// block whose output is driven by an AND of the two inputs.
Config andGateConfig(std::uint8_t sourceType = 1) {
  Config c;
  c.block(0, sourceType, "Датчики", {"FOS_1", "FOS_2"});
  c.block(1, 6, "Реле");
  c.output(1, 0, "OUT_1", 1);
  c.entry("FOS_1", 0);
  c.entry("FOS_2", 0);
  c.entry("A1", 1, "FOS_1,FOS_2");
  c.entry("OUT_1", 0, "A1");
  return c;
}

// Each listing line is mnemonic, hex word and decimal word, after a NODE header. Nine instruction
// words make 18 bytes, and the CRC of those 18 bytes fills bytes 18 and 19, high byte first. Bytes
// 2 and 3 are the second word, AND FOS_1 (0x8000).
TEST(LogicCompiler, AndGateOfTwoSignalsCompilesToFlaggedWords) {
  const Config c = andGateConfig();
  const ModuleProgram p = c.program(1);
  const Lines expected = {"NODE,1,Реле",          "ST1,0x0800,2048",  "AND FOS_1,0x8000,32768",
                          "AND FOS_2,0x8001,32769", "SAV FUNC1,0x0ADF,2783", "RED FUNC1,0x0CDF,3295",
                          "SAV RT0,0x0B61,2913",    "NOP,0x0000,0",      "NOP,0x0000,0",
                          "END,0x0E00,3584"};
  EXPECT_EQ(p.listing, expected);
  EXPECT_EQ(p.outputList, Lines{"OUT_1"});
  ASSERT_EQ(p.bytes.size(), 20u);
  EXPECT_EQ(p.bytes[2], 0x00);
  EXPECT_EQ(p.bytes[3], 0x80);  // little-endian words
  const std::uint16_t crc = crc16Modbus(std::span(p.bytes).first(18));
  EXPECT_EQ(p.bytes[18], crcHigh(crc));
  EXPECT_EQ(p.bytes[19], crcLow(crc));

  // Type 76 sources carry no flag in compact programs.
  const ModuleProgram p76 = andGateConfig(76).program(1);
  // The same inputs from a type 76 block encode as plain indices 0 and 1, without the 0x8000 seen
  // for type 1.
  EXPECT_EQ(p76.listing[2], "AND FOS_1,0x0000,0");
  EXPECT_EQ(p76.listing[3], "AND FOS_2,0x0001,1");
}

TEST(LogicCompiler, EncodeInstructionInBothOperandMaps) {
  Config c;
  // Each line below is encoded with both maps. Unknown names such as FOS_NONE and X, and the
  // unknown mnemonic XYZ, encode as 0 rather than throwing.
  c.block(3, 76, "Д", {"DIN_A", "DIN_B"});   // changeable pool, type 76
  c.block(5, 18, "Ф", {"FOS_X"});           // fixed pool
  struct Case {
    const char* line;
    std::uint16_t compact;
    std::uint16_t extended;
  };
  const Case cases[] = {
      {"SAV U3_T", 0x0B4E, 0x1BC6}, {"SAV UB_T", 0x0000, 0x1BCE}, {"SAV UB_M", 0x0B4C, 0x1BC4},
      {"RED UB", 0x0D60, 0x1DD8},   {"SAV RP0", 0x0B60, 0x1BD8},  {"SAV RT1", 0x0B63, 0x1BDB},
      {"SAV FUNC1", 0x0ADF, 0x0ADF}, {"AND DIN_B", 0x0007, 0x8007}, {"ORL FOS_X", 0x020A, 0x020A},
      {"AND FOS_NONE", 0x0000, 0x0000}, {"AND X", 0x0000, 0x0000}, {"NOT", 0x0400, 0x0400},
      {"ST0", 0x0600, 0x0600},      {"ST1", 0x0800, 0x0800},      {"END", 0x0E00, 0x0E00},
      {"NOP", 0x0000, 0x0000},      {"XYZ FUNC1", 0x0000, 0x0000}, {"SAV RT19", 0x0B87, 0x1BFF},
      {"SAV U32", 0x0B87, 0x1BFF},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(EncodeInstruction(c.blocks, k.line, OperandMap::Compact), k.compact) << k.line;
    EXPECT_EQ(EncodeInstruction(c.blocks, k.line, OperandMap::Extended), k.extended) << k.line;
  }
  // Values that would spill into the opcode bits, and unreadable numbers.
  for (const char* line : {"SAV FUNC290", "SAV RT20", "SAV U33", "RED FUNCx", "SAV RT", "SAV U_T"})
    EXPECT_THROW(EncodeInstruction(c.blocks, line, OperandMap::Extended), LogicCapacityError) << line;
  for (const char* line : {"SAV RP80", "SAV UAB", "SAV FUNC290"})
    EXPECT_THROW(EncodeInstruction(c.blocks, line, OperandMap::Compact), LogicCapacityError) << line;

  // A type byte loaded from the device keeps the virtual bit 7: the type is
  // in the low seven bits.
  c.block(7, 0x80 | 76, "V76", {"DIN_V76"});
  c.block(8, 0x80 | 1, "V1", {"FOS_V1"});
  EXPECT_EQ(EncodeInstruction(c.blocks, "AND DIN_V76", OperandMap::Compact), 14);
  EXPECT_EQ(EncodeInstruction(c.blocks, "AND FOS_V1", OperandMap::Compact), 0x8000 + 16);
  // 0x80 | 6 is still handled as the logic-capable type 6. With no outputs it gets eight NOPs and
  // END, which is 20 bytes.
  Config v;
  v.block(0, 0x80 | 6, "Виртуальное реле");
  v.entry("X", 0);
  EXPECT_EQ(v.program(0).bytes.size(), 20u);  // logic-capable: the NOP program
}

TEST(LogicCompiler, ElementKindsAndOutputs) {
  Config c;
  c.block(0, 1, "Вход", {"FOS_1", "FOS_2"});
  c.block(1, 5, "Реле");
  c.output(1, 0, "OUT_P_1", 2);   // pulse output on relay 2
  c.output(1, 1, "OUT_2", 1);
  c.entry("FOS_1", 0);
  c.entry("FOS_2", 0);
  // Inverted with two inputs: the expected listing starts ST0, ORs each input and adds NOT before
  // SAV FUNC1.
  c.entry("O1", 1, "FOS_1, FOS_2", true);
  // D5 has one input and yields RED FOS_1, SAV U5_T, ST1, SAV U5_M, so later lines read its result
  // as U5.
  c.entry("D5", 1, "FOS_1");
  c.entry("OUT_P_1", 0, "O1");
  c.entry("OUT_2", 0, "D5");
  // Output numbers map to index minus one: OUT_P_1 (number 2) saves to RP1 and OUT_2 (number 1) to
  // RT0.
  EXPECT_EQ(c.lines(1), withEnd({"ST0", "ORL FOS_1", "ORL FOS_2", "NOT", "SAV FUNC1",
                                 "RED FOS_1", "SAV U5_T", "ST1", "SAV U5_M",
                                 "RED FUNC1", "SAV RP1", "RED U5", "SAV RT0"}));

  // A breaker-failure element with a gate and a signal; a gate reading it.
  Config u;
  u.block(0, 1, "Вход", {"FOS_1", "FOS_2"});
  u.block(1, 6, "Реле");
  u.output(1, 0, "OUT_1", 1);
  u.entry("FOS_1", 0);
  u.entry("FOS_2", 0);
  u.entry("A1", 1, "FOS_1");
  // A range 2 element with two inputs: A1 goes through FUNC1 into U2_T, and FOS_2 goes into U2_M.
  u.entry("U2", 2, "A1,FOS_2");
  u.entry("U3", 2, "FOS_1");      // wrong input count: nothing
  u.entry("A4", 3, "U2,U3,FOS_2");
  u.entry("OUT_1", 0, "A4");
  // U3 emits no lines, yet A4 still ANDs U3 as an operand.
  EXPECT_EQ(u.lines(1), withEnd({"ST1", "AND FOS_1", "SAV FUNC1", "RED FUNC1", "SAV U2_T",
                                 "RED FOS_2", "SAV U2_M", "ST1", "AND U2", "AND U3", "AND FOS_2",
                                 "SAV FUNC2", "RED FUNC2", "SAV RT0"}));
}

// A1 is saved once into FUNC1. Each of the two outputs then reads FUNC1 again before its own SAV.
TEST(LogicCompiler, GateFeedingTwoOutputsIsCompiledOnce) {
  Config c = andGateConfig();
  c.output(1, 1, "OUT_2", 2);
  c.blocks[1].typeCode = 5;
  c.entry("OUT_2", 0, "A1");
  const Lines lines = c.lines(1);
  EXPECT_EQ(lines, withEnd({"ST1", "AND FOS_1", "AND FOS_2", "SAV FUNC1", "RED FUNC1", "SAV RT0",
                            "RED FUNC1", "SAV RT1"}));
}

TEST(LogicCompiler, NopPaddingBeforeEnd) {
  // k instructions before the end: 8 gives END as the ninth word, 9 gives
  // eight NOPs and END.
  for (const int inputs : {4, 5}) {
    Config c;
    c.block(0, 1, "Вход", {"FOS_1", "FOS_2", "FOS_3", "FOS_4", "FOS_5"});
    c.block(1, 6, "Реле");
    c.output(1, 0, "OUT_1", 1);
    std::string list;
    for (int s = 1; s <= 5; ++s) c.entry("FOS_" + std::to_string(s), 0);
    for (int s = 1; s <= inputs; ++s) list += (s > 1 ? "," : "") + std::string("FOS_") + std::to_string(s);
    c.entry("A1", 1, list);
    c.entry("OUT_1", 0, "A1");
    const ModuleProgram p = c.program(1);
    // ST1, the ANDs, SAV FUNC1, RED FUNC1 and SAV RT0 give inputs + 4 words: 4 inputs give 8
    // words, 5 give 9. The asserted sizes come to 20 bytes for every nine words.
    const std::size_t k = static_cast<std::size_t>(inputs) + 4;
    ASSERT_EQ(p.instructions.size(), k == 8 ? 9u : 18u) << inputs;
    EXPECT_EQ(p.instructions[k], k == 8 ? "END" : "NOP");
    EXPECT_EQ(p.instructions.back(), "END");
    EXPECT_EQ(p.bytes.size(), k == 8 ? 20u : 40u);
  }
}

// Block type 3 has no outputs and gets no program, so the listing stays empty. The asserted fields
// are length 1262 at offset 0, a 1 at offset 4, 256 at offset 5, and 1006 (1262 − 256) at offset
// 256. Bytes 260 to 1259 are zero. Each checksum covers every byte before it.
TEST(LogicCompiler, ImageLayoutWithEmptyAndNopPrograms) {
  Config c;
  c.block(0, 3, "Без логики");  // logicCapable 0, no outputs
  c.entry("X", 0);
  auto image = std::make_unique<LogicImage>();
  RecordingMessages messages;

  LogicBuildResult r = BuildLogicImage(c.blocks, c.logic, 1, *image, messages);
  ASSERT_EQ(r.status, LogicBuildStatus::Built);
  EXPECT_EQ(r.length, 1262);
  EXPECT_TRUE(r.listing.empty());
  EXPECT_EQ(le32(*image, 0), 1262u);
  EXPECT_EQ((*image)[4], 1);
  EXPECT_EQ(le32(*image, 5), 256u);
  EXPECT_EQ(le32(*image, 256), 1006u);
  for (std::size_t d = 260; d < 1260; ++d) ASSERT_EQ((*image)[d], 0) << d;
  EXPECT_EQ(storedChecksum(*image, 21), crc16Modbus(std::span(*image).first(21)));
  EXPECT_EQ(storedChecksum(*image, 1260), crc16Modbus(std::span(*image).first(1260)));
  EXPECT_TRUE(messages.entries.empty());

  // A logic-capable block without outputs gets eight NOPs and END.
  c.block(2, 6, "Реле");
  r = BuildLogicImage(c.blocks, c.logic, 1, *image, messages);
  EXPECT_EQ(r.length, 1262 + 20);
  EXPECT_EQ(le32(*image, 260 + 16), 1260u);
  EXPECT_EQ(le32(*image, 260 + 20), 20u);
  EXPECT_EQ(r.listing.front(), "NODE,2,Реле");
  EXPECT_EQ(r.listing.size(), 10u);
  for (std::size_t w = 0; w < 8; ++w) EXPECT_EQ(r.listing[1 + w], "NOP,0x0000,0");
  EXPECT_EQ(storedChecksum(*image, 1280), crc16Modbus(std::span(*image).first(1280)));

  // Nothing is compiled without logic or without the LogicPresent flag.
  (*image)[0] = 0x5A;
  EXPECT_EQ(BuildLogicImage(c.blocks, c.logic, 0, *image, messages).status, LogicBuildStatus::Skipped);
  LogicTable none;
  EXPECT_EQ(BuildLogicImage(c.blocks, none, 1, *image, messages).status, LogicBuildStatus::Skipped);
  EXPECT_EQ((*image)[0], 0x5A);
}

// Each relay ANDs A1's 500 inputs. The end is at 1260 + 60 × 1140 = 69660. Since 69660 mod 65536 =
// 4124, the closing checksum covers only the first 4124 bytes.
TEST(LogicCompiler, ClosingChecksumCountsBytesIn16Bits) {
  // 60 programs of 1140 bytes: the image passes 64 KB and the byte count
  // of the closing checksum wraps.
  Config c;
  std::string list;
  for (int s = 1; s <= 500; ++s) {
    c.entry("S" + std::to_string(s), 0);
    list += (s > 1 ? "," : "") + std::string("S") + std::to_string(s);
  }
  c.entry("A1", 1, list);
  for (std::size_t i = 0; i < 60; ++i) {
    c.block(i, 6, "Реле " + std::to_string(i));
    c.output(i, 0, "OUT_" + std::to_string(i), 1);
    c.entry("OUT_" + std::to_string(i), 0, "A1");
  }
  auto image = std::make_unique<LogicImage>();
  SilentMessages messages;
  const LogicBuildResult r = BuildLogicImage(c.blocks, c.logic, 1, *image, messages);
  ASSERT_EQ(r.status, LogicBuildStatus::Built);
  const std::size_t end = static_cast<std::size_t>(r.length) - 2;  // T + 256
  ASSERT_EQ(end, 1260u + 60 * 1140);
  EXPECT_EQ(storedChecksum(*image, end), crc16Modbus(std::span(*image).first(end % 65536)));
}

// Entries 0, 1 and 4 each get a 20-byte program at 1260, 1280 and 1300. The editor overload writes
// the length and the listing through the links, replacing "old".
TEST(LogicCompiler, ProgramsFollowEachOtherAndListingsConcatenate) {
  Config c = andGateConfig();
  c.block(4, 25, "Выходы");  // fixed pool: extended map, shared cell numbers
  c.output(4, 0, "OUT_9", 1);
  c.entry("O2", 1, "FOS_1");
  c.entry("OUT_9", 0, "O2");
  auto image = std::make_unique<LogicImage>();
  EditorLinks links;
  links.blocks = &c.blocks;
  links.logicImage = image.get();
  std::int32_t length = 0;
  std::uint8_t present = 1;
  std::vector<std::string> listing{"old"};
  links.logicLength = &length;
  links.logicPresent = &present;
  links.logicListing = &listing;
  SilentMessages messages;
  const LogicBuildResult r = BuildLogicImage(c.logic, links, messages);
  ASSERT_EQ(r.status, LogicBuildStatus::Built);
  // Entry 0 is logic-capable without outputs: it gets the NOP program.
  EXPECT_EQ(length, 1262 + 3 * 20);
  EXPECT_EQ(listing, r.listing);
  EXPECT_EQ(r.outputList, (Lines{"OUT_1", "OUT_9"}));
  EXPECT_EQ(le32(*image, 260), 1260u);
  EXPECT_EQ(le32(*image, 260 + 8), 1280u);
  EXPECT_EQ(le32(*image, 260 + 32), 1300u);
  EXPECT_EQ(le32(*image, 260 + 36), 20u);
  // O2 is the second gate of the table in the extended map: FUNC2.
  EXPECT_NE(std::find(listing.begin(), listing.end(), "SAV FUNC2,0x0AE0,2784"), listing.end());
  EXPECT_NE(std::find(listing.begin(), listing.end(), "AND FOS_1,0x8000,32768"), listing.end());
}

TEST(LogicCompiler, UnknownInputIsReportedOnceAndSkipped) {
  Config c = andGateConfig();
  // NOSUCH is dropped from A1's inputs, and the listing matches andGateConfig's plain AND gate.
  // One message is reported for the file.
  c.logic.entries[2].inputList = "FOS_1,NOSUCH,FOS_2";
  c.block(2, 6, "Реле 2");
  c.output(2, 0, "OUT_3", 1);
  // A9 emits no lines, so OUT_3 has nothing to drive and entry 2 gets only the padding, via
  // withEnd({}).
  c.entry("A9", 30, "FOS_1");  // range above 24
  c.entry("OUT_3", 0, "A9");
  auto image = std::make_unique<LogicImage>();
  RecordingMessages messages;
  const LogicBuildResult r = BuildLogicImage(c.blocks, c.logic, 1, *image, messages);
  ASSERT_EQ(r.status, LogicBuildStatus::Built);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].title, "Ошибка");
  EXPECT_EQ(messages.entries[0].text, "Ошибка в файле");
  EXPECT_EQ(c.lines(1), withEnd({"ST1", "AND FOS_1", "AND FOS_2", "SAV FUNC1", "RED FUNC1", "SAV RT0"}));
  EXPECT_EQ(c.lines(2), withEnd({}));
}

TEST(LogicCompiler, OversizedConfigurationsAreRefusedAndKeepTheImage) {
  struct Case {
    const char* what;
    std::function<void(Config&)> make;
    const char* phrase;
  };
  const std::vector<Case> cases = {
      {"101 function cells in one compact program",
       [](Config& c) {
         std::string list;
         for (int g = 1; g <= 101; ++g) {
           c.entry("A" + std::to_string(g), 1, "FOS_1");
           list += (g > 1 ? "," : "") + std::string("A") + std::to_string(g);
         }
         c.entry("O999", 2, list);
         c.entry("OUT_1", 0, "O999");
       },
       "функциональных ячеек"},
      {"502 names in range bucket 0",
       [](Config& c) {
         std::string list;
         for (int s = 1; s <= 502; ++s) {
           c.entry("S" + std::to_string(s), 0);
           list += (s > 1 ? "," : "") + std::string("S") + std::to_string(s);
         }
         c.entry("A1", 1, list);
         c.entry("OUT_1", 0, "A1");
       },
       "диапазона 0"},
      {"programs that would pass the end of the image",
       [](Config& c) {
         std::string list;
         for (int s = 1; s <= 500; ++s) {
           c.entry("S" + std::to_string(s), 0);
           list += (s > 1 ? "," : "") + std::string("S") + std::to_string(s);
         }
         c.entry("A1", 1, list);
         for (std::size_t i = 1; i < 125; ++i) {
           c.block(i, 6, "Реле " + std::to_string(i));
           c.output(i, 0, "OUT_" + std::to_string(i), 1);
           if (i > 1) c.entry("OUT_" + std::to_string(i), 0, "A1");
         }
         c.entry("OUT_1", 0, "A1");
       },
       "131072"},
      {"an element of an unknown kind",
       [](Config& c) {
         c.entry("T1", 1, "FOS_1");
         c.entry("OUT_1", 0, "T1");
       },
       "неизвестного вида"},
  };
  // Every case starts from this base. The image is filled with 0xA5 so that any write by a refused
  // build would show. The single message must name the block («Реле) and the case's phrase.
  for (const Case& k : cases) {
    Config c;
    c.block(0, 1, "Вход", {"FOS_1"});
    c.block(1, 6, "Реле 1");
    c.output(1, 0, "OUT_1", 1);
    c.entry("FOS_1", 0);
    k.make(c);
    auto image = std::make_unique<LogicImage>();
    image->fill(0xA5);
    RecordingMessages messages;
    const LogicBuildResult r = BuildLogicImage(c.blocks, c.logic, 1, *image, messages);
    EXPECT_EQ(r.status, LogicBuildStatus::Refused) << k.what;
    ASSERT_EQ(messages.entries.size(), 1u) << k.what;
    EXPECT_EQ(messages.entries[0].title, "Ошибка");
    EXPECT_NE(messages.entries[0].text.find("«Реле"), std::string::npos) << messages.entries[0].text;
    EXPECT_NE(messages.entries[0].text.find(k.phrase), std::string::npos) << messages.entries[0].text;
    EXPECT_TRUE(std::all_of(image->begin(), image->end(), [](std::uint8_t b) { return b == 0xA5; }))
        << k.what;
  }
}

TEST(LogicCompiler, RangeOfAndGateOrdinal) {
  Config c = andGateConfig();
  // A1 now appears twice, with ranges 1 and 5.
  c.entry("A1", 5, "FOS_2");  // a duplicate name: the first entry rules
  c.entry("O7", 2, "A1");
  EXPECT_EQ(RangeOf(c.logic, "A1"), 1);
  EXPECT_EQ(RangeOf(c.logic, "FOS_1"), 0);
  EXPECT_EQ(RangeOf(c.logic, "NONE"), kNoRange);
  // The entries with a nonzero range are A1, A1 and O7, in that order. That is why O7 is third and
  // the duplicate A1 is counted.
  EXPECT_EQ(GateOrdinal(c.logic, "A1"), 1);
  EXPECT_EQ(GateOrdinal(c.logic, "O7"), 3);  // the duplicate A1 counts too
  EXPECT_EQ(GateOrdinal(c.logic, "NONE"), 0);

  RangeBuckets buckets;
  // Walks from O7 through A1 down to FOS_1 and FOS_2, filing each name under its range. All names
  // resolve, so badInput stays false.
  CollectElements(c.blocks, c.logic, "O7", buckets);
  EXPECT_EQ(buckets.names[1], Lines{"A1"});
  EXPECT_EQ(buckets.names[0], (Lines{"FOS_1", "FOS_2"}));
  EXPECT_FALSE(buckets.badInput);
}

}  // namespace
}  // namespace vesk
