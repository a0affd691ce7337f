/*
 * Routes SIGINT through a handler that touches only lock-free atomics. watchInterrupts clears the
 * write state, points the handler at a connection's cancel request and installs it;
 * holdInterruptsForWrite makes it only print one notice; stopWatchingInterrupts restores the
 * default action. A first SIGINT sets the request; a second, or one with nothing watched, restores
 * the default action and re-raises, ending the program.
 */
#include "cli/interrupts.h"

#include <atomic>
#include <csignal>
#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vesk::cli {
namespace {

// Everything the handler touches is lock-free atomic: async-signal-safe.
std::atomic<CancelRequest*> watched{nullptr};
std::atomic<bool> writing{false};
std::atomic<bool> writeNoticeGiven{false};
static_assert(std::atomic<CancelRequest*>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) {
  if (writing.load()) {
    if (!writeNoticeGiven.exchange(true)) {
#ifndef _WIN32
      const ssize_t ignored =
          ::write(STDERR_FILENO, kWriteGoesOnText, std::strlen(kWriteGoesOnText));
      (void)ignored;
#endif
    }
    return;
  }
  CancelRequest* request = watched.load();
  if (request == nullptr || request->requested()) {
    // Asked twice (or nothing to cancel): the user means it.
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    return;
  }
  request->request();
}

void install() {
#ifndef _WIN32
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // With SA_RESTART, system calls the signal interrupts are restarted, so port I/O keeps going and
  // the cancel shows only through the request.
  action.sa_flags = SA_RESTART;  // the port's reads and writes carry on
  sigaction(SIGINT, &action, nullptr);
#else
  std::signal(SIGINT, onInterrupt);
#endif
}

}  // namespace

void watchInterrupts(CancelRequest& request) {
  writing.store(false);
  writeNoticeGiven.store(false);
  watched.store(&request);
  install();
}

void holdInterruptsForWrite() {
  writing.store(true);
  install();
}

void stopWatchingInterrupts() {
  std::signal(SIGINT, SIG_DFL);
  watched.store(nullptr);
  writing.store(false);
}

}  // namespace vesk::cli
