/*
 * Lets journal tests write raw journal slots and block table entries directly. putEvent and
 * putFault each mark one slot with a leading byte of 1, an eight-byte time stamp from putStamp and
 * the block address at fixed offsets. addBlock fills one BlockTable entry with predictable names.
 */
#pragma once
// Small builders for raw journal slots and block tables.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "config/configuration_model.h"
#include "journals/event_journal.h"
#include "journals/fault_journal.h"

namespace vesk::test {

struct Stamp {
  // The defaults give a fixed time. The year is held as two digits, so 24 passes a date range
  // given as 2024 in the view tests.
  unsigned year = 24, month = 3, day = 7, hour = 14, minute = 5, second = 9, ms = 123;
};

inline void putStamp(std::span<std::uint8_t> at, const Stamp& s) {
  // Milliseconds take two bytes, low byte first: 999 becomes 0xE7 then 0x03. Every other field is
  // a single byte, so values above 255 are cut.
  at[0] = static_cast<std::uint8_t>(s.ms & 0xFF);
  at[1] = static_cast<std::uint8_t>(s.ms >> 8);
  at[2] = static_cast<std::uint8_t>(s.second);
  at[3] = static_cast<std::uint8_t>(s.minute);
  at[4] = static_cast<std::uint8_t>(s.hour);
  at[5] = static_cast<std::uint8_t>(s.day);
  at[6] = static_cast<std::uint8_t>(s.month);
  at[7] = static_cast<std::uint8_t>(s.year);
}

inline void putEvent(EventJournalBuffer& raw, std::size_t slot, const Stamp& s,
                     std::uint8_t address, std::uint8_t flags) {
  // Slot n starts at n × kEventSlotSize. The subspan keeps writes inside that slot and leaves
  // bytes past offset 10 as they were.
  auto at = std::span<std::uint8_t>(raw).subspan(slot * kEventSlotSize, kEventSlotSize);
  at[0] = 1;
  putStamp(at.subspan(1, 8), s);
  at[9] = address;
  at[10] = flags;
}

inline void putFault(FaultJournalBuffer& raw, std::size_t slot, const Stamp& s,
                     std::uint8_t address, std::uint16_t code) {
  auto at = std::span<std::uint8_t>(raw).subspan(slot * kFaultSlotSize, kFaultSlotSize);
  at[0] = 1;
  putStamp(at.subspan(1, 8), s);
  at[9] = address;
  // The fault code goes in low byte first at offsets 15 and 16, so 0x012A is written as 0x2A,
  // 0x01. Bytes 10 to 14 keep their previous values.
  at[15] = static_cast<std::uint8_t>(code & 0xFF);
  at[16] = static_cast<std::uint8_t>(code >> 8);
}

// A block at `address` with named inputs "IN<n>" and outputs "OUT<n>".
inline void addBlock(BlockTable& blocks, std::uint8_t address, std::uint8_t inputs,
                     std::uint8_t outputs, const std::string& name = "Блок") {
  // Address 1 maps to index 0, so the address must be at least 1 and no greater than the table
  // size.
  BlockRecord& b = blocks[address - 1];
  b.typeCode = 64;
  b.address = address;
  b.inUse = 1;
  b.name = name;
  b.inputCount = inputs;
  b.outputCount = outputs;
  // Descriptions are set for every entry, not only the first inputCount or outputCount. This lets
  // tests see whether the code under test stays within the counts.
  for (unsigned i = 0; i < kInputEntries; ++i) b.inputs[i].description = "IN" + std::to_string(i);
  for (unsigned i = 0; i < kOutputEntries; ++i)
    b.outputs[i].description = "OUT" + std::to_string(i);
}

}  // namespace vesk::test
