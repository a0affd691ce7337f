#pragma once
// The test programs that start vesk-sim check at their end that none of
// their simulators outlived the tests.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vesk::sim::testing {

// Child processes of this test program that still run vesk-sim.
inline std::vector<std::string> simulatorsLeft() {
  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    long ppid = 0;
    if (!(stat >> pid >> comm >> state >> ppid) || ppid != ::getpid()) continue;
    if (comm == "(vesk-sim)") left.push_back(pid);
  }
  return left;
}

}  // namespace vesk::sim::testing
