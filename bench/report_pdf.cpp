// The signal map report of a full configuration (125 modules, 200 signals of
// each of the three kinds) laid out by the template and written to PDF, as
// "Сохранить в PDF" and `vesk report --pdf` do.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>
#include <string>

#include "../tests/ui/reports/signal_map_fixture.h"
#include "render/report_painter.h"
#include "reports/report_template.h"
#include "reports/signal_map_report.h"

namespace vesk {
namespace {

// The template path is shared by both benchmarks.
const std::filesystem::path kTemplate = std::filesystem::path(VESK_TEST_DATA_DIR) / "MBrep.fr3";

void BM_LayOutFullReport(benchmark::State& state) {
  // The configuration is 125 modules with 200 signals of each kind. The template is loaded once,
  // outside the loop, so only the layout is timed.
  const BlockTable blocks = test::signalMapConfiguration(125, 200, 200, 200);
  const ReportTemplate report = loadReportTemplate(kTemplate);
  for (auto _ : state) {
    const LaidOutReport laidOut = layOutSignalMap(report, blocks, {});
    benchmark::DoNotOptimize(laidOut.pages.size());
  }
}
BENCHMARK(BM_LayOutFullReport)->Unit(benchmark::kMillisecond);

void BM_FullReportToPdf(benchmark::State& state) {
  const BlockTable blocks = test::signalMapConfiguration(125, 200, 200, 200);
  // The process id in the file name keeps concurrent runs from writing the same file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("vesk-bench-report-" + std::to_string(::getpid()) + ".pdf");
  std::size_t pages = 0;
  for (auto _ : state) {
    // Here the template is loaded inside the loop, so each iteration times loading, layout and
    // writing the PDF.
    const LaidOutReport laidOut = layOutSignalMap(loadReportTemplate(kTemplate), blocks, {});
    pages = laidOut.pages.size();
    if (!render::writeReportPdf(laidOut, QString::fromStdString(file.string())))
      state.SkipWithError("the PDF could not be written");
  }
  state.counters["pages"] = static_cast<double>(pages);
  // The error_code overloads keep a missing file from throwing. In that case `file_size` returns
  // the all-ones value, and the `bytes` counter shows it.
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
  // The temporary PDF is removed after the run.
  std::filesystem::remove(file, ec);
}
BENCHMARK(BM_FullReportToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesk

int main(int argc, char** argv) {
  // Unlike the editor benchmark, a variable that is set but empty is kept here.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A GUI application is created before any benchmark, since the painting and PDF writing run
  // through Qt.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
