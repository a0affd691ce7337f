/*
 * Decodes each used fault slot with a valid time into its time, the block of its address when that
 * is configured, and its code.
 */
#include "journals/fault_journal.h"

#include <algorithm>

namespace vesk {

std::vector<FaultItem> DecodeFaultJournal(std::span<const std::uint8_t> raw,
                                          const BlockTable& blocks) {
  std::vector<FaultItem> items;
  const std::size_t slots = std::min(raw.size() / kFaultSlotSize, kFaultSlotCount);
  for (std::size_t i = 0; i < slots; ++i) {
    const auto slot = raw.subspan(i * kFaultSlotSize, kFaultSlotSize);
    if (slot[0] == 0) continue;
    const auto time = decodeJournalTime(slot.subspan<1, 8>());
    if (!time) continue;
    FaultItem item;
    item.time = *time;
    // An address in 1..127 with a configured record names its block; any other keeps the 255
    // default.
    const unsigned c = slot[9];
    if (c >= 1 && c <= 127 && blocks[c - 1].address != 0)
      item.block = static_cast<std::uint8_t>(c - 1);
    // The code is little-endian in bytes 15 and 16.
    item.code = static_cast<std::uint16_t>(slot[15] | (slot[16] << 8));
    items.push_back(item);
  }
  return items;
}

}  // namespace vesk
