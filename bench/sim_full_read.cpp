// A full device read through the link, as "Загрузить конфигурацию" does it:
// the configuration image (1024 exchanges), the four node tables (4 × 4) and
// the logic image (4096), against vesk-sim over a real pseudo-terminal.
//  - no_wire: how many exchanges a second the link and simulator manage;
//  - wire_115200: replies paced at the USB line speed; "line_ratio" is the
//    measured time over the pure line time of every request and reply.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <array>
#include <chrono>
#include <vector>

#include "link/link.h"
#include "platform/qt_serial_port.h"
#include "sim/pty_server.h"
#include "sim/simulator_process.h"

namespace {

constexpr int kExchanges = 1024 + 4 * 4 + 4096;

// Returns the number of exchanges, or 0 when the read failed.
int fullRead(vesk::TSprintM& link, std::vector<std::uint8_t>& config, std::vector<std::uint8_t>& logic) {
  link.Image = config;
  if (link.ReadConfigImage() != vesk::kSuccess) return 0;
  std::array<std::uint8_t, 127> table{};
  for (std::uint8_t t = 0; t < 4; ++t)
    if (link.ReadNodeTable(t, table, 127) != vesk::kSuccess) return 0;
  link.Image = logic;
  if (link.ReadLogicImage() != vesk::kSuccess) return 0;
  return kExchanges;
}

void runFullRead(benchmark::State& state, const std::vector<std::string>& arguments, unsigned baud) {
  vesk::sim::SimulatorProcess sim(VESK_SIM_PATH, arguments);
  if (sim.port().empty()) {
    state.SkipWithError("vesk-sim did not start");
    return;
  }
  vesk::QtSerialPort port;
  vesk::TSprintM link(port);
  link.PortName = "(" + sim.port() + ")Симулятор ВЕСК";
  link.Connected = 1;
  std::uint8_t required = 0;
  if (link.ReadPasswordRequired(required) != vesk::kSuccess) {
    state.SkipWithError("no answer to the connection test");
    return;
  }
  std::vector<std::uint8_t> config(vesk::kConfigImageBytes), logic(vesk::kLogicImageBytes);
  std::int64_t exchanges = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int done = fullRead(link, config, logic);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (done == 0) {
      state.SkipWithError("the full read failed");
      return;
    }
    exchanges += done;
  }
  state.counters["exchanges"] = static_cast<double>(exchanges);
  state.counters["exchanges_per_s"] = static_cast<double>(exchanges) / seconds;
  if (baud != 0) {
    const double lineSeconds =
        std::chrono::duration<double>(vesk::sim::PtyServer::lineTime(39 + 39, baud)).count() *
        static_cast<double>(exchanges);
    state.counters["line_ratio"] = seconds / lineSeconds;
  }
}

void BM_FullDeviceRead_NoWire(benchmark::State& state) { runFullRead(state, {}, 0); }
void BM_FullDeviceRead_Wire115200(benchmark::State& state) { runFullRead(state, {"--wire-baud", "115200"}, 115200); }

BENCHMARK(BM_FullDeviceRead_NoWire)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FullDeviceRead_Wire115200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
