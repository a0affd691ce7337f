/*
 * Encodes event and fault records into the journal memory layout and generates made-up histories
 * for them. The history makers draw times from recordTimes and addresses from the configured
 * modules, with vacant addresses for stray entries. The journal builders write a history into the
 * ring of slots and fill the header through fillHeader. All random draws come from an mt19937
 * seeded by the plan, so the same modules and plan give the same history.
 */
#include "sim/journals.h"

#include <algorithm>
#include <random>
#include <set>

#include "sim/device_clock.h"

namespace vesk::sim {
namespace {

// Writes the 8-byte device date at the given position.
void putDate(std::uint8_t* out, std::int64_t millis) {
  const DeviceDate date = encodeDeviceDate(millis);
  std::copy(date.begin(), date.end(), out);
}

// Writes the value little-endian, low byte first.
void putWord(std::uint8_t* out, unsigned value) {
  out[0] = static_cast<std::uint8_t>(value & 0xFF);
  out[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The first third of the history counts as archive, the rest as current.
template <typename Fields>
void fillHeader(JournalMemory& journal, const std::vector<Fields>& history) {
  // For example, 10 records give archive = 3: dates come from records 0 and 2 (archive) and 3 and
  // 9 (current), with counts 7 and 10. With one or two records, the archive dates stay zero.
  // Counts cover the whole history even when it is larger than the slots, capped at 0xFFFF.
  const std::size_t total = history.size();
  if (total == 0) return;
  const std::size_t archive = total / 3;
  if (archive > 0) {
    putDate(journal.dates.data(), history.front().timeMillis);
    putDate(journal.dates.data() + 16, history[archive - 1].timeMillis);
  }
  putDate(journal.dates.data() + 8, history[archive].timeMillis);
  putDate(journal.dates.data() + 24, history.back().timeMillis);
  putWord(journal.counts.data() + 2, static_cast<unsigned>(std::min<std::size_t>(total - archive, 0xFFFF)));
  putWord(journal.counts.data() + 4, static_cast<unsigned>(std::min<std::size_t>(total, 0xFFFF)));
}

std::vector<std::int64_t> recordTimes(unsigned count, std::int64_t endMillis, std::mt19937& rng) {
  // Changes come in bursts: mostly seconds apart, sometimes hours.
  std::uniform_int_distribution<int> burst(0, 9);
  std::uniform_int_distribution<std::int64_t> shortGap(15, 20'000);
  std::uniform_int_distribution<std::int64_t> longGap(600'000, 30'000'000);
  std::vector<std::int64_t> times(count);
  // Works backwards from endMillis, so the newest record has exactly endMillis. Each gap is at
  // least 15 ms, so times strictly increase. About 8 of 10 gaps are 15 ms to 20 s, and the others
  // are 10 min to about 8.3 h.
  std::int64_t t = endMillis;
  for (unsigned i = count; i-- > 0;) {
    times[i] = t;
    t -= burst(rng) < 8 ? shortGap(rng) : longGap(rng);
  }
  return times;
}

bool occupiedByAny(const std::vector<ConfiguredModule>& modules, unsigned address) {
  for (const ConfiguredModule& m : modules)
    if (std::find(m.occupied.begin(), m.occupied.end(), address) != m.occupied.end()) return true;
  return false;
}

// Addresses 1..126 that no module occupies, in ascending order.
std::vector<std::uint8_t> vacantAddresses(const std::vector<ConfiguredModule>& modules) {
  std::vector<std::uint8_t> vacant;
  for (unsigned a = 1; a <= 126; ++a)
    if (!occupiedByAny(modules, a)) vacant.push_back(static_cast<std::uint8_t>(a));
  return vacant;
}

}  // namespace

std::array<std::uint8_t, kEventRecordSize> encodeEventRecord(const EventRecordFields& fields) {
  std::array<std::uint8_t, kEventRecordSize> record{};
  const DeviceDate date = encodeDeviceDate(fields.timeMillis);
  // Byte 0 is 1 in every written record, while unwritten slots stay all zero. The date fills bytes
  // 1..8, followed by the address and flags.
  record[0] = 1;
  std::copy(date.begin(), date.end(), record.begin() + 1);
  record[9] = fields.address;
  record[10] = fields.flags;
  return record;
}

std::array<std::uint8_t, kFaultRecordSize> encodeFaultRecord(const FaultRecordFields& fields) {
  std::array<std::uint8_t, kFaultRecordSize> record{};
  const DeviceDate date = encodeDeviceDate(fields.timeMillis);
  record[0] = 1;
  std::copy(date.begin(), date.end(), record.begin() + 1);
  record[9] = fields.address;
  // The code is written little-endian at bytes 15..16, and bytes 10..14 stay zero.
  putWord(record.data() + 15, fields.code);
  return record;
}

JournalMemory buildEventJournal(const std::vector<EventRecordFields>& chronological) {
  JournalMemory journal;
  journal.records.assign(kEventSlots * kEventRecordSize, 0);
  for (std::size_t i = 0; i < chronological.size(); ++i) {
    const auto record = encodeEventRecord(chronological[i]);
    // Record i goes to slot i % 1850. With 2000 records, records 1850..1999 overwrite slots
    // 0..149, and slots 150..1849 keep records 150..1849.
    std::copy(record.begin(), record.end(), journal.records.begin() + (i % kEventSlots) * kEventRecordSize);
  }
  fillHeader(journal, chronological);
  return journal;
}

JournalMemory buildFaultJournal(const std::vector<FaultRecordFields>& chronological) {
  JournalMemory journal;
  journal.records.assign(kFaultSlots * kFaultRecordSize, 0);
  for (std::size_t i = 0; i < chronological.size(); ++i) {
    const auto record = encodeFaultRecord(chronological[i]);
    // Same ring as the event journal, with 500 slots: record 500 overwrites slot 0.
    std::copy(record.begin(), record.end(), journal.records.begin() + (i % kFaultSlots) * kFaultRecordSize);
  }
  fillHeader(journal, chronological);
  return journal;
}

std::vector<EventRecordFields> makeEventHistory(const std::vector<ConfiguredModule>& modules,
                                                const JournalPlan& plan) {
  std::mt19937 rng(plan.seed);
  std::vector<const ConfiguredModule*> withSignals;
  for (const ConfiguredModule& m : modules)
    if (m.inputCount + m.outputCount > 0 && m.address >= 1 && m.address <= 126) withSignals.push_back(&m);
  const std::vector<std::uint8_t> vacant = vacantAddresses(modules);
  const auto times = recordTimes(plan.events, plan.endMillis, rng);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<EventRecordFields> history;
  // A device without configured modules has nothing to record.
  if (withSignals.empty()) return history;
  history.reserve(plan.events);
  for (unsigned i = 0; i < plan.events; ++i) {
    EventRecordFields fields;
    fields.timeMillis = times[i];
    // About 5% of events go to a vacant address. When there is none, that event is dropped, so the
    // history can be shorter than plan.events.
    const bool stray = percent(rng) < 5;
    if (stray) {
      if (vacant.empty()) continue;
      fields.address = vacant[std::uniform_int_distribution<std::size_t>(0, vacant.size() - 1)(rng)];
      // A stray event changes bit 0 (0x10) with a random state 0 or 1.
      fields.flags = static_cast<std::uint8_t>(0x10 | (percent(rng) % 2));
    } else {
      const ConfiguredModule& m =
          *withSignals[std::uniform_int_distribution<std::size_t>(0, withSignals.size() - 1)(rng)];
      const unsigned signalCount = m.inputCount + m.outputCount;
      const unsigned pick = std::uniform_int_distribution<unsigned>(0, signalCount - 1)(rng);
      const bool input = pick < m.inputCount;
      const unsigned number = input ? pick : pick - m.inputCount;
      // For example, module address 20 with 3 inputs and 2 outputs: pick 4 is output 1, which
      // gives bit 3 at address 20 and flags 0x80, or 0x88 if active. Pick 2 is input 2, which
      // gives bit 0 at address 21 and flags 0x10, or 0x11 if active.
      const unsigned bit = (input ? 0 : 2) + number % 2;  // 0..3
      fields.address = static_cast<std::uint8_t>(m.address + number / 2);
      const bool active = percent(rng) < 50;
      fields.flags = static_cast<std::uint8_t>((0x10 << bit) | (active ? (1 << bit) : 0));
      // Now and then both inputs of one address change together.
      if (input && number % 2 == 0 && number + 1 < m.inputCount && percent(rng) < 15)
        fields.flags = static_cast<std::uint8_t>(fields.flags | 0x20 | (active ? 0x02 : 0));
    }
    history.push_back(fields);
  }
  return history;
}

std::vector<FaultRecordFields> makeFaultHistory(const std::vector<ConfiguredModule>& modules,
                                                const JournalPlan& plan) {
  // The seed is mixed with a fixed constant so the fault draws are not the same sequence as the
  // event draws for one plan seed.
  std::mt19937 rng(plan.seed ^ 0x9E3779B9u);
  const std::set<std::uint16_t> known(plan.knownFaultCodes.begin(), plan.knownFaultCodes.end());
  std::vector<std::uint16_t> unknown;
  // Up to three of the smallest codes from 0xFFF0 upward that the catalogue lacks; the loop ends
  // when the code wraps to 0.
  for (std::uint16_t code = 0xFFF0; unknown.size() < 3 && code != 0; ++code)
    if (!known.count(code)) unknown.push_back(code);
  std::vector<std::uint8_t> reporters;
  for (const ConfiguredModule& m : modules)
    if (m.address >= 1 && m.address <= 126) reporters.push_back(m.address);
  // Address 127 is always added, so the reporter list is never empty.
  reporters.push_back(127);  // the control unit reports its own faults too
  const std::vector<std::uint8_t> vacant = vacantAddresses(modules);
  const auto times = recordTimes(plan.faults, plan.endMillis, rng);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<FaultRecordFields> history;
  history.reserve(plan.faults);
  for (unsigned i = 0; i < plan.faults; ++i) {
    FaultRecordFields fields;
    fields.timeMillis = times[i];
    // About 8% of faults go to a vacant address, but only when one exists.
    const bool strayNode = !vacant.empty() && percent(rng) < 8;
    fields.address = strayNode
                         ? vacant[std::uniform_int_distribution<std::size_t>(0, vacant.size() - 1)(rng)]
                         : reporters[std::uniform_int_distribution<std::size_t>(0, reporters.size() - 1)(rng)];
    // With no known codes, every fault gets an unknown code; otherwise about 10% do.
    const bool strayCode = plan.knownFaultCodes.empty() || percent(rng) < 10;
    fields.code = strayCode ? unknown[std::uniform_int_distribution<std::size_t>(0, unknown.size() - 1)(rng)]
                            : plan.knownFaultCodes[std::uniform_int_distribution<std::size_t>(
                                  0, plan.knownFaultCodes.size() - 1)(rng)];
    history.push_back(fields);
  }
  return history;
}

}  // namespace vesk::sim
