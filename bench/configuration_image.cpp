// A full configuration of 125 modules with every signal named: building the
// image, loading it back (catalogue lookups included) and building the tree.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/configuration_image.h"
#include "device/device_load.h"
#include "device/device_tree.h"
#include "full_design.h"

namespace vesk {
namespace {

// Each benchmark builds its own fixture. Members initialise in declaration order, so `messages`
// exists before `catalogue` is handed a reference to it. `catalogue` is read from the test data
// directory when the fixture is built, outside any timed loop.
struct Fixture {
  WorkingTables tables = fullDesign();
  BlockTable blocks{};
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  std::uint16_t length = 0;
  std::uint8_t succeeded = 0;
  SilentMessages messages;
  Catalogue catalogue{std::filesystem::path(VESK_TEST_DATA_DIR) / kCatalogueFileName, messages};
};

// Every iteration passes the same tables, block table, image buffer and length, so the loop times
// repeated builds into storage that the previous iteration already used.
void BM_RebuildAndBuildImage(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    rebuildAndBuildImage(f.tables, f.blocks, f.model->configurationImage, f.length, f.succeeded,
                         f.messages);
    benchmark::DoNotOptimize(f.model->configurationImage.data());
  }
  // This reports the length left by the last iteration's build.
  state.counters["image_bytes"] = f.length;
}
BENCHMARK(BM_RebuildAndBuildImage)->Unit(benchmark::kMicrosecond);

void BM_LoadDeviceModelAndTree(benchmark::State& state) {
  Fixture f;
  // The image is built once here, outside the loop, so only the load and the tree are timed.
  rebuildAndBuildImage(f.tables, f.blocks, f.model->configurationImage, f.length, f.succeeded,
                       f.messages);
  for (auto _ : state) {
    LoadDeviceModel(*f.model, f.catalogue, f.messages);
    benchmark::DoNotOptimize(f.model->tree.data());
  }
  state.counters["tree_nodes"] = static_cast<double>(f.model->tree.size());
}
BENCHMARK(BM_LoadDeviceModelAndTree)->Unit(benchmark::kMicrosecond);

// Build and load are timed together, each load reading the image its own iteration just wrote.
void BM_BuildLoadAndTree(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    rebuildAndBuildImage(f.tables, f.blocks, f.model->configurationImage, f.length, f.succeeded,
                         f.messages);
    LoadDeviceModel(*f.model, f.catalogue, f.messages);
    benchmark::DoNotOptimize(f.model->tree.data());
  }
}
BENCHMARK(BM_BuildLoadAndTree)->Unit(benchmark::kMicrosecond);

// What a fault journal of 500 rows asks of the catalogue.
void BM_Catalogue500ErrorLookups(benchmark::State& state) {
  Fixture f;
  sDDFError error;
  for (auto _ : state) {
    // Odd `i` asks for "0x0102" and even `i` asks for "0x7777", so each iteration makes 250
    // lookups of each code.
    for (int i = 0; i < 500; ++i) benchmark::DoNotOptimize(f.catalogue.FindError(i % 2 ? "0x0102" : "0x7777", error));
  }
}
BENCHMARK(BM_Catalogue500ErrorLookups)->Unit(benchmark::kMicrosecond);

// The same lookups when the file is parsed each time (a new reader per call).
void BM_Catalogue10ErrorLookupsParsingEachTime(benchmark::State& state) {
  Fixture f;
  sDDFError error;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      // A new catalogue is constructed from the fixture catalogue's path for every lookup, so the
      // file's parsing is inside the timing; this is why there are only ten per iteration.
      Catalogue fresh(f.catalogue.path(), f.messages);
      benchmark::DoNotOptimize(fresh.FindError("0x0102", error));
    }
  }
}
BENCHMARK(BM_Catalogue10ErrorLookupsParsingEachTime)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vesk

BENCHMARK_MAIN();
