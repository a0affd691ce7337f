#pragma once
// A request to stop a long read, set by whoever watches the user (the Esc
// key or a cancel button of the window, SIGINT in the command-line tool) and
// looked at by the link between the frames of its multi-frame reads. Setting
// it is async-signal-safe. Writes never look at it: a configuration that is
// half written is worse than one that takes its time.
//
// The owner clears it before it starts an operation; the link never clears
// it, so a request that arrives between two commands of one operation (the
// configuration image and the node tables of a load, say) still stops the
// next one.
#include <atomic>

namespace vesk {

inline constexpr const char* kCancelledText = "Операция отменена";

class CancelRequest {
 public:
  void request() noexcept { requested_.store(true, std::memory_order_relaxed); }
  void clear() noexcept { requested_.store(false, std::memory_order_relaxed); }
  bool requested() const noexcept { return requested_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler must be able to set it");
  std::atomic<bool> requested_{false};
};

}  // namespace vesk
