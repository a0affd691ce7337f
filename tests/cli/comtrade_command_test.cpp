// `vesk events --comtrade OUT`: a journal file (saved from the simulator)
// written as OUT.cfg / OUT.dat, whatever the order; the station named after
// the project; with --csv a usage error; an empty range writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::lines;
using test::readWhole;
using test::runVesk;
using test::SimProcess;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ComtradeCommand, JournalFileBecomesARecordBesideOut) {
  const fs::path dir =
      fs::temp_directory_path() / ("vesk-cli-comtrade-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string project = (dir / "Подстанция 7.kr5").string();
  ASSERT_EQ(runVesk(dir, {"import", std::string(VESK_TEST_DATA_DIR) + "/examples/small.xml", "-o",
                          project})
                .exitCode,
            0);
  const std::string saved = (dir / "e.ke5").string();
  {
    SimProcess sim({"--name", "vesk-cli-test-comtrade", "--load", project, "--events", "60"});
    const auto read =
        runVesk(dir, {"events", "--project", project, "-o", saved, "--port", sim.port()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
  }
  const auto rows = lines(runVesk(dir, {"events", saved}).out);
  std::size_t unknown = 0;
  for (const auto& row : rows) unknown += row.find("НЕИЗВЕСТНЫЙ БЛОК") != std::string::npos;

  const auto made = runVesk(dir, {"events", saved, "--comtrade", (dir / "rec.txt").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(made.out, "");
  if (unknown > 0) {
    EXPECT_NE(made.err.find("Пропущено событий неизвестных блоков: " + std::to_string(unknown)),
              std::string::npos)
        << made.err;
  }
  const std::string cfg = readWhole(dir / "rec.cfg");
  const std::string dat = readWhole(dir / "rec.dat");
  EXPECT_FALSE(fs::exists(dir / "rec.txt"));
  EXPECT_EQ(cfg.rfind("ВЕСК,ВЕСК,2013\r\n", 0), 0u) << cfg;
  EXPECT_EQ(count(cfg, "\n"), count(cfg, "\r\n"));
  EXPECT_EQ(count(dat, "\n"), count(dat, "\r\n"));
  EXPECT_NE(cfg.find("\r\nASCII\r\n1000\r\n"), std::string::npos);
  EXPECT_EQ(cfg.substr(cfg.size() - 5), "F,3\r\n");
  // One sample before the range and one per known row.
  const std::size_t samples = rows.size() - unknown + 1;
  EXPECT_EQ(count(dat, "\r\n"), samples);
  EXPECT_NE(cfg.find("\r\n0\r\n0," + std::to_string(samples) + "\r\n"), std::string::npos);

  // The order of the grid is no order of a record; the project names the station.
  ASSERT_EQ(runVesk(dir, {"events", saved, "--order", "desc", "--project", project, "--comtrade",
                          (dir / "desc").string()})
                .exitCode,
            0);
  EXPECT_EQ(readWhole(dir / "desc.dat"), dat);
  EXPECT_EQ(readWhole(dir / "desc.cfg").rfind("Подстанция 7,ВЕСК,2013\r\n", 0), 0u);

  // With --csv: a usage error; an empty range: a message and no file.
  EXPECT_EQ(runVesk(dir, {"events", saved, "--csv", "--comtrade", (dir / "x").string()}).exitCode,
            2);
  const auto none = runVesk(dir, {"events", saved, "--from", "1999-01-01", "--to", "1999-01-02",
                                  "--comtrade", (dir / "none").string()});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("нет событий известных блоков"), std::string::npos) << none.err;
  EXPECT_FALSE(fs::exists(dir / "none.cfg"));
  EXPECT_FALSE(fs::exists(dir / "none.dat"));
  EXPECT_FALSE(fs::exists(dir / "x.cfg"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vesk
