// One device exchange through QSerialPort on a pseudo-terminal whose other
// side answers at once: what the program itself adds to the line time, with
// the port opened and closed for the exchange as the link always does.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "../tests/platform/pty_peer.h"
#include "link/link.h"
#include "platform/qt_serial_port.h"

namespace {

void exchange(benchmark::State& state, bool rs485) {
  vesk::testing::PtyPeer peer(rs485);
  if (!peer.ready()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  vesk::QtSerialPort port;
  vesk::TSprintM link(port);
  link.PortName = "(" + peer.slavePath() + ")pty";
  link.Connected = 1;
  link.LinkMode = rs485 ? vesk::kLinkRs485 : vesk::kLinkUsb;
  link.BaudIndex = 3;
  vesk::FrameData out{};
  for (auto _ : state) {
    if (link.ReadClock(out) != vesk::kSuccess) {
      state.SkipWithError("exchange failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ExchangeUsb(benchmark::State& state) { exchange(state, false); }
void BM_ExchangeRs485(benchmark::State& state) { exchange(state, true); }

// The share of QSerialPort's own open and close (its lock file is written
// and synced to disk on every open), to tell it apart from the exchange.
void BM_PortOpenClose(benchmark::State& state) {
  vesk::testing::PtyPeer peer;
  if (!peer.ready()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  vesk::QtSerialPort port;
  for (auto _ : state) {
    if (!port.open(peer.slavePath())) {
      state.SkipWithError("open failed");
      return;
    }
    port.close();
  }
}

BENCHMARK(BM_ExchangeUsb)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ExchangeRs485)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PortOpenClose)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
