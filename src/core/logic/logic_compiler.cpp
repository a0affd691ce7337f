/*
 * Compiles the logic and block tables into one program of 16-bit words per module address and lays
 * the programs into a logic image. LogicIndex builds the name maps once. collect walks each
 * output's inputs into range buckets, and ProgramCompiler emits mnemonic lines bucket by bucket
 * and then for the outputs. It pads them to 9-word groups ending in END and encodes each line
 * through encode, appending a checksum after each group. BuildLogicImage writes each program after
 * the header and a directory of offsets and lengths, then seals the header and the whole image. A
 * LogicCapacityError anywhere turns into a refused result.
 */
#include "logic/logic_compiler.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "common/crc16.h"
#include "common/message_texts.h"

namespace vesk {
namespace {

// Opcodes sit above the 9-bit operand field. A word is opcode × 512 plus the operand, so AND is
// 0x0000 plus the value and SAV is 0x0A00 plus the value.
constexpr std::uint16_t kOpAnd = 0;
constexpr std::uint16_t kOpOrl = 1;
constexpr std::uint16_t kOpSav = 5;
constexpr std::uint16_t kOpRed = 6;
// NOT, ST0, ST1 and END take no operand and are emitted as whole words.
constexpr std::uint16_t kWordNot = 0x0400;
constexpr std::uint16_t kWordSt0 = 0x0600;
constexpr std::uint16_t kWordSt1 = 0x0800;
constexpr std::uint16_t kWordEnd = 0x0E00;
// Bit 15 marks an operand that names a module input from a changeable address pool.
constexpr std::uint16_t kInputFlag = 0x8000;
constexpr std::uint8_t kTypeWithoutFlag = 76;  // its inputs never carry bit 15 in compact programs
// Every 9 words of a program are followed by a 2-byte checksum of those 18 bytes.
constexpr std::size_t kGroupWords = 9;
// The header checksum covers bytes 0..20 and is stored at bytes 21..22.
constexpr std::size_t kHeaderChecksumOffset = 21;
constexpr std::size_t kProgramAreaOffset = 256;
// Directory entries are 8 bytes per module address: the program offset, then its length, both
// little-endian.
constexpr std::size_t kDirectoryOffset = 260;
// Programs are placed at t + kProgramAreaOffset, so the first one starts at byte 1260.
constexpr std::size_t kInitialT = 1004;

const ModuleTypeTraits& traitsOf(std::uint8_t typeCode) {
  // Bit 7 of a type byte loaded from the device marks a virtual module; the
  // type itself is in the low seven bits.
  return moduleTypeTraits(typeCode & 0x7F);
}

// Modules of the changeable address pool use the compact operand numbering; all others use the
// extended one.
OperandMap mapOf(std::uint8_t typeCode) {
  return traitsOf(typeCode).addressPool == kPoolChangeable ? OperandMap::Compact
                                                           : OperandMap::Extended;
}

// Keeps loops inside the entries array even when a loaded count is negative or larger than the
// capacity.
std::int32_t effectiveCount(const LogicTable& logic) {
  return std::clamp<std::int32_t>(logic.count, 0, static_cast<std::int32_t>(kLogicTableCapacity));
}

// Each comma-separated item is trimmed of spaces and tabs and kept even when empty. For example,
// "A1, ,O2" gives A1, an empty name and O2; an empty list gives nothing.
std::vector<std::string> splitInputs(const std::string& list) {
  std::vector<std::string> out;
  if (list.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto first = item.find_first_not_of(" \t");
    const auto last = item.find_last_not_of(" \t");
    out.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// The whole text must parse in the given base. Empty text, trailing characters, a negative value
// or anything above 0xFFFF throws, with the operand in the message.
long parseNumber(std::string_view text, int base, std::string_view operand) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > 0xFFFF)
    throw LogicCapacityError(fmt::format("неверное число в операнде «{}»", operand));
  return value;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Name lookups over one logic table and block table, built once per build so
// that the compile does not walk the 1000 entries for every operand.
class LogicIndex {
 public:
  // first_ must be filled before the ordinal pass, because range() looks names up through it.
  LogicIndex(const BlockTable& blocks, const LogicTable& logic) : blocks_(blocks), logic_(logic) {
    const std::int32_t count = effectiveCount(logic);
    for (std::int32_t e = 0; e < count; ++e) first_.try_emplace(logic.entries[e].blockId, e);
    // Ordinals count the entries with a nonzero range number in table order, and a name keeps the
    // count reached at its first entry. For example, A1 (range 1), X (range 0) and O1 (range 2)
    // get ordinals 1, 1 and 2.
    int ordinal = 0;
    for (std::int32_t e = 0; e < count; ++e) {
      const std::string& id = logic.entries[e].blockId;
      if (range(id) != 0) ++ordinal;
      ordinals_.try_emplace(id, ordinal);
    }
    // Signals come from every occupied block except the last one, and the first block and slot
    // that claim an identifier keep it.
    for (std::size_t i = 0; i < kBlockCount - 1; ++i) {
      if (blocks[i].typeCode == 0) continue;
      for (std::size_t s = 0; s < kInputEntries; ++s)
        signals_.try_emplace(blocks[i].inputs[s].identifier, Signal{i, s});
    }
  }

  const LogicEntry* element(std::string_view name) const {
    const auto it = first_.find(std::string(name));
    return it == first_.end() ? nullptr : &logic_.entries[it->second];
  }
  std::uint16_t range(std::string_view name) const {
    const LogicEntry* e = element(name);
    return e ? e->rangeNumber : kNoRange;
  }
  int ordinal(std::string_view name) const {
    const auto it = ordinals_.find(std::string(name));
    // Names not in the logic table get ordinal 0.
    return it == ordinals_.end() ? 0 : it->second;
  }
  struct Signal {
    std::size_t entry;
    std::size_t slot;
  };
  const Signal* signal(std::string_view identifier) const {
    const auto it = signals_.find(std::string(identifier));
    return it == signals_.end() ? nullptr : &it->second;
  }
  const BlockTable& blocks() const { return blocks_; }

 private:
  const BlockTable& blocks_;
  const LogicTable& logic_;
  std::unordered_map<std::string, std::int32_t> first_;
  std::unordered_map<std::string, int> ordinals_;
  std::unordered_map<std::string, Signal> signals_;
};

// The mnemonic is the first three characters, and the operand follows the single separator after
// them. For example, "ORL FUNC3" encodes opcode 1 with value 225 as 0x02E1.
std::uint16_t encode(const LogicIndex& index, std::string_view line, OperandMap map) {
  const std::string_view mnemonic = line.substr(0, 3);
  const std::string_view operand = line.size() > 4 ? line.substr(4) : std::string_view();
  std::uint16_t opcode;
  if (mnemonic == "AND") opcode = kOpAnd;
  else if (mnemonic == "ORL") opcode = kOpOrl;
  else if (mnemonic == "NOT") return kWordNot;
  else if (mnemonic == "ST0") return kWordSt0;
  else if (mnemonic == "ST1") return kWordSt1;
  else if (mnemonic == "SAV") opcode = kOpSav;
  else if (mnemonic == "RED") opcode = kOpRed;
  else if (mnemonic == "END") return kWordEnd;
  else return 0x0000;  // NOP and anything unknown

  const bool compact = map == OperandMap::Compact;
  long value = 0;
  bool flag = false;
  bool registerOperand = false;
  // The FOS, DIN, FUNC and RT/RP tests come before the bare "U" test, because "FUNC" itself
  // contains a U.
  if (contains(operand, "FOS") || contains(operand, "DIN")) {
    if (const auto* s = index.signal(operand)) {
      // Example: block entry 5, slot 1 gives 11. An identifier not found among the block signals
      // leaves value 0 and no flag.
      value = static_cast<long>(2 * s->entry + s->slot);
      const std::uint8_t sourceType = index.blocks()[s->entry].typeCode;
      // Extended programs flag every changeable-pool input; compact programs flag all of them
      // except those of type 76.
      if (traitsOf(sourceType).addressPool == kPoolChangeable)
        flag = compact ? (sourceType & 0x7F) != kTypeWithoutFlag : true;
    }
  } else if (contains(operand, "FUNC")) {
    // FUNC n becomes 222 + n, so cell 289 is the highest that stays within the 0x1FF limit.
    value = 222 + parseNumber(operand.substr(std::min<std::size_t>(4, operand.size())), 10, operand);
  } else if (contains(operand, "RT") || contains(operand, "RP")) {
    const bool continuous = contains(operand, "RT");
    const long n = parseNumber(operand.substr(std::min<std::size_t>(2, operand.size())), 10, operand);
    // There are two registers per number, with RT on the odd one. For example, extended RT3 is
    // 4568 + 6 + 1 = 4575 (0x11DF), which SAV turns into the word 0x1BDF.
    value = (compact ? 352 : 4568) + 2 * n + (continuous ? 1 : 0);
    registerOperand = true;
  } else if (contains(operand, "U")) {
    const bool measure = contains(operand, "_M");
    const bool start = !measure && contains(operand, "_T");
    // The digits are hex, between the leading U and a two-character _M or _T suffix: U0A_T gives
    // 10.
    std::string_view digits = operand.substr(1);
    if (measure || start) digits = operand.size() >= 3 ? operand.substr(1, operand.size() - 3) : std::string_view();
    const long x = parseNumber(digits, 16, operand);
    if (compact && start && x == 11) return 0x0000;
    if (measure) value = (compact ? 321 : 4537) + x;
    else if (start) value = (compact ? 331 : 4547) + x;
    else value = (compact ? 341 : 4557) + x;
    registerOperand = true;
  }
  // A value must stay inside its field: bits 0..8, and in extended programs
  // the register operands may add bit 12. Anything else would change the
  // opcode of the word the device executes.
  const long limit = (!compact && registerOperand) ? 0x11FF : 0x1FF;
  if (value > limit || (!compact && registerOperand && (value & 0x0E00) != 0))
    throw LogicCapacityError(fmt::format("значение операнда «{}» не помещается в команду", operand));
  // Multiplying by 512 puts the opcode in bits 9 and up; the flag then adds bit 15.
  std::uint32_t word = opcode * 512u + static_cast<std::uint32_t>(value);
  if (flag) word += kInputFlag;
  return static_cast<std::uint16_t>(word);
}

// Walks an element's inputs depth first, putting each input name once into the bucket of its range
// number. An input is descended into only on its first insertion, which also ends the walk when
// elements feed each other. Inputs whose range is not below kRangeBuckets are only marked as bad.
void collect(const LogicIndex& index, std::string_view name, RangeBuckets& buckets) {
  const LogicEntry* element = index.element(name);
  if (!element) return;
  for (const std::string& input : splitInputs(element->inputList)) {
    const std::uint16_t v = index.range(input);
    if (v >= kRangeBuckets) {
      buckets.badInput = true;
      continue;
    }
    auto& bucket = buckets.names[v];
    if (std::find(bucket.begin(), bucket.end(), input) != bucket.end()) continue;
    // Exceeding a bucket's capacity aborts the whole build through LogicCapacityError.
    if (bucket.size() >= kRangeBucketCapacity)
      throw LogicCapacityError(
          fmt::format("больше {} элементов логики с номером диапазона {}", kRangeBucketCapacity, v));
    bucket.push_back(input);
    collect(index, input, buckets);
  }
}

// Replaces the first character with U, so D5 becomes U5.
std::string withU(const std::string& name) { return "U" + name.substr(1); }

// Compiles one module's program. cells_ holds the compact map's function cells in first-use order
// and lasts for one run.
class ProgramCompiler {
 public:
  ProgramCompiler(const LogicIndex& index, std::size_t entry)
      : index_(index), block_(index.blocks()[entry]), entry_(entry), map_(mapOf(block_.typeCode)) {}

  ModuleProgram run() {
    ModuleProgram program;
    for (const OutputEntry& out : block_.outputs)
      if (out.entryKind != 0) program.outputList.push_back(out.identifier);
    auto& lines = program.instructions;
    // A logic-capable module with no used output still gets 8 NOPs, which together with END make
    // exactly one 9-word group.
    if (program.outputList.empty()) {
      if (traitsOf(block_.typeCode).logicCapable == 0) return program;  // no program
      lines.assign(8, "NOP");
    }

    RangeBuckets buckets;
    for (const std::string& name : program.outputList) collect(index_, name, buckets);
    program.badInput = buckets.badInput;

    // Bucket 0 holds plain signals and is not compiled. Buckets are taken upward from 1 until the
    // first empty one, so each element's code follows that of all lower ranges.
    for (std::size_t v = 1; v < kRangeBuckets && !buckets.names[v].empty(); ++v)
      for (const std::string& name : buckets.names[v]) compileElement(name, lines);

    for (const std::string& name : program.outputList) compileOutput(name, lines);

    while ((lines.size() + 1) % kGroupWords != 0) lines.emplace_back("NOP");
    lines.emplace_back("END");

    // The listing gives NODE,entry,name and then mnemonic,hex,decimal for each word.
    program.listing.push_back(fmt::format("NODE,{},{}", entry_, block_.name));
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::uint16_t word = encode(index_, lines[k], map_);
      program.listing.push_back(fmt::format("{},0x{:04X},{}", lines[k], word, word));
      // Words are stored low byte first.
      program.bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
      program.bytes.push_back(static_cast<std::uint8_t>(word >> 8));
      // After each ninth word, the group's 18 bytes get their checksum appended, making 20 bytes
      // per group.
      if ((k + 1) % kGroupWords == 0) {
        const std::size_t groupStart = program.bytes.size() - 2 * kGroupWords;
        std::array<std::uint8_t, 2> sum{};
        StoreLogicChecksum(std::span(program.bytes).subspan(groupStart), 2 * kGroupWords, sum);
        program.bytes.insert(program.bytes.end(), sum.begin(), sum.end());
      }
    }
    return program;
  }

 private:
  bool bad(const std::string& input) const { return index_.range(input) >= kRangeBuckets; }

  // Extended programs use the global ordinal directly. Compact programs renumber ordinals from 1
  // in first-use order, so ordinals 7, 3, 7 become cells 1, 2, 1.
  int cell(const std::string& name) {
    const int g = index_.ordinal(name);
    if (map_ == OperandMap::Extended) return g;
    const auto it = std::find(cells_.begin(), cells_.end(), g);
    if (it != cells_.end()) return static_cast<int>(it - cells_.begin()) + 1;
    if (cells_.size() >= kFunctionCellCapacity)
      throw LogicCapacityError(
          fmt::format("больше {} функциональных ячеек в программе", kFunctionCellCapacity));
    cells_.push_back(g);
    return static_cast<int>(cells_.size());
  }

  // A range-0 input is read by its own name; an element is read from its function cell.
  std::string readLine(const std::string& input) {
    return index_.range(input) != 0 ? fmt::format("RED FUNC{}", cell(input)) : "RED " + input;
  }

  // The operand naming what an input holds once its own element has run.
  std::string operandOf(const std::string& input) {
    if (index_.range(input) == 0) return input;
    if (input.starts_with("U")) return input;
    if (input.starts_with("D")) return withU(input);
    return fmt::format("FUNC{}", cell(input));
  }

  void compileElement(const std::string& name, std::vector<std::string>& lines) {
    const LogicEntry* element = index_.element(name);
    if (!element) return;
    const std::vector<std::string> inputs = splitInputs(element->inputList);
    // A U element needs exactly two placeable inputs: the first is saved as its _T value and the
    // second as its _M value.
    if (name.starts_with("U")) {
      // A breaker-failure element with an input we could not place is left
      // out whole rather than fed a stale accumulator.
      if (inputs.size() != 2 || bad(inputs[0]) || bad(inputs[1])) return;
      lines.push_back(readLine(inputs[0]));
      lines.push_back("SAV " + name + "_T");
      lines.push_back(readLine(inputs[1]));
      lines.push_back("SAV " + name + "_M");
      return;
    }
    // A D element saves its single input as the _T value of its U-named twin and saves ST1's
    // result as the twin's _M value.
    if (name.starts_with("D")) {
      if (inputs.size() != 1 || bad(inputs[0])) return;
      const std::string u = withU(name);
      lines.push_back(readLine(inputs[0]));
      lines.push_back("SAV " + u + "_T");
      lines.push_back("ST1");
      lines.push_back("SAV " + u + "_M");
      return;
    }
    std::string operation;
    // O elements open with ST0 and OR each input; A elements open with ST1 and AND each input.
    if (name.starts_with("O")) {
      lines.emplace_back("ST0");
      operation = "ORL";
    } else if (name.starts_with("A")) {
      lines.emplace_back("ST1");
      operation = "AND";
    } else {
      throw LogicCapacityError(fmt::format("элемент логики «{}» неизвестного вида", name));
    }
    // Unplaceable inputs are skipped one at a time here, unlike U and D elements, which are
    // dropped whole.
    for (const std::string& input : inputs)
      if (!bad(input)) lines.push_back(operation + " " + operandOf(input));
    if (element->inverted) lines.emplace_back("NOT");
    // The result, inverted when the entry asks for it, is saved to the element's own function cell
    // for later reads.
    lines.push_back(fmt::format("SAV FUNC{}", cell(name)));
  }

  void compileOutput(const std::string& name, std::vector<std::string>& lines) {
    const LogicEntry* element = index_.element(name);
    if (!element) return;
    const std::vector<std::string> inputs = splitInputs(element->inputList);
    // Only the first input feeds an output. If there is none, or it cannot be placed, the output
    // is left out.
    if (inputs.empty() || bad(inputs[0])) return;
    const std::string& input = inputs[0];
    if (index_.range(input) == 0 || input.starts_with("U")) lines.push_back("RED " + input);
    else if (input.starts_with("D")) lines.push_back("RED " + withU(input));
    else lines.push_back(fmt::format("RED FUNC{}", cell(input)));
    // With no matching output entry, the register number stays 0.
    int n = 0;
    for (const OutputEntry& out : block_.outputs)
      if (out.identifier == name) {
        // Numbers 21..40 name the outputs 1..20 of a second group; the block
        // table keeps them unfolded until the editor's tables are refilled,
        // so every compile folds them alike.
        constexpr int kGroup = static_cast<int>(kOutputEntries);
        // Example: with 20 output entries, number 23 folds to output 3, which is register number
        // 2.
        n = (out.number > kGroup ? out.number - kGroup : out.number) - 1;
        break;
      }
    // Names containing OUT_P save to an RP register; all others save to RT.
    lines.push_back(fmt::format("SAV {}{}", contains(name, "OUT_P") ? "RP" : "RT", n));
  }

  const LogicIndex& index_;
  const BlockRecord& block_;
  std::size_t entry_;
  OperandMap map_;
  std::vector<int> cells_;
};

// Stores value low byte first in bytes offset..offset+3.
void putLe32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
  for (int b = 0; b < 4; ++b) image[offset + b] = static_cast<std::uint8_t>(value >> (8 * b));
}

}  // namespace

