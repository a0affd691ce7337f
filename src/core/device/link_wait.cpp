/*
 * Polls `busy` between 10 ms sleeps and returns false once the time slept reaches the limit.
 */
#include "device/link_wait.h"

namespace vesk {

bool waitForFreeLink(const std::function<bool()>& busy, const std::function<void(int)>& sleep,
                     int limitMs) {
  for (int waited = 0; busy(); waited += kLinkWaitStepMs) {
    if (waited >= limitMs) return false;
    sleep(kLinkWaitStepMs);
  }
  return true;
}

}  // namespace vesk
