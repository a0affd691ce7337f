// From start to the main window shown: the window with its link, model,
// catalogue and pages built, shown and exposed (offscreen unless a display
// is asked for).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "ui/app/main_window.h"

namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_window_start";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  return app;
}

void BM_MainWindowShown(benchmark::State& state) {
  application();
  vesk::SilentMessages messages;
  vesk::ui::MainWindowOptions options;
  options.programDir = VESK_BUILD_DIR;
  for (auto _ : state) {
    auto window = std::make_unique<vesk::ui::TForm1>(messages, options);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) state.SkipWithError("window not exposed");
    benchmark::DoNotOptimize(window.get());
    state.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
