// Exit statuses scripts rely on: vesk diff, vesk write with its backup,
// vesk import of a design whose logic does not compile or without a hardware
// description, vesk alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "cli_process.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::lines;
using test::readWhole;
using test::runVesk;
using test::SimProcess;

// Fixture that gives each test its own empty temporary folder. The folder name joins the process
// id and the test name, so two tests never share one. The folder is wiped before and after every
// test.
class TransfersCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vesk-cli-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is cleared before it is created, so leftovers from an earlier run with the same
    // process id and test name cannot reach this test.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  // Builds the path of a shipped example design from the test data directory, which is fixed when
  // the tests are built.
  std::string example(const char* name) const {
    return std::string(VESK_TEST_DATA_DIR) + "/examples/" + name;
  }
  // Imports an example design into a project file inside the test folder. A failed import shows
  // the tool's standard error in the assertion message.
  void import(const char* design, const char* project) {
    const auto r = runVesk(dir, {"import", example(design), "-o", path(project)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  fs::path dir;
};

TEST_F(TransfersCli, DiffSaysWhetherTwoProjectsDiffer) {
  import("small.xml", "a.kr5");
  import("small.xml", "a2.kr5");
  import("substation.xml", "b.kr5");
  // Two imports of the same design compare equal: the status is 0 and the output is exactly the
  // no-changes line.
  const auto same = runVesk(dir, {"diff", path("a.kr5"), path("a2.kr5")});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.out, "Нет изменений\n");
  // Projects that differ give status 1. Each change is printed on its own non-empty line, and the
  // changes include an added block.
  const auto differ = runVesk(dir, {"diff", path("a.kr5"), path("b.kr5")});
  EXPECT_EQ(differ.exitCode, 1) << differ.err;
  const auto changes = lines(differ.out);
  ASSERT_FALSE(changes.empty());
  for (const auto& line : changes) EXPECT_FALSE(line.empty());
  EXPECT_NE(differ.out.find("Добавлен блок"), std::string::npos);
  // Status 2 covers a second project that cannot be found and a diff given only one project.
  EXPECT_EQ(runVesk(dir, {"diff", path("a.kr5"), path("missing.kr5")}).exitCode, 2);
  EXPECT_EQ(runVesk(dir, {"diff", path("a.kr5")}).exitCode, 2);
}

TEST_F(TransfersCli, WriteKeepsABackupThatRestoresTheDevice) {
  import("small.xml", "a.kr5");
  import("substation.xml", "b.kr5");
  // The simulated device starts loaded with project a. With --device, diff compares a project
  // against what the device holds and uses the same 0 and 1 statuses.
  SimProcess sim({"--name", "vesk-cli-test-backup", "--load", path("a.kr5")});
  EXPECT_EQ(runVesk(dir, {"diff", path("a.kr5"), "--device", "--port", sim.port()}).exitCode, 0);
  EXPECT_EQ(runVesk(dir, {"diff", path("b.kr5"), "--device", "--port", sim.port()}).exitCode, 1);

  // A write without --no-backup must leave exactly one file in the backups folder under the test
  // folder's appdata path. Its name must match the date-and-time pattern, and its full path must
  // appear on standard error.
  const auto written = runVesk(dir, {"write", path("b.kr5"), "--port", sim.port()});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const fs::path folder = dir / "appdata" / "vesk-configurator" / "backups";
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(folder)) backups.push_back(entry.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(std::regex_match(backups[0].filename().string(),
                               std::regex(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.kr5)")))
      << backups[0];
  EXPECT_NE(written.err.find(backups[0].string()), std::string::npos) << written.err;
  EXPECT_EQ(runVesk(dir, {"diff", path("b.kr5"), "--device", "--port", sim.port()}).exitCode, 0);

  // Writing the backup puts back what the device held.
  const auto restored =
      runVesk(dir, {"write", backups[0].string(), "--no-backup", "--port", sim.port()});
  ASSERT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(runVesk(dir, {"diff", path("a.kr5"), "--device", "--port", sim.port()}).exitCode, 0);
  // Only the first 163840 bytes of the backup and of a.kr5 are compared.
  EXPECT_EQ(readWhole(backups[0]).compare(0, 163840, readWhole(dir / "a.kr5"), 0, 163840), 0);
}

TEST_F(TransfersCli, ImportOfLogicThatDoesNotCompileWritesNothing) {
  // An element whose kind the compiler does not know.
  std::string design = readWhole(example("small.xml"));
  // Every occurrence of A1 in the design text becomes X1, which gives the element kind the
  // compiler does not know.
  design = std::regex_replace(design, std::regex("A1"), "X1");
  std::ofstream(dir / "bad.xml") << design;
  const auto r = runVesk(dir, {"import", path("bad.xml"), "-o", path("bad.kr5")});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(fs::exists(dir / "bad.kr5"));
  const auto errors = lines(r.err);
  ASSERT_EQ(errors.size(), 1u) << r.err;
  // rfind with position 0 checks that the line starts with the compile-failure text.
  EXPECT_EQ(errors[0].rfind("Ошибка: Логика не скомпилирована", 0), 0u) << r.err;
}

// --catalogue points at a path that does not exist. The import must exit with 1, write no project,
// and print an error that starts with the not-found text and contains the path it tried.
TEST_F(TransfersCli, ImportWithoutAHardwareDescriptionFailsAndSaysWhereItLooked) {
  const std::string missing = path("nowhere/zelvo_devs.xml");
  const auto r = runVesk(
      dir, {"import", example("small.xml"), "-o", path("a.kr5"), "--catalogue", missing});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_FALSE(fs::exists(dir / "a.kr5"));
  EXPECT_EQ(r.err.rfind("Ошибка: Не найден файл описания аппаратуры", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
}

// With no arguments, standard output stays empty and the usage text goes to standard error with
// status 2.
TEST_F(TransfersCli, WithoutACommandUsageGoesToStandardErrorWithStatus2) {
  const auto r = runVesk(dir, {});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(r.err.rfind("Использование: vesk", 0), 0u) << r.err;
}

}  // namespace
}  // namespace vesk
