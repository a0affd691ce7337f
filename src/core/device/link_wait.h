#pragma once
// Waiting for the link before a device operation starts: 10 ms sleeps while
// another command holds it. On the one thread a holder can only be a
// command further up the stack (its frames let events run), which cannot
// finish while we sleep, so the wait is bounded and the operation ends
// instead of hanging the program.
#include <functional>

namespace vesk {

inline constexpr int kLinkWaitStepMs = 10;
inline constexpr int kLinkWaitLimitMs = 1000;

// True when `busy` turned false within `limitMs`; sleeps through `sleep`.
bool waitForFreeLink(const std::function<bool()>& busy, const std::function<void(int)>& sleep,
                     int limitMs = kLinkWaitLimitMs);

}  // namespace vesk
