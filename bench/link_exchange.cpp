// One device exchange on a pseudo-terminal whose other side answers at once:
// what the program itself adds to the line time, with the port opened and
// closed for the exchange as the link always does. Through QSerialPort and
// through the POSIX terminal port that the programs use on Unix.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "../tests/core/link/scripted_port.h"
#include "../tests/platform/pty_peer.h"
#include "link/link.h"
#include "platform/posix_serial_port.h"
#include "platform/qt_serial_port.h"

namespace {

// Counts the trace events it is told of, at no cost of its own.
struct CountingTrace final : vesk::TraceObserver {
  void onTraceEvent(const vesk::TraceEvent& event) override {
    benchmark::DoNotOptimize(event.bytes.data());
    ++events;
  }
  std::size_t events = 0;
};

template <typename Port>
void exchange(benchmark::State& state, bool rs485, bool connectFirst = false,
              vesk::TraceObserver* trace = nullptr) {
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
  link.Trace = trace;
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
// The same with every frame traced: the trace off costs one pointer test
// per event, so the two without trace must not differ measurably.
void BM_PosixExchangeRs485Traced(benchmark::State& state) {
  CountingTrace trace;
  exchange<vesk::PosixSerialPort>(state, true, false, &trace);
}

// The link's own share of an exchange over a port in memory, where the
// trace would show if it cost anything: off, then told every event.
void inMemoryExchange(benchmark::State& state, vesk::TraceObserver* trace) {
  vesk::testing::ManualClock clock;
  vesk::testing::ScriptedPort port(clock);
  vesk::testing::FakeUnit unit;
  unit.rs485 = true;
  port.responder = unit.responder();
  vesk::TSprintM link(port, clock);
  link.PortName = "(mem)";
  link.Connected = 1;
  link.LinkMode = vesk::kLinkRs485;
  link.BaudIndex = 3;
  link.Trace = trace;
  vesk::FrameData out{};
  for (auto _ : state) {
    if (link.ReadClock(out) != vesk::kSuccess) {
      state.SkipWithError("exchange failed");
      return;
    }
  }
}
void BM_InMemoryExchangeTraceOff(benchmark::State& state) { inMemoryExchange(state, nullptr); }
void BM_InMemoryExchangeTraceOn(benchmark::State& state) {
  CountingTrace trace;
  inMemoryExchange(state, &trace);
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
BENCHMARK(BM_PosixExchangeRs485Traced)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_InMemoryExchangeTraceOff);
BENCHMARK(BM_InMemoryExchangeTraceOn);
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
