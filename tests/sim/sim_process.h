#pragma once
// Helpers for tests over real pseudo-terminals: the simulator as a child
// process, and a raw host end of a pty.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/simulator_process.h"

namespace vesk::sim::testing {

// A vesk-sim child for one test.
class SimProcess : public SimulatorProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& arguments) : SimulatorProcess(VESK_SIM_PATH, arguments) {}
};

// The host end of a pty opened directly, for raw frames.
class RawPort {
 public:
  explicit RawPort(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(fd_, TCSANOW, &t);
    }
  }
  ~RawPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool isOpen() const { return fd_ >= 0; }

  // Sends the bytes and collects up to `expected` reply bytes; fewer when
  // nothing more comes within the time-out.
  std::vector<std::uint8_t> exchange(const std::vector<std::uint8_t>& request, std::size_t expected,
                                     std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
    ::tcflush(fd_, TCIOFLUSH);
    if (::write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return {};
    std::vector<std::uint8_t> reply;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (reply.size() < expected) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      std::uint8_t buffer[64];
      const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, expected - reply.size()));
      if (n > 0) reply.insert(reply.end(), buffer, buffer + n);
    }
    return reply;
  }

 private:
  int fd_ = -1;
};

}  // namespace vesk::sim::testing
