#pragma once
// Lets the Qt event loop run pending events between frames; a no-op when the
// program has no application object.
#include "link/event_pump.h"

namespace vesk {

class QtEventPump final : public EventPump {
 public:
  void processEvents() override;
};

}  // namespace vesk
