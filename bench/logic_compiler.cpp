// Logic compile of a full configuration: 125 relay blocks fed by a shared
// tree of gates over many sensor signals, the largest logic table the
// editor holds; and the module logic listing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/messages.h"
#include "logic/logic_compiler.h"
#include "modules/module_logic_listing.h"

namespace {

using namespace vesk;

struct FullConfiguration {
  BlockTable blocks{};
  LogicTable logic{};

  void entry(std::string id, std::uint8_t range, std::string inputs) {
    LogicEntry& e = logic.entries[logic.count++];
    e.blockId = std::move(id);
    e.rangeNumber = range;
    e.inputList = std::move(inputs);
  }

  // Blocks 0..49: sensor modules with two inputs each (100 signals);
  // blocks 50..124: two-output relay modules. Gates: 200 ANDs of signal
  // pairs, 100 ORs of gate pairs, then each output reads one OR.
  FullConfiguration() {
    for (std::size_t i = 0; i < 50; ++i) {
      blocks[i].typeCode = 1;
      blocks[i].name = "Датчики " + std::to_string(i + 1);
      for (std::size_t s = 0; s < 2; ++s) {
        const std::string id = "FOS" + std::to_string(2 * i + s + 1);
        blocks[i].inputs[s].identifier = id;
        entry(id, 0, "");
      }
    }
    for (int g = 0; g < 200; ++g)
      entry("A" + std::to_string(g), 1,
            "FOS" + std::to_string(g % 100 + 1) + ",FOS" + std::to_string((g * 7) % 100 + 1));
    for (int g = 0; g < 100; ++g)
      entry("O" + std::to_string(g), 2, "A" + std::to_string(2 * g) + ",A" + std::to_string(2 * g + 1));
    int output = 0;
    for (std::size_t i = 50; i < 125; ++i) {
      blocks[i].typeCode = 5;
      blocks[i].name = "Реле " + std::to_string(i + 1);
      for (std::size_t o = 0; o < 2; ++o, ++output) {
        OutputEntry& out = blocks[i].outputs[o];
        out.entryKind = 4;
        out.number = static_cast<std::uint8_t>(o + 1);
        out.identifier = "OUT" + std::to_string(output);
        // Each output ORs a window of gates, so programs share gates.
        std::string list;
        for (int k = 0; k < 4; ++k) list += (k ? "," : "") + std::string("O") + std::to_string((output + 13 * k) % 100);
        entry("OX" + std::to_string(output), 3, list);
        entry(out.identifier, 0, "OX" + std::to_string(output));
      }
    }
  }
};

void BM_BuildLogicImageFull(benchmark::State& state) {
  const auto config = std::make_unique<FullConfiguration>();
  auto image = std::make_unique<LogicImage>();
  SilentMessages messages;
  std::int32_t length = 0;
  for (auto _ : state) {
    const LogicBuildResult r = BuildLogicImage(config->blocks, config->logic, 1, *image, messages);
    if (r.status != LogicBuildStatus::Built) {
      state.SkipWithError("the configuration was not compiled");
      break;
    }
    length = r.length;
    benchmark::DoNotOptimize(image->data());
  }
  state.counters["image_bytes"] = length;
  state.counters["logic_entries"] = config->logic.count;
}
BENCHMARK(BM_BuildLogicImageFull)->Unit(benchmark::kMillisecond);

void BM_ListModuleLogic(benchmark::State& state) {
  std::vector<std::uint8_t> logic(1037);
  for (std::size_t i = 0; i < logic.size(); ++i) logic[i] = static_cast<std::uint8_t>(i * 37);
  for (auto _ : state) benchmark::DoNotOptimize(ListModuleLogic(logic));
}
BENCHMARK(BM_ListModuleLogic)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
