/*
 * Accumulates bytes into fixed-size frames, each stamped with the arrival time of its first byte,
 * and drops a partial frame after a pause.
 */
#include "sim/frame_assembler.h"

namespace vesk::sim {

void FrameAssembler::feed(std::span<const std::uint8_t> bytes, Clock::time_point now, std::vector<Frame>& frames) {
  if (bytes.empty()) return;
  // All bytes of one call share `now`, so the pause is measured between calls, not between single
  // bytes.
  if (!buffer_.empty() && now - lastByte_ > gap_) buffer_.clear();
  lastByte_ = now;
  for (std::uint8_t byte : bytes) {
    if (buffer_.empty()) firstByte_ = now;
    buffer_.push_back(byte);
    if (buffer_.size() == frameSize_) {
      frames.push_back({std::move(buffer_), firstByte_});
      buffer_.clear();
    }
  }
}

}  // namespace vesk::sim
