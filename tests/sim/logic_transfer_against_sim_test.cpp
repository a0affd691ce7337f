// The logic write end to end: `vesk tmd --write` against the device
// simulator on a real pseudo-terminal.
#ifdef VESK_SIM_PATH

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "link/frame.h"
#include "sim/sim_process.h"

namespace vesk {
namespace {

using sim::testing::RawPort;
using sim::testing::SimProcess;

struct CliRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

CliRun runCli(const std::string& arguments) {
  CliRun run;
  const std::string command = std::string(VESK_CLI_PATH) + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// One raw frame to the control unit; the 32 reply data bytes.
std::vector<std::uint8_t> rawFrame(RawPort& port, std::array<std::uint8_t, 5> header,
                                   const std::vector<std::uint8_t>& data = {}) {
  FrameArea area{};
  std::copy(header.begin(), header.end(), area.begin() + kFrameAreaFrame);
  std::copy(data.begin(), data.end(), area.begin() + kFrameAreaFrame + frame::kData);
  sealRequest(area, false, 0, false);
  const std::vector<std::uint8_t> request(area.begin() + kFrameAreaFrame, area.end());
  const auto reply = port.exchange(request, kFrameWithCrcSize);
  if (reply.size() != kFrameWithCrcSize) return {};
  return std::vector<std::uint8_t>(reply.begin() + frame::kData, reply.begin() + frame::kData + 32);
}

const std::string kTransferFile = std::string(VESK_TEST_DATA_DIR) + "/examples/relay_logic.tmd";

TEST(LogicTransferWithSimulator, OutcomesAndBitRateRestore) {
  struct Case {
    const char* what;
    std::vector<std::string> simArguments;
    int record;
    const char* message;
    int exitCode;
  };
  // Requests the simulator counts: the preset below, the connection test,
  // setting 29 read and write, three packets, then their reads; a status-1
  // reply to the first read hands back zeros, which the comparison catches.
  const Case cases[] = {
      {"clean", {"--extra", "24:6"}, 1, "Конфигуратор ВЕСК: Данные записаны\n", 0},
      {"one packet read back wrong", {"--extra", "24:6", "--status1-every", "8"}, 1,
       "Конфигуратор ВЕСК: Данные записаны с ошибкой. Повторите запись\n", 1},
      {"module not on the bus", {"--extra", "24:6"}, 2, "Конфигуратор ВЕСК: Ошибка при записи\n", 1},
  };
  for (const Case& k : cases) {
    SimProcess sim(k.simArguments);
    ASSERT_FALSE(sim.port().empty()) << k.what;
    {
      RawPort raw(sim.port());
      ASSERT_TRUE(raw.isOpen());
      std::vector<std::uint8_t> preset(32, 0x55);
      preset[0] = 1;
      rawFrame(raw, {0x7F, 0x07, 0x00, 29, 0xE0}, preset);
    }
    const CliRun run = runCli("tmd " + kTransferFile + " --write " + std::to_string(k.record) +
                              " --can-rate 0 --port " + sim.port());
    EXPECT_EQ(run.output, k.message) << k.what;
    EXPECT_EQ(run.exitCode, k.exitCode) << k.what;
    RawPort raw(sim.port());
    const auto setting = rawFrame(raw, {0xFF, 29, 0x00, 0x04, 0xE0});
    ASSERT_EQ(setting.size(), 32u) << k.what;
    EXPECT_EQ(setting[0], 1) << k.what;
    EXPECT_EQ(setting[31], 0x55) << k.what;
  }
}

TEST(LogicTransferWithSimulator, ListsTheRecords) {
  const CliRun run = runCli("tmd " + kTransferFile);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "Модуль А [24]\nМодуль Б [25]\n");
  EXPECT_EQ(runCli("tmd /nonexistent.tmd").output, "Конфигуратор ВЕСК: Файл не найден\n");
}

}  // namespace
}  // namespace vesk

#endif
