/*
 * Starts a program as a child process with its standard output and error on two pipes, then waits
 * for a line beginning "PORT " and keeps the rest of that line as the port. stop() and wait() reap
 * the child only once: they set pid_ to 0 and keep the decoded status in status_, so later calls
 * return that status. The destructor stops the child with SIGTERM before it closes both pipes.
 */
#include "sim/simulator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace vesk::sim {
namespace {

// Reads one byte at a time until a newline, the end of the pipe or the deadline. It polls in 100
// ms slices, so the deadline is checked even when nothing arrives. On a timeout it returns
// whatever it has read, without the newline.
std::string readLine(int fd, std::chrono::milliseconds timeout) {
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

// A normal exit gives its exit code; a death by a signal gives minus that signal, so SIGKILL (9)
// gives -9.
int decodeStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status); }

}  // namespace

SimulatorProcess::SimulatorProcess(const std::string& program, const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds startTimeout) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return;
  }
  // Everything the child needs is prepared before the fork.
  std::vector<std::string> strings;
  strings.push_back(program);
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, the death signal would never come, so the child
    // leaves at once.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  out_ = out[0];
  err_ = err[0];
  // After a failed fork, port_ stays empty, and stop() and wait() return status_ unchanged.
  if (pid_ < 0) return;
  const std::string line = readLine(out_, startTimeout);
  if (line.rfind("PORT ", 0) == 0) port_ = line.substr(5);
}

SimulatorProcess::~SimulatorProcess() {
  stop(SIGTERM);
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

int SimulatorProcess::stop(int signal) {
  if (pid_ <= 0) return status_;
  ::kill(pid_, signal);
  int status = 0;
  // 300 checks 10 ms apart give the child about three seconds to end before it gets SIGKILL.
  for (int i = 0; i < 300; ++i) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      status_ = decodeStatus(status);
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

int SimulatorProcess::wait() {
  if (pid_ <= 0) return status_;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = 0;
  status_ = decodeStatus(status);
  return status_;
}

std::string SimulatorProcess::errorText() {
  std::string text;
  char buffer[512];
  for (;;) {
    pollfd p{err_, POLLIN, 0};
    if (::poll(&p, 1, pid_ > 0 ? 0 : 1000) <= 0) break;
    const ssize_t n = ::read(err_, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace vesk::sim
