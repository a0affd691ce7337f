#pragma once
// The control unit's event and fault journals: a 32-byte date header (four
// device dates: archive start, current start, archive end, current end), a
// 32-byte counter block (current count at bytes 2..3, total at 4..5) and
// the record slots (1850 of 13 bytes, 500 of 19 bytes). The simulator fills
// them with plausible records for the modules on its bus.
#include <array>
#include <cstdint>
#include <vector>

#include "sim/configured_modules.h"

namespace vesk::sim {

inline constexpr std::size_t kEventSlots = 1850;
inline constexpr std::size_t kEventRecordSize = 13;
inline constexpr std::size_t kFaultSlots = 500;
inline constexpr std::size_t kFaultRecordSize = 19;

struct JournalMemory {
  std::array<std::uint8_t, 32> dates{};
  std::array<std::uint8_t, 32> counts{};
  std::vector<std::uint8_t> records;  // slots * record size
};

struct JournalPlan {
  unsigned events = 0;
  unsigned faults = 0;
  std::uint32_t seed = 1;
  std::vector<std::uint16_t> knownFaultCodes;  // codes the catalogue explains
  std::int64_t endMillis = 0;                  // device time of the newest record
};

// One record slot, for tests and the generator alike.
struct EventRecordFields {
  std::int64_t timeMillis = 0;
  std::uint8_t address = 0;
  std::uint8_t flags = 0;  // changed bits 0x10..0x80, states 0x01..0x08
};
struct FaultRecordFields {
  std::int64_t timeMillis = 0;
  std::uint8_t address = 0;
  std::uint16_t code = 0;
};
std::array<std::uint8_t, kEventRecordSize> encodeEventRecord(const EventRecordFields& fields);
std::array<std::uint8_t, kFaultRecordSize> encodeFaultRecord(const FaultRecordFields& fields);

// Records are written oldest first into slots 0, 1, ... and wrap around
// like the device's ring, so more records than slots leave the newest ones.
JournalMemory buildEventJournal(const std::vector<EventRecordFields>& chronological);
JournalMemory buildFaultJournal(const std::vector<FaultRecordFields>& chronological);

// Made-up history: changes of inputs and outputs that the modules have, and
// a few at addresses where no module is; faults with codes the catalogue
// knows and a few it does not.
std::vector<EventRecordFields> makeEventHistory(const std::vector<ConfiguredModule>& modules,
                                                const JournalPlan& plan);
std::vector<FaultRecordFields> makeFaultHistory(const std::vector<ConfiguredModule>& modules,
                                                const JournalPlan& plan);

}  // namespace vesk::sim
