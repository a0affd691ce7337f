// The device view filled with a tree of 125 modules (502 nodes, live state:
// pictures and backgrounds), as after "Загрузить конфигурацию": showing the
// tree anew, and showing and painting it.
#include <benchmark/benchmark.h>

#ifdef VESK_BENCH_UI
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>
#include <QTreeView>
#include <filesystem>
#include <memory>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/configuration_image.h"
#include "device/device_load.h"
#include "device/device_tree.h"
#include "full_design.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "ui/device/device_view.h"

namespace vesk {
namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_device_view";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  return app;
}

struct Fixture {
  Fixture() {
    application();
    BlockTable blocks{};
    std::uint16_t length = 0;
    std::uint8_t succeeded = 0;
    rebuildAndBuildImage(fullDesign(), blocks, model->configurationImage, length, succeeded,
                         messages);
    LoadDeviceModel(*model, catalogue, messages);
    // A live device: every module answers, every seventh one reports an
    // unhealthy input, every thirteenth is down.
    model->offlineMode = false;
    for (unsigned a = 1; a <= 125; ++a) {
      model->nodeLink[a - 1] = a % 13 ? 1 : 0;
      model->nodeHealth[a - 1] = a % 7 ? 0x0D : 0x05;
    }
    BuildDeviceTree(*model, messages);
    view = std::make_unique<ui::DeviceView>(*model, link, catalogue, messages);
    view->resize(793, 600);
  }
  SilentMessages messages;
  Catalogue catalogue{std::filesystem::path(VESK_TEST_DATA_DIR) / kCatalogueFileName, messages};
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  std::unique_ptr<SerialPort> port = makeSerialPort();
  TSprintM link{*port};
  std::unique_ptr<ui::DeviceView> view;
};

void BM_DeviceViewRefreshTree(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.view->refreshTree();
  state.counters["tree_nodes"] = static_cast<double>(f.model->tree.size());
}
BENCHMARK(BM_DeviceViewRefreshTree)->Unit(benchmark::kMicrosecond);

// Showing the tree anew and painting the view, with every block opened so
// all 502 nodes are laid out.
void BM_DeviceViewRefreshExpandAndPaint(benchmark::State& state) {
  Fixture f;
  auto* tree = f.view->findChild<QTreeView*>("TreeView1");
  for (auto _ : state) {
    f.view->refreshTree();
    tree->expandAll();
    QPixmap picture = f.view->grab();
    benchmark::DoNotOptimize(picture.cacheKey());
  }
  state.counters["tree_nodes"] = static_cast<double>(f.model->tree.size());
}
BENCHMARK(BM_DeviceViewRefreshExpandAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesk
#endif

BENCHMARK_MAIN();
