#pragma once
// Starts vesk-sim as a child process and owns it: reads its "PORT <path>"
// line, and ends it (SIGTERM, then SIGKILL) when the object goes. The child
// also dies with its parent (PR_SET_PDEATHSIG), so no simulator outlives a
// crashed test or benchmark. For tests, benchmarks and scripts that need a
// device; the program path is usually VESK_SIM_PATH.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace vesk::sim {

class SimulatorProcess {
 public:
  SimulatorProcess(const std::string& program, const std::vector<std::string>& arguments,
                   std::chrono::milliseconds startTimeout = std::chrono::seconds(10));
  ~SimulatorProcess();
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // The pty path; empty when the simulator did not start.
  const std::string& port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Sends the signal and waits (up to 3 s, then SIGKILL); the exit status,
  // or minus the signal number that ended it.
  int stop(int signal);
  // Waits for the process to end by itself.
  int wait();
  // What the process wrote to standard error so far (after it ended: all).
  std::string errorText();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int status_ = -1;
  std::string port_;
};

}  // namespace vesk::sim
