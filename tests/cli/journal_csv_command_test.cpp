// `vesk events --csv` and `vesk faults --csv`: the shown rows as CSV on
// standard output, from the device and from a journal file, while -o still
// saves the journal file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "journals/journal_csv.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::lines;
using test::runVesk;
using test::SimProcess;

// The CSV line that a tab-separated row line of the same journal becomes:
// YYYY-MM-DD turns into dd.mm.yyyy, texts are quoted when they must be.
std::string csvOfTabLine(const std::string& line) {
  std::vector<std::string> f;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    f.push_back(line.substr(start, tab - start));
  f.push_back(line.substr(start));
  if (f.size() != 5) return "?";
  const std::string date = f[1].substr(8, 2) + "." + f[1].substr(5, 2) + "." + f[1].substr(0, 4);
  return f[0] + ";" + date + ";" + f[2] + ";" + csvField(f[3]) + ";" + csvField(f[4]) + "\r";
}

TEST(JournalCsvCommand, DeviceAndFileGiveTheSameCsvAsTheShownRows) {
  const fs::path dir = fs::temp_directory_path() / ("vesk-cli-csv-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string project = (dir / "a.kr5").string();
  ASSERT_EQ(runVesk(dir, {"import", std::string(VESK_TEST_DATA_DIR) + "/examples/small.xml", "-o",
                          project})
                .exitCode,
            0);
  SimProcess sim(
      {"--name", "vesk-cli-test-csv", "--load", project, "--events", "25", "--faults", "7"});
  for (const auto& [command, file, title] :
       {std::tuple{"events", "e.ke5", "Номер события;Дата;Время;События;Описание события\r"},
        std::tuple{"faults", "f.kf5", "Номер события;Дата;Время;Блок;Описание ошибки\r"}}) {
    const std::string saved = (dir / file).string();
    const auto live = runVesk(dir, {command, "--project", project, "--csv", "--order", "desc", "-o",
                                    saved, "--port", sim.port()});
    ASSERT_EQ(live.exitCode, 0) << live.err;
    EXPECT_TRUE(fs::exists(saved));
    const auto csv = lines(live.out);
    ASSERT_GT(csv.size(), 1u) << command;
    EXPECT_EQ(csv[0], title);  // no byte-order mark before it

    const auto tabs = lines(runVesk(dir, {command, saved, "--order", "desc"}).out);
    ASSERT_EQ(csv.size(), tabs.size() + 1) << command;
    for (std::size_t i = 0; i < tabs.size(); ++i) EXPECT_EQ(csv[i + 1], csvOfTabLine(tabs[i]));
    // From the file the CSV is the same; --header adds nothing to it.
    EXPECT_EQ(runVesk(dir, {command, saved, "--csv", "--header", "--order", "desc"}).out, live.out);
  }
  // A date range that holds nothing leaves the title line alone.
  const auto none = runVesk(dir, {"events", (dir / "e.ke5").string(), "--csv", "--from",
                                  "1999-01-01", "--to", "1999-01-02"});
  EXPECT_EQ(none.out, "Номер события;Дата;Время;События;Описание события\r\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vesk
