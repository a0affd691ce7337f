#pragma once
// Cuts the byte stream from the serial line into whole frames of a fixed
// size. A pause longer than the gap between two bytes of one frame discards
// the partial frame, as a device does on a real line, so one garbled or
// truncated request cannot shift every frame after it.
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

namespace vesk::sim {

class FrameAssembler {
 public:
  using Clock = std::chrono::steady_clock;

  FrameAssembler(std::size_t frameSize, std::chrono::milliseconds gap) : frameSize_(frameSize), gap_(gap) {}

  struct Frame {
    std::vector<std::uint8_t> bytes;
    Clock::time_point firstByte;  // when its first byte arrived
  };

  // Takes bytes that arrived at `now`; appends every frame they complete.
  void feed(std::span<const std::uint8_t> bytes, Clock::time_point now, std::vector<Frame>& frames);
  std::size_t pending() const { return buffer_.size(); }

 private:
  std::size_t frameSize_;
  std::chrono::milliseconds gap_;
  std::vector<std::uint8_t> buffer_;
  Clock::time_point firstByte_{};
  Clock::time_point lastByte_{};
};

}  // namespace vesk::sim
