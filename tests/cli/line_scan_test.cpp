// vesk scan against vesk-sim units sharing one line, each answering only
// its own address at its own line settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_process.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::lines;
using test::runVesk;
using test::SimProcess;

// Each test works in its own temporary directory, named by process id and test name, so concurrent
// test runs do not share files.
class LineScanCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vesk-scan-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(LineScanCli, FindsExactlyTheUnitsAtTheirOwnSettings) {
  // Each unit is given as address, speed, parity and stop bits; the password makes every unit
  // report "пароль" in the last column.
  SimProcess sim({"--unit", "2:9600:even:1", "--unit", "7:38400:none:2", "--unit",
                  "12:38400:even:1", "--password", "1234"});
  // Two speeds, two parities and two stop bit counts give eight settings tried at each of the
  // twelve addresses.
  const auto all = runVesk(dir, {"scan", "--port", sim.port(), "--speeds", "9600,38400", "--parity",
                                 "none,even", "--stop-bits", "1,2", "--addresses", "1-12"});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  // Rows come in address order, with the parity shown by its Russian label, even as "Чет" and none
  // as "Нет", and the count line ends standard output.
  EXPECT_EQ(lines(all.out), (std::vector<std::string>{
                                "2\t9600\tЧет\t1\tпароль",
                                "7\t38400\tНет\t2\tпароль",
                                "12\t38400\tЧет\t1\tпароль",
                                "Найдено устройств: 3",
                            }));
  // Progress goes to standard error, so standard output holds only the rows and the count.
  EXPECT_NE(all.err.find("38400"), std::string::npos) << "progress on standard error";

  // Within addresses 5 to 8 at 38400 baud with 2 stop bits only unit 7 answers; no parity list is
  // given, yet unit 7 is found at parity none.
  const auto range = runVesk(dir, {"scan", "--port", sim.port(), "--speeds", "38400", "--stop-bits",
                                   "2", "--addresses", "5-8"});
  EXPECT_EQ(range.exitCode, 0) << range.err;
  EXPECT_EQ(lines(range.out),
            (std::vector<std::string>{"7\t38400\tНет\t2\tпароль", "Найдено устройств: 1"}));
}

// A unit that accepts every parity and stop bit count at its speed is one
// unit: listed once, at the first setting it answered to.
TEST_F(LineScanCli, AUnitAnsweringAtSeveralSettingsIsListedOnce) {
  // The unit is given without parity or stop bits, so it answers at every combination; only the
  // first one tried, none with 1 stop bit, is listed.
  SimProcess sim({"--unit", "5:9600"});
  const auto r = runVesk(dir, {"scan", "--port", sim.port(), "--speeds", "9600", "--parity",
                               "none,even", "--stop-bits", "1,2", "--addresses", "4-6"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(lines(r.out), (std::vector<std::string>{"5\t9600\tНет\t1\tбез пароля",
                                                    "Найдено устройств: 1"}));
}

TEST_F(LineScanCli, AnEmptyLineExitsOneAndBadListsTwo) {
  // The only unit sits at address 100 and 4800 baud, both outside the scan, so nothing is found;
  // the exit code is 1, yet the count line is still printed.
  SimProcess sim({"--unit", "100:4800"});
  const auto empty =
      runVesk(dir, {"scan", "--port", sim.port(), "--speeds", "9600", "--addresses", "1-4"});
  EXPECT_EQ(empty.exitCode, 1) << empty.err;
  EXPECT_EQ(lines(empty.out), (std::vector<std::string>{"Найдено устройств: 0"}));

  // An unsupported speed, an unknown parity, three stop bits, a reversed range and address 0 each
  // count as bad arguments: exit code 2 and nothing on standard output.
  for (const std::vector<std::string>& bad : {
           std::vector<std::string>{"--speeds", "1234"},
           std::vector<std::string>{"--parity", "mark"},
           std::vector<std::string>{"--stop-bits", "3"},
           std::vector<std::string>{"--addresses", "9-3"},
           std::vector<std::string>{"--addresses", "0-5"},
       }) {
    std::vector<std::string> args{"scan", "--port", sim.port()};
    args.insert(args.end(), bad.begin(), bad.end());
    const auto r = runVesk(dir, args);
    EXPECT_EQ(r.exitCode, 2) << bad[0] << " " << bad[1];
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  // A port path that does not exist is also treated as a bad argument, code 2, unlike the empty
  // line's code 1.
  const auto noPort =
      runVesk(dir, {"scan", "--port", (dir / "no-such-port").string(), "--addresses", "1-2"});
  EXPECT_EQ(noPort.exitCode, 2) << noPort.err;
}

}  // namespace
}  // namespace vesk
