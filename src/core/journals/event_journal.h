#pragma once
// The event journal: 1850 record slots of 13 bytes as the control unit keeps
// them, and their decoding into single signal changes named after the blocks
// of the current configuration.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "config/configuration_model.h"
#include "journals/journal_time.h"

namespace vesk {

inline constexpr std::size_t kEventSlotCount = 1850;
inline constexpr std::size_t kEventSlotSize = 13;
inline constexpr std::size_t kEventJournalSize = kEventSlotCount * kEventSlotSize;  // 24050
inline constexpr std::size_t kEventItemCapacity = kEventSlotCount * 4;              // 7400
inline constexpr std::uint8_t kUnknownJournalEntry = 255;

using EventJournalBuffer = std::array<std::uint8_t, kEventJournalSize>;

struct EventItem {
  JournalTime time;
  std::uint8_t block = kUnknownJournalEntry;   // BlockTable index (address - 1)
  std::uint8_t signal = kUnknownJournalEntry;  // 0-based input or output number
  std::uint8_t isInput = 0;                    // 1 only for an input of a known block
  std::uint8_t state = 0;                      // 1 became active, 0 became inactive
};

// Decodes every used slot in slot order. Slots with an invalid time, an
// address outside 1..126 or no owning block are dropped; changes of signals
// beyond the owner's counts become items of an unknown block. A buffer
// shorter than the journal is read as far as it goes.
std::vector<EventItem> DecodeEventJournal(std::span<const std::uint8_t> raw,
                                          const BlockTable& blocks);

}  // namespace vesk
