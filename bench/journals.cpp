// Decoding a full event journal (1850 slots, every change bit set: 7400
// items) and building the shown rows in each of the three orders.
#include <benchmark/benchmark.h>

#include <random>

#include "journals/event_journal.h"
#include "journals/journal_view.h"

namespace {

using namespace vesk;

struct FullJournal {
  BlockTable blocks{};
  EventJournal journal;
  FullJournal() {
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
};

void BM_DecodeEventJournal(benchmark::State& state) {
  FullJournal f;
  for (auto _ : state) {
    auto items = DecodeEventJournal(f.journal.raw, f.blocks);
    benchmark::DoNotOptimize(items.data());
    if (items.size() != kEventItemCapacity) state.SkipWithError("not every item decoded");
  }
}
BENCHMARK(BM_DecodeEventJournal)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndShowEventJournal(benchmark::State& state) {
  FullJournal f;
  f.journal.order = static_cast<JournalOrder>(state.range(0));
  for (auto _ : state) {
    f.journal.items = DecodeEventJournal(f.journal.raw, f.blocks);
    auto rows = ShowEventJournal(f.journal, f.blocks);
    benchmark::DoNotOptimize(rows->data());
  }
  state.SetLabel(state.range(0) == 0 ? "ascending" : state.range(0) == 1 ? "descending" : "device");
}
BENCHMARK(BM_DecodeAndShowEventJournal)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
