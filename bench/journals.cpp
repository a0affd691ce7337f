// Decoding a full event journal (1850 slots, every change bit set: 7400
// items) and building the shown rows in each of the three orders.
#include <benchmark/benchmark.h>

#include "full_journal.h"
#include "journals/event_journal.h"
#include "journals/journal_view.h"

namespace {

using namespace vesk;

// The blocks and the full journal are filled once per benchmark, outside the timing.
struct FullJournal {
  BlockTable blocks{};
  EventJournal journal;
  FullJournal() { bench::fillFullEventJournal(blocks, journal); }
};

void BM_DecodeEventJournal(benchmark::State& state) {
  FullJournal f;
  for (auto _ : state) {
    auto items = DecodeEventJournal(f.journal.raw, f.blocks);
    benchmark::DoNotOptimize(items.data());
    // A decode that does not fill every item slot marks the run as failed.
    if (items.size() != kEventItemCapacity) state.SkipWithError("not every item decoded");
  }
}
BENCHMARK(BM_DecodeEventJournal)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndShowEventJournal(benchmark::State& state) {
  FullJournal f;
  // DenseRange(0, 2) runs this once for each order value, and the label names them 0 ascending, 1
  // descending, 2 device.
  f.journal.order = static_cast<JournalOrder>(state.range(0));
  for (auto _ : state) {
    // Decoding is timed too; the items are stored in the journal before ShowEventJournal reads it.
    f.journal.items = DecodeEventJournal(f.journal.raw, f.blocks);
    auto rows = ShowEventJournal(f.journal, f.blocks);
    benchmark::DoNotOptimize(rows->data());
  }
  state.SetLabel(state.range(0) == 0 ? "ascending" : state.range(0) == 1 ? "descending" : "device");
}
BENCHMARK(BM_DecodeAndShowEventJournal)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
