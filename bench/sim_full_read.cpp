// A full device read through the link, as "Загрузить конфигурацию" does it:
// the configuration image (1024 exchanges), the four node tables (4 × 4) and
// the logic image (4096), against vesk-sim over a real pseudo-terminal.
//  - NoWire: how many exchanges a second the link and simulator manage;
//  - Wire115200: replies paced at the USB line speed; "line_ratio" is the
//    measured time over the pure line time of every request and reply. The
//    link opens and closes the port for every exchange, and that host time
//    is part of the figure, as it would be on a real line;
//  - RawHost: the same frames from a host that keeps the pty open and does
//    nothing between exchanges, so the ratio shows the simulator's pacing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <array>
#include <chrono>
#include <vector>

#include "link/link.h"
#include "platform/serial_port_factory.h"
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
  // The port the programs use (on Unix the POSIX one; VESK_SERIAL_PORT=qt
  // measures Qt's).
  const auto port = vesk::makeSerialPort();
  vesk::TSprintM link(*port);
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

// The frames of the full read, sealed as the link seals them.
std::vector<vesk::Frame39> fullReadFrames() {
  std::vector<vesk::Frame39> frames;
  const auto add = [&](std::uint8_t p1, std::uint8_t p2, std::uint8_t p3, std::uint8_t code) {
    vesk::FrameArea area{};
    area[4] = 0xFF;
    area[5] = p1;
    area[6] = p2;
    area[7] = p3;
    area[8] = code;
    vesk::sealRequest(area, false, 0, false);
    vesk::Frame39 frame;
    std::copy(area.begin() + 4, area.end(), frame.begin());
    frames.push_back(frame);
  };
  for (unsigned i = 0; i < 1024; ++i) add(static_cast<std::uint8_t>(32 * i), static_cast<std::uint8_t>((32 * i) >> 8), 0, 0x20);
  for (std::uint8_t t = 0; t < 4; ++t) {
    for (std::uint8_t k = 0; k < 3; ++k) add(static_cast<std::uint8_t>(32 * k), 32, t, 0xE0);
    add(96, 31, t, 0xDF);
  }
  for (unsigned i = 0; i < 4096; ++i) {
    const unsigned a = 32 * i;
    add(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a >> 16), 0x60);
  }
  return frames;
}

void BM_FullDeviceRead_RawHost_Wire115200(benchmark::State& state) {
  vesk::sim::SimulatorProcess sim(VESK_SIM_PATH, {"--wire-baud", "115200"});
  const int fd = sim.port().empty() ? -1 : ::open(sim.port().c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) {
    state.SkipWithError("vesk-sim did not start");
    return;
  }
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
  const auto frames = fullReadFrames();
  double seconds = 0;
  std::int64_t exchanges = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& frame : frames) {
      if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) break;
      std::size_t got = 0;
      std::uint8_t reply[39];
      while (got < sizeof reply) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) break;
        const ssize_t n = ::read(fd, reply + got, sizeof reply - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      if (got != sizeof reply) {
        state.SkipWithError("no reply");
        ::close(fd);
        return;
      }
      ++exchanges;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ::close(fd);
  const double lineSeconds =
      std::chrono::duration<double>(vesk::sim::PtyServer::lineTime(39 + 39, 115200)).count() *
      static_cast<double>(exchanges);
  state.counters["exchanges"] = static_cast<double>(exchanges);
  state.counters["line_ratio"] = seconds / lineSeconds;
}

void BM_FullDeviceRead_NoWire(benchmark::State& state) { runFullRead(state, {}, 0); }
void BM_FullDeviceRead_Wire115200(benchmark::State& state) { runFullRead(state, {"--wire-baud", "115200"}, 115200); }

BENCHMARK(BM_FullDeviceRead_NoWire)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FullDeviceRead_Wire115200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FullDeviceRead_RawHost_Wire115200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
