/*
 * Turns raw event slots into single signal changes, each slot's address resolved to the nearest
 * configured block at or below it.
 */
#include "journals/event_journal.h"

#include <algorithm>

namespace vesk {

namespace {

// The block that owns address a: the nearest configured address at or
// below it. Returns 0 when there is none.
unsigned ownerAddress(const BlockTable& blocks, unsigned a) {
  // Walks down from a; a zero address in blocks[p - 1] marks address p as not configured.
  for (unsigned p = a; p >= 1; --p)
    if (blocks[p - 1].address != 0) return p;
  return 0;
}

}  // namespace

std::vector<EventItem> DecodeEventJournal(std::span<const std::uint8_t> raw,
                                          const BlockTable& blocks) {
  std::vector<EventItem> items;
  const std::size_t slots = std::min(raw.size() / kEventSlotSize, kEventSlotCount);
  items.reserve(slots * 2);
  for (std::size_t i = 0; i < slots; ++i) {
    const auto slot = raw.subspan(i * kEventSlotSize, kEventSlotSize);
    if (slot[0] == 0) continue;
    const auto time = decodeJournalTime(slot.subspan<1, 8>());
    if (!time) continue;
    const unsigned a = slot[9];
    if (a == 0 || a >= 127) continue;
    const unsigned p = ownerAddress(blocks, a);
    if (p == 0) continue;
    const BlockRecord& owner = blocks[p - 1];
    // Each address above its owner carries two more inputs and two more outputs: owner 5 and a = 7
    // give k = 2, so bits 0 and 1 mean inputs 4 and 5, and bits 2 and 3 outputs 4 and 5.
    const unsigned k = a - p;
    const std::uint8_t flags = slot[10];
    for (unsigned bit = 0; bit < 4; ++bit) {
      // The high nibble says which changes the slot holds; the matching low bit is the new state.
      if (!(flags & (0x10u << bit))) continue;
      EventItem item;
      item.time = *time;
      item.state = (flags >> bit) & 1u;
      const bool input = bit < 2;
      const unsigned number = 2 * k + (bit & 1u);
      const unsigned count = input ? owner.inputCount : owner.outputCount;
      // Beyond the owner's count the 255 defaults stay, giving an item of an unknown block.
      if (count >= number + 1) {
        item.block = static_cast<std::uint8_t>(p - 1);
        item.signal = static_cast<std::uint8_t>(number);
        item.isInput = input ? 1 : 0;
      }
      items.push_back(item);
    }
  }
  return items;
}

}  // namespace vesk
