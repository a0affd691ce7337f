/*
 * Computes how long to wait for a reply: the exchange's line time from lineTimeMs plus a margin
 * that ReplyWaitLearner derives from the slowest replies observed. Margins shrink only after
 * observe has been called with reply times, and reset clears them between connections. Until some
 * reply has been observed, every repeatable kind except Probe waits the full time.
 */
#include "link/reply_wait.h"

#include <algorithm>

namespace vesk {

bool repeatable(RequestKind kind) {
  switch (kind) {
    case RequestKind::ConfigPiece:
    case RequestKind::LogicPiece:
    case RequestKind::NodeTable:
    case RequestKind::EventRecord:
    case RequestKind::FaultRecord:
    case RequestKind::JournalHeader:
    case RequestKind::Setting:
    case RequestKind::Clock:
    case RequestKind::Probe:
      return true;
    case RequestKind::Command:
    case RequestKind::ConnectionTest:
      return false;
  }
  // Covers values outside the enumerators, which are treated as not repeatable.
  return false;
}

std::uint64_t lineTimeMs(std::size_t bytes, const LineSettings& line) {
  // A zero baud rate would divide by zero, so it counts as no line time at all.
  if (line.baudRate == 0) return 0;
  const std::uint64_t bitsPerByte = 1u + line.dataBits + (line.parity == Parity::None ? 0u : 1u) +
                                    (line.stopBits == StopBits::Two ? 2u : 1u);
  const std::uint64_t bits = bitsPerByte * bytes * 1000u;
  return (bits + line.baudRate - 1) / line.baudRate;
}

std::uint64_t ReplyWaitLearner::firstWaitMs(RequestKind kind, std::uint64_t lineMs) const {
  // The probe ignores learnt times and never falls back to the full wait.
  if (kind == RequestKind::Probe) return lineMs + kProbeMarginMs;
  if (!repeatable(kind)) return kFullReplyWaitMs;
  std::uint64_t margin = 0;
  if (const auto& seen = slowest_[static_cast<std::size_t>(kind)]) {
    // Example: with a slowest ConfigPiece reply of 20 ms and lineMs 4, the margin is max(80, 50) =
    // 80 and the wait is 84 ms. A kind never answered, with 20 ms the slowest of any kind, gets
    // margin 500 and waits 504 ms.
    margin = std::max(kMarginFactor * *seen, kLearntMarginFloorMs);
  } else if (slowestAny_) {
    margin = std::max(kMarginFactor * *slowestAny_, kUnseenMarginFloorMs);
  } else {
    return kFullReplyWaitMs;
  }
  // The cap keeps a large learnt margin from ever exceeding the full wait.
  return std::min(lineMs + margin, kFullReplyWaitMs);
}

void ReplyWaitLearner::observe(RequestKind kind, std::uint64_t replyMs) {
  auto& seen = slowest_[static_cast<std::size_t>(kind)];
  // Only maxima are kept, so one slow reply raises the margins for the rest of the connection.
  seen = std::max(seen.value_or(0), replyMs);
  slowestAny_ = std::max(slowestAny_.value_or(0), replyMs);
}

void ReplyWaitLearner::reset() {
  slowest_ = {};
  slowestAny_.reset();
}

}  // namespace vesk
