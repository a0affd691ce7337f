/*
 * Drives the vesk command line as a separate process against a simulator process that listens on
 * its own port. Each test first imports the example design into a fresh directory as a.kr5. The
 * tests then write that project to the simulator and read it back, read journals live and from
 * saved files, print a signal report, query the parameters of the control unit, and check that bad
 * input ends with a non-zero exit.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_process.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::lines;
using test::readWhole;
using test::runVesk;
using test::SimProcess;

// The directory name joins the process id and the test name, so tests running at the same time
// never share files, and TearDown removes the directory whatever the outcome.
class DeviceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vesk-cli-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto imported =
        runVesk(dir, {"import", std::string(VESK_TEST_DATA_DIR) + "/examples/small.xml", "-o",
                      (dir / "a.kr5").string()});
    // Every test needs a.kr5, so a failed import stops the test at set-up.
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

// What is written comes back byte for byte: both images of the project.
TEST_F(DeviceCommands, WrittenImagesReadBackEqual) {
  SimProcess sim({"--name", "vesk-cli-test-write"});
  const auto written = runVesk(dir, {"write", path("a.kr5"), "--port", sim.port()});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_NE(written.err.find("Запись завершена"), std::string::npos);
  const auto read = runVesk(dir, {"read", "-o", path("b.kr5"), "--port", sim.port()});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const std::string a = readWhole(dir / "a.kr5");
  const std::string b = readWhole(dir / "b.kr5");
  // The file written by import may hold more than 163840 bytes, while a project read from the
  // device is exactly that long, so only its first 163840 bytes are compared.
  ASSERT_GE(a.size(), 163840u);
  ASSERT_EQ(b.size(), 163840u);  // read from the device: no extended section
  EXPECT_TRUE(a.compare(0, 163840, b) == 0);
}

// Journals read from the device, saved, reopened: the same rows.
TEST_F(DeviceCommands, JournalsSavedAndReopenedShowTheSame) {
  SimProcess sim({"--name", "vesk-cli-test-journals", "--load", path("a.kr5"), "--events", "40",
                  "--faults", "12"});
  // Events are listed ascending and faults descending. Each journal is read live with a header and
  // saved to a file, then reopened from that file with the same options, and the two outputs must
  // be identical text.
  for (const auto& [command, file, order] :
       {std::tuple{"events", "e.ke5", "asc"}, std::tuple{"faults", "f.kf5", "desc"}}) {
    const auto live = runVesk(dir, {command, "--project", path("a.kr5"), "--order", order,
                                    "--header", "-o", path(file), "--port", sim.port()});
    ASSERT_EQ(live.exitCode, 0) << live.err;
    const auto rows = lines(live.out);
    ASSERT_GT(rows.size(), 1u) << command;
    EXPECT_EQ(rows[0].rfind("Номер события\tДата\tВремя\t", 0), 0u);
    // The first data row starts with event number 1, followed by a date whose year begins with 20.
    EXPECT_EQ(rows[1].rfind("1\t20", 0), 0u) << rows[1];
    const auto reopened = runVesk(dir, {command, path(file), "--order", order, "--header"});
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
    EXPECT_EQ(reopened.out, live.out) << command;
  }
  // These sizes are what the saved files come to for the 40 events and 12 faults the simulator was
  // started with.
  EXPECT_EQ(fs::file_size(dir / "e.ke5"), 56818u);
  EXPECT_EQ(fs::file_size(dir / "f.kf5"), 42268u);

  // Ascending order from the file: times never decrease.
  const auto asc = lines(runVesk(dir, {"events", path("e.ke5"), "--order", "asc"}).out);
  for (std::size_t i = 1; i < asc.size(); ++i) {
    const auto key = [](const std::string& row) {
      const auto first = row.find('\t');
      // The 23 characters after the first tab hold the date and time columns, and they are
      // compared as plain strings.
      return row.substr(first + 1, 23);  // date and time columns
    };
    EXPECT_LE(key(asc[i - 1]), key(asc[i]));
  }
}

TEST_F(DeviceCommands, ReportAndBadInput) {
  const auto report = runVesk(dir, {"report", path("a.kr5")});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  EXPECT_NE(report.out.find("Имя сигнала\tИмя блока\tНомер подкл.\tАдрес регистра\tБит в рег.\n"),
            std::string::npos);
  EXPECT_NE(report.out.find("Блок управления ЦМК\t127\n"), std::string::npos);
  EXPECT_NE(report.out.find("\t0592\t00\n"), std::string::npos);

  // Nothing to read: a clear message and a non-zero exit.
  const auto missing = runVesk(dir, {"events", path("none.ke5")});
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("Ошибка чтения файла"), std::string::npos);
  // Three usage errors: an unknown order word, an impossible date (30 February), and block address
  // 128, which lies above the control unit's 127.
  EXPECT_NE(runVesk(dir, {"faults", "--order", "sideways"}).exitCode, 0);
  EXPECT_NE(runVesk(dir, {"events", path("e.ke5"), "--from", "2024-02-30"}).exitCode, 0);
  EXPECT_NE(runVesk(dir, {"params", "128"}).exitCode, 0);
}

TEST_F(DeviceCommands, ParamsOfTheControlUnit) {
  SimProcess sim({"--name", "vesk-cli-test-params", "--load", path("a.kr5")});
  const auto params = runVesk(dir, {"params", "127", "--port", sim.port()});
  ASSERT_EQ(params.exitCode, 0) << params.err;
  const auto rows = lines(params.out);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "Имя блока\tБлок управления ЦМК");
  EXPECT_EQ(rows[1], "CAN адрес\t127");
  // Row 2 is not checked here; row 3 shows that the control unit reports itself as connected.
  EXPECT_EQ(rows[3], "CAN связь\tПодключен");
}

}  // namespace
}  // namespace vesk
