#pragma once
// The fault journal: 500 record slots of 19 bytes, each a time stamp, the
// reporting node's CAN address and a 16-bit error code.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "config/configuration_model.h"
#include "journals/journal_time.h"

namespace vesk {

inline constexpr std::size_t kFaultSlotCount = 500;
inline constexpr std::size_t kFaultSlotSize = 19;
inline constexpr std::size_t kFaultJournalSize = kFaultSlotCount * kFaultSlotSize;  // 9500

using FaultJournalBuffer = std::array<std::uint8_t, kFaultJournalSize>;

struct FaultItem {
  JournalTime time;
  std::uint8_t block = 255;  // BlockTable index (address - 1), 255 unknown
  std::uint16_t code = 0;
};

// Decodes every used slot with a valid time, in slot order. A buffer
// shorter than the journal is read as far as it goes.
std::vector<FaultItem> DecodeFaultJournal(std::span<const std::uint8_t> raw,
                                          const BlockTable& blocks);

}  // namespace vesk
