/*
 * Reads std::chrono::steady_clock as whole milliseconds since its epoch. steadyMillisecondClock
 * hands out one function-local static instance that every caller shares.
 */
#include "link/millisecond_clock.h"

#include <chrono>

namespace vesk {

std::uint64_t SteadyMillisecondClock::nowMs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

MillisecondClock& steadyMillisecondClock() {
  static SteadyMillisecondClock clock;
  return clock;
}

}  // namespace vesk