// Computes CRC-16/MODBUS over the first count bytes, or over all of data if it is shorter, and
// stores it high byte first.
void StoreLogicChecksum(std::span<const std::uint8_t> data, std::uint16_t count,
                        std::span<std::uint8_t, 2> out) {
  const std::uint16_t crc = crc16Modbus(data.first(std::min<std::size_t>(count, data.size())));
  out[0] = crcHigh(crc);
  out[1] = crcLow(crc);
}

// A linear scan with no index; as in LogicIndex, the first entry with the name wins.
std::uint16_t RangeOf(const LogicTable& logic, std::string_view name) {
  const std::int32_t count = effectiveCount(logic);
  for (std::int32_t e = 0; e < count; ++e)
    if (logic.entries[e].blockId == name) return logic.entries[e].rangeNumber;
  return kNoRange;
}

int GateOrdinal(const LogicTable& logic, std::string_view name) {
  // Ordinals depend only on the logic table, so an empty block table is enough.
  static const BlockTable kNoBlocks{};
  return LogicIndex(kNoBlocks, logic).ordinal(name);
}

void CollectElements(const BlockTable& blocks, const LogicTable& logic, std::string_view name,
                     RangeBuckets& buckets) {
  collect(LogicIndex(blocks, logic), name, buckets);
}

