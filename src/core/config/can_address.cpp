/*
 * Moves a block of the block table to a new start address. addressOccupancy walks the table, where
 * entry i stands for address i+1, and marks the cells each used block covers. moveBlockAddress
 * reads the typed address, finds the moving block through that map and refuses an occupied target
 * with a message. Otherwise it copies the record into the target's slot and empties the old one.
 */
#include "config/can_address.h"

#include <algorithm>
#include <string>

#include "common/message_texts.h"
#include "text/integer_text.h"

namespace vesk {
namespace {

constexpr std::uint8_t kFree = 127;
constexpr int kHighestModuleAddress = 125;

}  // namespace

std::array<std::uint8_t, 125> addressOccupancy(const BlockTable& blocks) {
  std::array<std::uint8_t, 125> map;
  map.fill(kFree);
  std::size_t entry = 0;
  while (entry < map.size()) {
    const BlockRecord& block = blocks[entry];
    if (!block.inUse) {
      ++entry;
      continue;
    }
    // A block always holds its own address, also one whose type takes no
    // address range (span 0) or is unknown here.
    const std::size_t span = std::max<std::size_t>(moduleTypeTraits(block.typeCode).addressSpan, 1);
    // Example: a used block at entry 10 with span 3 writes its address into cells 10, 11 and 12,
    // and the walk resumes at entry 13; a span running past cell 124 is cut there.
    std::size_t marked = 0;
    for (std::size_t k = 0; k < span && entry + k < map.size(); ++k, ++marked)
      map[entry + k] = block.address;
    entry += marked;
  }
  return map;
}

CanAddressResult moveBlockAddress(BlockTable& blocks, int currentAddress,
                                  std::string_view fieldText, Messages& messages) {
  // The field takes digits only; an empty field has no number in it either.
  const auto typed = parseInteger(fieldText);
  if (!typed || *typed <= 0 || *typed > kHighestModuleAddress) {
    messages.error(kBadBlockAddressText);
    return CanAddressResult::StayOpen;
  }
  const int target = static_cast<int>(*typed);
  // Checked before the map lookup so that currentAddress - 1 indexes inside the 125 cells.
  if (currentAddress < 1 || currentAddress > kHighestModuleAddress) return CanAddressResult::Cancel;

  const auto map = addressOccupancy(blocks);
  const std::uint8_t start = map[currentAddress - 1];
  if (start == kFree || start < 1 || start > kBlockCount) return CanAddressResult::Cancel;

  const std::uint8_t occupant = map[target - 1];
  if (occupant != kFree) {
    const std::string name =
        occupant >= 1 && occupant <= kBlockCount ? blocks[occupant - 1].name : std::string();
    messages.error(kAddressOverlapText + name + kAddressOverlapAtText + std::string(fieldText));
    return CanAddressResult::StayOpen;
  }

  BlockRecord& from = blocks[start - 1];
  BlockRecord& to = blocks[target - 1];
  to = from;
  to.address = static_cast<std::uint8_t>(target);
  // The copied inputs and outputs still point at the old record, so they are re-pointed to the
  // record that now holds them.
  for (auto& input : to.inputs)
    if (input.owner) input.owner = &to;
  for (auto& output : to.outputs)
    if (output.owner) output.owner = &to;
  // Clearing inUse marks the old slot as unused, so the next occupancy map counts its addresses as
  // free.
  from.typeCode = 0;
  from.address = 0;
  from.unconfigured = 0;
  from.conflict = 0;
  from.inUse = 0;
  from.unknownType = 0;
  return CanAddressResult::Ok;
}

}  // namespace vesk
