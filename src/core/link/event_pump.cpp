/*
 * Hands out one shared do-nothing pump, created on first use.
 */
#include "link/event_pump.h"

namespace vesk {

NoEventPump& noEventPump() {
  static NoEventPump pump;
  return pump;
}

}  // namespace vesk