std::uint16_t EncodeInstruction(const BlockTable& blocks, std::string_view line, OperandMap map) {
  // Encoding looks up only block signals, so an empty logic table is enough; FUNC operands carry
  // their number in the text.
  static const LogicTable kNoLogic{};
  return encode(LogicIndex(blocks, kNoLogic), line, map);
}

ModuleProgram CompileModuleProgram(const BlockTable& blocks, const LogicTable& logic,
                                   std::size_t entry) {
  // An address past the compiled range gets an empty program.
  if (entry >= kCompiledAddresses) return {};
  return ProgramCompiler(LogicIndex(blocks, logic), entry).run();
}

LogicBuildResult BuildLogicImage(const BlockTable& blocks, const LogicTable& logic,
                                 std::uint8_t logicPresent, LogicImage& image,
                                 Messages& messages) {
  LogicBuildResult result;
  // Without logic entries, or when the unit has no logic, nothing is built and the image is left
  // untouched.
  if (logic.count <= 0 || logicPresent == 0) return result;

  const LogicIndex index(blocks, logic);
  std::vector<std::uint8_t> scratch(kLogicImageSize, 0);
  // Fixed header fields: byte 4 holds 1 and bytes 5..8 hold 256.
  scratch[4] = 1;
  putLe32(scratch, 5, 256);

  bool badInput = false;
  // t starts at 1004. Each program is placed at t + 256, and t grows by its size.
  std::size_t t = kInitialT;
  try {
    for (std::size_t i = 0; i < kCompiledAddresses; ++i) {
      const std::size_t dir = kDirectoryOffset + 8 * i;
      if (blocks[i].typeCode == 0) continue;
      ModuleProgram program;
      try {
        // A compile error is rethrown with the block's name and its 1-based address.
        program = ProgramCompiler(index, i).run();
      } catch (const LogicCapacityError& e) {
        throw LogicCapacityError(
            fmt::format(kLogicNotCompiledFormat, blocks[i].name, i + 1, e.what()));
      }
      badInput = badInput || program.badInput;
      // A program with no bytes gets no directory entry, and its entry stays zero.
      if (program.bytes.empty()) continue;
      const std::size_t offset = t + kProgramAreaOffset;
      // The program and the closing checksum must both fit in the image.
      if (offset + program.bytes.size() + 2 > kLogicImageSize)
        throw LogicCapacityError(fmt::format(
            "Логика не скомпилирована: блок «{}» (адрес {}): образ логики превысил бы {} байт",
            blocks[i].name, i + 1, kLogicImageSize));
      std::copy(program.bytes.begin(), program.bytes.end(), scratch.begin() + offset);
      putLe32(scratch, dir, static_cast<std::uint32_t>(offset));
      putLe32(scratch, dir + 4, static_cast<std::uint32_t>(program.bytes.size()));
      t += program.bytes.size();
      result.listing.insert(result.listing.end(), program.listing.begin(), program.listing.end());
      result.outputList.insert(result.outputList.end(), program.outputList.begin(),
                               program.outputList.end());
    }
  } catch (const LogicCapacityError& e) {
    // The bad-input notice still comes first, then the capacity error. The caller's image is left
    // as it was, since scratch is never copied.
    if (badInput) messages.error(kLogicFileErrorText);
    messages.error(e.what());
    LogicBuildResult refused;
    refused.status = LogicBuildStatus::Refused;
    refused.refusal = e.what();
    return refused;
  }
  if (badInput) messages.error(kLogicFileErrorText);

  // After the loop, t is the end of the last program minus 256. With one 20-byte program, t =
  // 1024: bytes 256..259 hold 1026, bytes 0..3 hold the image length 1282, and the checksum over
  // the first 1280 bytes goes to bytes 1280..1281.
  putLe32(scratch, kProgramAreaOffset, static_cast<std::uint32_t>(t + 2));
  putLe32(scratch, 0, static_cast<std::uint32_t>(t + 258));
  // The header checksum is computed after the length at bytes 0..3 is written, because it covers
  // those bytes.
  StoreLogicChecksum(scratch, kHeaderChecksumOffset,
                     std::span<std::uint8_t, 2>(scratch.data() + kHeaderChecksumOffset, 2));
  // The checksum routine takes a 16-bit byte count: past 64 KB only the
  // first (T + 256) mod 65536 bytes are covered. That is the seal the image
  // format defines, so it is kept.
  StoreLogicChecksum(scratch, static_cast<std::uint16_t>((t + kProgramAreaOffset) & 0xFFFF),
                     std::span<std::uint8_t, 2>(scratch.data() + t + kProgramAreaOffset, 2));

  // Only a completed build overwrites the caller's image.
  std::copy(scratch.begin(), scratch.end(), image.begin());
  result.status = LogicBuildStatus::Built;
  result.length = static_cast<std::int32_t>(t + 258);
  return result;
}

LogicBuildResult BuildLogicImage(const LogicTable& logic, const EditorLinks& links,
                                 Messages& messages) {
  // Without a block table or an image to fill, a default result is returned and nothing is
  // reported.
  if (!links.blocks || !links.logicImage) return {};
  // An absent presence flag counts as no logic, so nothing is built.
  const std::uint8_t present = links.logicPresent ? *links.logicPresent : 0;
  LogicBuildResult result = BuildLogicImage(*links.blocks, logic, present, *links.logicImage, messages);
  // Length and listing are written back only for a built image, so a refusal keeps the previous
  // ones.
  if (result.status == LogicBuildStatus::Built) {
    if (links.logicLength) *links.logicLength = result.length;
    if (links.logicListing) *links.logicListing = result.listing;
  }
  return result;
}

}  // namespace vesk
