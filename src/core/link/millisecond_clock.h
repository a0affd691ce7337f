#pragma once
// A millisecond tick count for exchange deadlines. Tests inject a clock they
// advance themselves, so a late reply can be staged without waiting.
#include <cstdint>

namespace vesk {

class MillisecondClock {
 public:
  virtual ~MillisecondClock() = default;
  // Monotonic milliseconds from an arbitrary origin; never wraps in practice.
  virtual std::uint64_t nowMs() = 0;
};

// The real clock (std::chrono::steady_clock).
class SteadyMillisecondClock final : public MillisecondClock {
 public:
  std::uint64_t nowMs() override;
};

// One shared instance for links built without an explicit clock.
MillisecondClock& steadyMillisecondClock();

}  // namespace vesk
