#pragma once
// Runs vesk-sim as a child process for one test: reads its "PORT <path>"
// line, and ends it (SIGTERM, then SIGKILL) when the object goes. The child
// also dies with the test program (PR_SET_PDEATHSIG), so no simulator
// outlives a crashed test.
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

namespace vesk::sim::testing {

class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> arguments) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::close(out[0]);
      ::close(err[0]);
      std::vector<char*> argv;
      std::string program = VESK_SIM_PATH;
      argv.push_back(program.data());
      for (auto& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
    const std::string line = readLine(out_, std::chrono::seconds(10));
    if (line.rfind("PORT ", 0) == 0) port_ = line.substr(5);
  }
  ~SimProcess() {
    stop(SIGTERM);
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  const std::string& port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Sends the signal and waits for the end; the exit status (or -signal).
  int stop(int signal) {
    if (pid_ <= 0) return status_;
    ::kill(pid_, signal);
    int status = 0;
    for (int i = 0; i < 300; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return status_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    status_ = -SIGKILL;
    return status_;
  }
  // Waits for the process to end by itself (bad options and the like).
  int wait() {
    if (pid_ <= 0) return status_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return status_;
  }
  std::string errorText() {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(err_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

 private:
  static std::string readLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(fd, &c, 1) != 1) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return line;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int status_ = -1;
  std::string port_;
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
