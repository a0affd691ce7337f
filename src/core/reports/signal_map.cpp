/*
 * Builds the ordered signal lists and the block list of the signal map report from the block
 * table, and answers row-by-row field queries over them. appendByPosition picks, for each order
 * position, the first matching input or output entry. buildSignalMapLists runs it for three entry
 * kinds and lists blocks by address. signalMapValue, signalMapEof and signalMapRangeCount serve
 * the report's data sets from those lists, and signalMapRows reads the same values into plain
 * rows. The value queries must get the table the lists were built from, because each SignalRef
 * indexes into its entries.
 */
#include "reports/signal_map.h"

#include <fmt/format.h>

namespace vesk {

namespace {

// The table must hold at least this many records, since every one of them is indexed.
constexpr std::size_t kReportBlockScan = 125;  // signal lists look at addresses 1..125

template <typename Entries>
void appendByPosition(const BlockTable& blocks, std::uint8_t kind, std::vector<SignalRef>& list,
                      Entries BlockRecord::*entries) {
  // First entry of each position: one pass that remembers the first hit per
  // position gives the same list as scanning the table once per position.
  std::vector<std::optional<SignalRef>> first(kSignalMapListCapacity);
  for (std::size_t b = 0; b < kReportBlockScan; ++b) {
    const auto& record = blocks[b];
    const auto& list = record.*entries;
    for (std::size_t e = 0; e < list.size(); ++e) {
      const auto& entry = list[e];
      if (entry.entryKind != kind || entry.orderPosition >= kSignalMapListCapacity) continue;
      auto& slot = first[entry.orderPosition];
      // Once a position is set, later entries with it are dropped, meaning higher blocks or later
      // entries of the same block.
      if (!slot) slot = SignalRef{record.address, static_cast<std::uint8_t>(e)};
    }
  }
  // Rows follow position order with gaps closed: positions 0, 2 and 5 become rows 0, 1 and 2.
  for (const auto& slot : first)
    if (slot) list.push_back(*slot);
}

// Blocks and Info have no signal list, so they give nullptr.
const std::vector<SignalRef>* signalList(const SignalMapLists& lists, SignalMapDataSet set) {
  switch (set) {
    case SignalMapDataSet::Fos: return &lists.fos;
    case SignalMapDataSet::Din: return &lists.din;
    case SignalMapDataSet::Out: return &lists.out;
    default: return nullptr;
  }
}

unsigned registerBase(SignalMapDataSet set) {
  switch (set) {
    case SignalMapDataSet::Fos: return kFosRegisterBase;
    case SignalMapDataSet::Din: return kDinRegisterBase;
    // Out and every other set share the output base.
    default: return kOutRegisterBase;
  }
}

const BlockRecord* blockAt(const BlockTable& blocks, unsigned address) {
  // Addresses start at 1: address 3 is blocks[2], and 0 or anything past the table gives nullptr.
  return address >= 1 && address <= blocks.size() ? &blocks[address - 1] : nullptr;
}

}  // namespace

SignalMapLists buildSignalMapLists(const BlockTable& blocks) {
  SignalMapLists lists;
  appendByPosition(blocks, static_cast<std::uint8_t>(EntryKind::FosInput), lists.fos,
                   &BlockRecord::inputs);
  appendByPosition(blocks, static_cast<std::uint8_t>(EntryKind::DinInput), lists.din,
                   &BlockRecord::inputs);
  appendByPosition(blocks, static_cast<std::uint8_t>(EntryKind::Output), lists.out,
                   &BlockRecord::outputs);
  // Blocks are listed by ascending address, one record each, the first found; addresses with no
  // record are skipped.
  for (unsigned k = 1; k <= kBlockCount; ++k) {
    for (const auto& record : blocks) {
      if (record.address != k) continue;
      lists.blocks.push_back({static_cast<std::uint8_t>(k),
                              record.name == "Control Unit" ? "Блок управления ЦМК" : record.name});
      break;
    }
  }
  return lists;
}

std::optional<std::string> signalMapValue(const SignalMapLists& lists, const BlockTable& blocks,
                                          const ProjectInfo& info, SignalMapDataSet set,
                                          std::string_view field, std::size_t row) {
  // Info ignores the row and gives empty text for an unknown field.
  if (set == SignalMapDataSet::Info) {
    if (field == "SerialNumber") return info.serialNumber;
    if (field == "Client") return info.client;
    if (field == "Object") return info.facility;
    if (field == "OrderNumber") return info.orderNumber;
    return std::string();
  }
  if (set == SignalMapDataSet::Blocks) {
    // Unlike the signal sets, Blocks gives no value at all for a row past the end or an unknown
    // field.
    if (row >= lists.blocks.size()) return std::nullopt;
    if (field == "UnitName") return lists.blocks[row].name;
    if (field == "NID") return std::to_string(lists.blocks[row].address);
    return std::nullopt;
  }
  const auto* list = signalList(lists, set);
  if (!list || row >= list->size()) return std::string();
  const SignalRef ref = (*list)[row];
  const BlockRecord* block = blockAt(blocks, ref.address);
  // Any of the three name fields works for any signal set; Out reads outputs, the others read
  // inputs.
  if (field == "FosName" || field == "DinName" || field == "OutName") {
    if (!block) return std::string();
    return set == SignalMapDataSet::Out ? block->outputs[ref.entry].description
                                        : block->inputs[ref.entry].description;
  }
  if (field == "UnitName") return block ? block->name : std::string();
  if (field == "ConnectionNum") return std::to_string(ref.entry + 1);
  // Sixteen rows per register, counted by list row and not by order position: Din row 17 gives 608
  // + 1, "0609", and bit 17 % 16, "01".
  if (field == "Register") return fmt::format("{:04d}", registerBase(set) + row / 16);
  if (field == "BiyNum") return fmt::format("{:02d}", row % 16);
  return std::string();
}

bool signalMapEof(const SignalMapLists& lists, SignalMapDataSet set, std::size_t row) {
  // Info ends after row 0; with its range of 2, the layout prints exactly one row.
  if (set == SignalMapDataSet::Info) return row > 0;
  if (set == SignalMapDataSet::Blocks) return row >= lists.blocks.size();
  const auto* list = signalList(lists, set);
  return !list || row >= list->size();
}

std::size_t signalMapRangeCount(const SignalMapLists& lists, SignalMapDataSet set) {
  if (set == SignalMapDataSet::Info) return 2;
  if (set == SignalMapDataSet::Blocks) return lists.blocks.size() + 1;
  const auto* list = signalList(lists, set);
  // The range is one past the length, so the eof test, not the range, is what ends the rows.
  return list ? list->size() + 1 : 1;
}

std::vector<SignalMapRow> signalMapRows(const SignalMapLists& lists, const BlockTable& blocks,
                                        SignalMapDataSet set) {
  // Signal sets never read project info, so an empty one suffices.
  static const ProjectInfo kNoInfo;
  std::vector<SignalMapRow> rows;
  const auto* list = signalList(lists, set);
  if (!list) return rows;
  const char* nameField = set == SignalMapDataSet::Fos   ? "FosName"
                          : set == SignalMapDataSet::Din ? "DinName"
                                                         : "OutName";
  for (std::size_t r = 0; r < list->size(); ++r) {
    auto value = [&](std::string_view f) {
      return signalMapValue(lists, blocks, kNoInfo, set, f, r).value_or("");
    };
    rows.push_back({value(nameField), value("UnitName"),
                    static_cast<unsigned>((*list)[r].entry + 1), value("Register"),
                    value("BiyNum")});
  }
  return rows;
}

}  // namespace vesk
