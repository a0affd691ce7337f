// Reading the whole device from the simulator, as "Загрузить
// конфигурацию" does: 1024 configuration frames, the four node tables and
// 4096 logic frames, each exchange opening and closing the port.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_load.h"
#include "device/device_model.h"
#include "journals/journal_reading.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"

// `environ` is passed to posix_spawn, so the simulator inherits the benchmark's own environment.
extern char** environ;

namespace {

using namespace vesk;

// A vesk-sim for the length of the benchmark; its first line names the pty.
class Simulator {
 public:
  // Spawns the simulator with its stdout on a pipe and reads its first line one byte at a time, up
  // to a newline or end of input. If the pipe cannot be made, or the line does not start with
  // "PORT ", `port_` stays empty, and both benchmarks skip on that.
  Simulator() {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its stdout into the pipe and closes its copy of the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{VESK_SIM_PATH, "--name", "vesk-bench-device-read"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn(&pid_, VESK_SIM_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so the read loop sees end of input if the simulator exits
    // before writing a newline.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    // `substr(5)` skips the five characters "PORT ", so "PORT /dev/pts/4" gives "/dev/pts/4".
    if (line.rfind("PORT ", 0) == 0) port_ = line.substr(5);
  }
  // The simulator is stopped with SIGTERM and then reaped, so none outlives the benchmark.
  ~Simulator() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  const std::string& port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::string port_;
};

void BM_ReadWholeDevice(benchmark::State& state) {
  Simulator sim;
  if (sim.port().empty()) {
    state.SkipWithError("vesk-sim did not start");
    return;
  }
  const auto port = makeSerialPort();
  TSprintM link(*port);
  // The pty path goes in parentheses ahead of a display label.
  link.PortName = "(" + sim.port() + ")Симулятор ВЕСК";
  link.LinkMode = kLinkUsb;
  link.Connected = 1;
  SilentMessages messages;
  Catalogue catalogue(std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", messages);
  auto model = std::make_unique<DeviceModel>();
  for (auto _ : state) {
    if (!LoadDeviceModel(*model, catalogue, messages, link)) state.SkipWithError("read failed");
  }
  // This is a fixed total, 1024 + 16 + 4096 = 5136, not a count taken from the read.
  state.counters["frames"] = 1024 + 4 * 4 + 4096;
}
// Only two iterations run, timed in seconds.
BENCHMARK(BM_ReadWholeDevice)->Iterations(2)->Unit(benchmark::kSecond);

void BM_ReadEventJournal(benchmark::State& state) {
  Simulator sim;
  if (sim.port().empty()) {
    state.SkipWithError("vesk-sim did not start");
    return;
  }
  const auto port = makeSerialPort();
  TSprintM link(*port);
  link.PortName = "(" + sim.port() + ")Симулятор ВЕСК";
  link.Connected = 1;
  SilentMessages messages;
  Catalogue catalogue(std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", messages);
  auto model = std::make_unique<DeviceModel>();
  model->configurationLength = 1;  // names do not matter here: skip the configuration read
  auto journal = std::make_unique<EventJournal>();
  for (auto _ : state) {
    // Statistics start fresh for each read.
    JournalStatistics statistics;
    if (ReadEventJournal(link, *model, catalogue, *journal, statistics, messages) ==
        JournalReadOutcome::Failed)
      state.SkipWithError("read failed");
  }
}
BENCHMARK(BM_ReadEventJournal)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  // The Qt core application exists before any benchmark runs and lasts for the whole run.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
