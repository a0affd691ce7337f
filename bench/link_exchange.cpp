// One device exchange on a pseudo-terminal whose other side answers at once:
// what the program itself adds to the line time, with the port opened and
// closed for the exchange as the link always does. Through QSerialPort and
// through the POSIX terminal port that the programs use on Unix.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "../tests/platform/pty_peer.h"
#include "link/link.h"
#include "platform/posix_serial_port.h"
#include "platform/qt_serial_port.h"

namespace {

template <typename Port>
void exchange(benchmark::State& state, bool rs485, bool connectFirst = false) {
  vesk::testing::PtyPeer peer(rs485);
  if (!peer.ready()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  Port port;
  vesk::TSprintM link(port);
  link.PortName = "(" + peer.slavePath() + ")pty";
  link.Connected = 1;
  link.LinkMode = rs485 ? vesk::kLinkRs485 : vesk::kLinkUsb;
  link.BaudIndex = 3;
  vesk::FrameData out{};
  // After a connection test the link knows that the peer seals its USB
  // replies and checks every one; without it replies are taken unchecked.
  std::uint8_t required = 0;
  if (connectFirst && (link.ReadPasswordRequired(required) != vesk::kSuccess ||
                       !link.repliesVerified())) {
    state.SkipWithError("connection test failed");
    return;
  }
  for (auto _ : state) {
    if (link.ReadClock(out) != vesk::kSuccess) {
      state.SkipWithError("exchange failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_QSerialPortExchangeUsb(benchmark::State& state) {
  exchange<vesk::QtSerialPort>(state, false);
}
void BM_QSerialPortExchangeRs485(benchmark::State& state) {
  exchange<vesk::QtSerialPort>(state, true);
}
void BM_PosixExchangeUsb(benchmark::State& state) { exchange<vesk::PosixSerialPort>(state, false); }
void BM_PosixExchangeUsbChecked(benchmark::State& state) {
  exchange<vesk::PosixSerialPort>(state, false, true);
}
void BM_PosixExchangeRs485(benchmark::State& state) {
  exchange<vesk::PosixSerialPort>(state, true);
}

// The reply check alone, over the frame and then over password and frame
// (the longest way through).
void BM_ReplySealCheck(benchmark::State& state) {
  vesk::Frame39 reply{};
  reply[5] = 0x42;
  vesk::sealReply(reply, true, 1234);
  const vesk::ReplySeal seal{true, false};
  for (auto _ : state) {
    benchmark::DoNotOptimize(reply);
    benchmark::DoNotOptimize(vesk::replySealValid(reply, seal, true, 1234));
  }
}

// The share of QSerialPort's own open and close (its lock file is written
// and synced to disk on every open), to tell it apart from the exchange.
template <typename Port>
void openClose(benchmark::State& state) {
  vesk::testing::PtyPeer peer;
  if (!peer.ready()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  Port port;
  for (auto _ : state) {
    if (!port.open(peer.slavePath())) {
      state.SkipWithError("open failed");
      return;
    }
    port.close();
  }
}

void BM_QSerialPortOpenClose(benchmark::State& state) { openClose<vesk::QtSerialPort>(state); }
void BM_PosixOpenClose(benchmark::State& state) { openClose<vesk::PosixSerialPort>(state); }

BENCHMARK(BM_PosixExchangeUsb)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PosixExchangeUsbChecked)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReplySealCheck);
BENCHMARK(BM_PosixExchangeRs485)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PosixOpenClose)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QSerialPortExchangeUsb)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QSerialPortExchangeRs485)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QSerialPortOpenClose)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
