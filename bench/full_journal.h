#pragma once
// A full event journal for the benchmarks: every fourth address holds a
// module with eight named inputs and outputs, and every one of the 1850
// slots changes all four of its signals, which decodes to 7,400 items.
#include <cstddef>
#include <cstdint>
#include <random>

#include "config/configuration_model.h"
#include "journals/event_journal.h"
#include "journals/journal_view.h"

namespace vesk::bench {

inline void fillFullEventJournal(BlockTable& blocks, EventJournal& journal) {
  for (unsigned a = 1; a <= 125; a += 4) {
    BlockRecord& b = blocks[a - 1];
    b.address = static_cast<std::uint8_t>(a);
    b.typeCode = 64;
    b.inUse = 1;
    b.inputCount = 8;
    b.outputCount = 8;
    for (auto& in : b.inputs) in.description = "Датчик дуги отсека выключателя";
    for (auto& out : b.outputs) out.description = "Отключение выключателя ввода";
  }
  std::mt19937 random(7);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) {
    std::uint8_t* s = journal.raw.data() + i * kEventSlotSize;
    const unsigned ms = random() % 1000;
    s[0] = 1;
    s[1] = static_cast<std::uint8_t>(ms & 0xFF);
    s[2] = static_cast<std::uint8_t>(ms >> 8);
    s[3] = static_cast<std::uint8_t>(random() % 60);
    s[4] = static_cast<std::uint8_t>(random() % 60);
    s[5] = static_cast<std::uint8_t>(random() % 24);
    s[6] = static_cast<std::uint8_t>(1 + random() % 28);
    s[7] = static_cast<std::uint8_t>(1 + random() % 12);
    s[8] = 24;
    s[9] = static_cast<std::uint8_t>(1 + random() % 125);
    s[10] = 0xF5;
  }
  journal.empty = false;
}

}  // namespace vesk::bench
