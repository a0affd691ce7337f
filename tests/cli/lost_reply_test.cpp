// A read over a line that loses a reply: it completes with the same bytes
// as a clean read, soon, and its trace shows every request and the loss.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli_process.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::lines;
using test::readWhole;
using test::runVesk;
using test::SimProcess;

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  for (std::string f; std::getline(s, f, '\t');) out.push_back(f);
  if (!line.empty() && line.back() == '\t') out.push_back({});
  return out;
}

TEST(LostReplyCli, ReadCompletesWithExactBytesAndTheTraceMarksTheLoss) {
  const fs::path dir = fs::temp_directory_path() / ("vesk-lost-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string project = (dir / "s.kr5").string();
  ASSERT_EQ(runVesk(dir, {"import", std::string(VESK_TEST_DATA_DIR) + "/examples/substation.xml",
                          "-o", project})
                .exitCode,
            0);
  std::string clean;
  {
    SimProcess sim({"--load", project});
    const auto r = runVesk(dir, {"read", "-o", (dir / "clean.kr5").string(), "--port", sim.port()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    clean = readWhole(dir / "clean.kr5");
  }
  // The 100th request of the run gets no answer (a read has about 140).
  SimProcess sim({"--load", project, "--drop-every", "100"});
  const std::string trace = (dir / "trace.txt").string();
  const auto r = runVesk(
      dir, {"read", "-o", (dir / "lossy.kr5").string(), "--port", sim.port(), "--trace", trace});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readWhole(dir / "lossy.kr5"), clean);

  const auto events = lines(readWhole(trace));
  ASSERT_GT(events.size(), 100u);
  std::vector<std::string> sent;
  std::size_t received = 0, noReply = 0, retried = 0;
  long last = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto f = fields(events[i]);
    ASSERT_EQ(f.size(), 3u) << events[i];
    const long ms = std::stol(f[0]);
    EXPECT_GE(ms, last) << events[i];
    last = ms;
    if (f[1] == ">") {
      EXPECT_EQ(f[2].size(), 39u * 3 - 1) << events[i];  // 39 bytes in hex over USB
      sent.push_back(f[2]);
    } else if (f[1] == "<") {
      ++received;
    } else {
      ASSERT_EQ(f[1], "!") << events[i];
      if (f[2].rfind("нет ответа", 0) == 0) {
        ++noReply;
        ASSERT_LT(i + 2, events.size());
        EXPECT_EQ(fields(events[i + 1])[2], "повтор запроса");
        // The retry sends the very request that went unanswered.
        EXPECT_EQ(fields(events[i + 2])[2], sent.back());
      }
      if (f[2] == "повтор запроса") ++retried;
    }
  }
  // On a loaded machine a slow reply may be given up on too; each such
  // loss is marked and retried the same way.
  EXPECT_GE(noReply, 1u);
  EXPECT_EQ(retried, noReply);
  EXPECT_GE(received + noReply, sent.size());  // all answered but the lost ones
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vesk
