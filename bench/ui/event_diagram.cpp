// "Диаграмма событий" with a full journal: 7,400 events over 500 lanes
// (25 modules, 8 inputs and 12 outputs each, changing in bursts over a
// week). Measured: building the diagram and its bursts; painting the real
// widget offscreen with everything in view and at 1 ms per pixel (the
// screen-sized view, and all 500 lanes into one tall image); and building
// and writing the COMTRADE record.
#include "journals/event_diagram.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <random>
#include <vector>

#include "journals/comtrade_record.h"
#include "journals/journal_time.h"
#include "ui/journals/diagram_area.h"

namespace {

using namespace vesk;

constexpr unsigned kModules = 25;
constexpr unsigned kInputs = 8;
constexpr unsigned kOutputs = 12;

struct Journal {
  BlockTable blocks{};
  std::vector<EventItem> items;
};

const Journal& fullJournal() {
  static const Journal journal = [] {
    Journal j;
    for (unsigned m = 0; m < kModules; ++m) {
      BlockRecord& b = j.blocks[m * 4];
      b.address = static_cast<std::uint8_t>(m * 4 + 1);
      b.typeCode = 64;
      b.inUse = 1;
      b.name = "Модуль датчиков дуги ячейки " + std::to_string(m + 1);
      b.inputCount = kInputs;
      b.outputCount = kOutputs;
      for (auto& in : b.inputs) in.description = "Датчик дуги отсека выключателя";
      for (auto& out : b.outputs) out.description = "Отключение выключателя ввода";
    }
    JournalTime start;
    start.year = 2024;
    start.month = 3;
    start.day = 1;
    std::mt19937 random(11);
    std::int64_t t = journalMilliseconds(start);
    std::vector<std::uint8_t> state(kModules * 32);
    // Bursts of 20 changes a few milliseconds apart, minutes between bursts.
    while (j.items.size() < kEventItemCapacity) {
      t += 60000 + random() % 600000;
      for (int k = 0; k < 20 && j.items.size() < kEventItemCapacity; ++k) {
        t += random() % 7;
        EventItem item;
        item.time = journalTimeAt(t);
        const unsigned m = random() % kModules;
        const bool input = random() % 2 == 0;
        const unsigned signal = random() % (input ? kInputs : kOutputs);
        item.block = static_cast<std::uint8_t>(m * 4);
        item.signal = static_cast<std::uint8_t>(signal);
        item.isInput = input ? 1 : 0;
        auto& s = state[m * 32 + (input ? 0 : 16) + signal];
        s ^= 1;
        item.state = s;
        j.items.push_back(item);
      }
    }
    // Every lane once, so that there are 500.
    for (unsigned m = 0; m < kModules; ++m)
      for (unsigned s = 0; s < kInputs + kOutputs; ++s) {
        EventItem& item = j.items[(m * 20 + s) * 14];
        item.block = static_cast<std::uint8_t>(m * 4);
        item.isInput = s < kInputs ? 1 : 0;
        item.signal = static_cast<std::uint8_t>(s < kInputs ? s : s - kInputs);
      }
    return j;
  }();
  return journal;
}

void BM_BuildDiagram(benchmark::State& state) {
  const Journal& j = fullJournal();
  std::size_t lanes = 0;
  for (auto _ : state) {
    auto diagram = BuildEventDiagram(j.items, DateRange{}, j.blocks);
    auto bursts = FindBursts(diagram);
    benchmark::DoNotOptimize(bursts.data());
    lanes = diagram.lanes.size();
  }
  state.counters["lanes"] = static_cast<double>(lanes);
  state.counters["events"] = static_cast<double>(j.items.size());
}
BENCHMARK(BM_BuildDiagram)->Unit(benchmark::kMillisecond);

// The widget at 1280 × 900 offscreen; arg 0: everything in view, arg 1:
// 1 ms per pixel in the middle of a burst.
void BM_PaintView(benchmark::State& state) {
  const Journal& j = fullJournal();
  const auto diagram = BuildEventDiagram(j.items, DateRange{}, j.blocks);
  ui::DiagramArea area;
  area.resize(1280, 900);
  area.show();
  area.setDiagram(&diagram, true);
  if (state.range(0) == 1) {
    area.view().msPerPixel = 1;
    area.view().leftMs = static_cast<double>(diagram.rows[diagram.rows.size() / 2].ms) - 300;
    area.viewChanged();
  }
  QApplication::processEvents();
  for (auto _ : state) area.viewport()->repaint();
  state.SetLabel(state.range(0) == 0 ? "full view" : "1 ms per pixel");
}
BENCHMARK(BM_PaintView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// All 500 lanes painted into one image (what "Сохранить изображение…"
// would cost for a window as tall as the whole diagram).
void BM_PaintAllLanes(benchmark::State& state) {
  const Journal& j = fullJournal();
  const auto diagram = BuildEventDiagram(j.items, DateRange{}, j.blocks);
  ui::DiagramArea area;
  area.resize(1280, 900);
  area.setDiagram(&diagram, true);
  if (state.range(0) == 1) {
    area.view().msPerPixel = 1;
    area.view().leftMs = static_cast<double>(diagram.rows[diagram.rows.size() / 2].ms) - 300;
  }
  const int height = static_cast<int>(diagram.lanes.size() * 2 + 30) * area.fontMetrics().height();
  QImage image(1280, height, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    area.paintDiagram(painter, image.rect());
  }
  state.SetLabel(state.range(0) == 0 ? "full view, 500 lanes" : "1 ms per pixel, 500 lanes");
}
BENCHMARK(BM_PaintAllLanes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteComtrade(benchmark::State& state) {
  const Journal& j = fullJournal();
  const auto diagram = BuildEventDiagram(j.items, DateRange{}, j.blocks);
  const auto out = std::filesystem::temp_directory_path() / "vesk-bench-comtrade";
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto record = BuildComtradeRecord(diagram, ComtradeHeader{});
    SaveComtradeRecord(out, record);
    bytes = record.cfg.size() + record.dat.size();
  }
  const auto [cfg, dat] = comtradePaths(out);
  std::filesystem::remove(cfg);
  std::filesystem::remove(dat);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteComtrade)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
