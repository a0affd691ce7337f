// `vesk module` and `vesk listing` on copies of the example module folders.
#ifdef VESK_CLI_PATH

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vesk {
namespace {
namespace fs = std::filesystem;

// exitCode stays -1 when the command could not be started or did not exit normally.
struct CliRun {
  int exitCode = -1;
  std::string out;
};

CliRun runCli(const std::string& arguments) {
  CliRun run;
  // `2>&1` merges the error stream into `out`, so refusal texts can be searched there too.
  FILE* pipe = ::popen((std::string(VESK_CLI_PATH) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = ::pclose(pipe);
  // A run ended by a signal reports -1 rather than an exit status.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Binary mode reads the file's exact bytes, so a changed line ending would also fail the
  // equality checks.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ModuleCliTest : public ::testing::Test {
 protected:
  // The folder is removed before use, so copies left by an earlier run with the same process id do
  // not carry over.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vesk_module_cli_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(VESK_TEST_DATA_DIR) / "examples/modules/L6", dir / "L6");
    fs::copy(fs::path(VESK_TEST_DATA_DIR) / "examples/modules/L2", dir / "L2");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ModuleCliTest, ShowsAndChangesAnL6Module) {
  CliRun run = runCli("module " + (dir / "L6").string());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "Модуль: L6\nТип блока: ЛКС-2-Л\nКод типа: 0x01010102\nАдрес блока: 17\n"
            "Версия АП: 2.01\nВерсия ПО: 5.16\nДата ПО: 12.03.2024\n"
            "Совместимость с Л2: Да\nСкорость CAN: 500 кбит/сек\n");

  const std::string before = slurp(dir / "L6" / "param.vl6");
  // A type from another family is refused with exit code 1, and the parameter file stays byte for
  // byte the same.
  run = runCli("module " + (dir / "L6").string() + " --type РМН-1");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(slurp(dir / "L6" / "param.vl6"), before);

  // --can-rate 2 shows as 1000 kbit/s and --l2 0 as "Нет"; the chosen type is shown under its full
  // name.
  run = runCli("module " + (dir / "L6").string() + " --type ЛКС-2-NC --address 3 --can-rate 2 --l2 0");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Тип блока: ЛКС-2-Л-NC\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Адрес блока: 3\n"), std::string::npos);
  EXPECT_NE(run.out.find("Совместимость с Л2: Нет\nСкорость CAN: 1000 кбит/сек\n"), std::string::npos);
  // The rewritten parameter file keeps its 164-byte size and leaves no ".new" file behind.
  EXPECT_EQ(slurp(dir / "L6" / "param.vl6").size(), 164u);
  EXPECT_FALSE(fs::exists(dir / "L6" / "param.vl6.new"));
}

TEST_F(ModuleCliTest, L2ModuleAndItsListing) {
  CliRun run = runCli("module " + (dir / "L2").string() + " --address 0");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out, "Модуль: L2\nТип блока: РМН-2-Л\nКод типа: 0x01010202\nАдрес блока: 0\n");

  run = runCli("listing " + (dir / "L2" / "logic.vl2").string());
  EXPECT_EQ(run.exitCode, 0);
  std::istringstream lines(run.out);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // The example logic file lists as 450 lines.
  ASSERT_EQ(all.size(), 450u);
  EXPECT_EQ(all[0], "0800 04 ST1");
  EXPECT_EQ(all[1], "8000 00 AND [0x0000] АДР:1 КАНАЛ:1");
  EXPECT_EQ(all[9].substr(4), " 06 CRC16");

  // A file longer than the logic area is refused, not cut.
  std::ofstream(dir / "big.vl2", std::ios::binary) << std::string(1038, '\0');
  run = runCli("listing " + (dir / "big.vl2").string());
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.out.find("длиннее 1037 байт"), std::string::npos);

  // The scratch folder itself holds only module folders and big.vl2, not a module's files, so it
  // is refused with exit code 1.
  run = runCli("module " + dir.string());
  EXPECT_EQ(run.exitCode, 1);
}

}  // namespace
}  // namespace vesk

#endif
