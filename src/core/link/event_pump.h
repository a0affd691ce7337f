#pragma once
// Lets pending user-interface events run while the link waits on the device,
// so timers and clicks still fire in the middle of a long transfer.
namespace vesk {

class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void processEvents() = 0;
};

// For programs without a window.
class NoEventPump final : public EventPump {
 public:
  void processEvents() override {}
};

NoEventPump& noEventPump();

}  // namespace vesk
