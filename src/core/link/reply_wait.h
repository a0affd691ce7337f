#pragma once
// How long the link waits for a reply. Writes and commands wait the full
// 10 s: sent twice they could act twice. Requests that may safely be sent
// again (reads of the images, node tables, journals, settings and clock)
// give up after the line time of request and reply plus a margin learnt
// from this connection, so a reply lost on a noisy line costs a fraction of
// a second instead of ten. The retry then waits the full time again, so a
// unit that is merely slower than it has been is never given up on twice.
// A late answer is told from the next request's by the header the unit
// sends back (see TSprintM::RepliesEchoHeader).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/serial_port.h"

namespace vesk {

inline constexpr std::uint64_t kFullReplyWaitMs = 10000;
// Margin for a kind of request already answered on this connection: four
// times its slowest reply, within these bounds.
inline constexpr std::uint64_t kLearntMarginFloorMs = 50;
// A repeatable kind not yet answered on this connection borrows the slowest
// reply of any kind, but never waits less than this: a first read of
// journals or tables may well take longer than the connection test did.
inline constexpr std::uint64_t kUnseenMarginFloorMs = 500;
inline constexpr std::uint64_t kMarginFactor = 4;
// The line scan's connection test: line time plus this, a single try.
inline constexpr std::uint64_t kProbeMarginMs = 50;

// What the request in flight is, as far as waiting for its reply goes.
enum class RequestKind : std::uint8_t {
  Command,         // writes, commands: never shortened
  ConnectionTest,  // full wait, but its reply time is learnt
  ConfigPiece,
  LogicPiece,
  NodeTable,
  EventRecord,
  FaultRecord,
  JournalHeader,  // journal dates and counters
  Setting,
  Clock,
  Probe,  // the line scan: line time plus kProbeMarginMs, no retry
};
inline constexpr std::size_t kRequestKindCount = 11;

// May this kind be sent twice and so be given up on early?
bool repeatable(RequestKind kind);

// Milliseconds that `bytes` bytes take on the line (start bit, 8 data bits,
// parity bit, stop bits), rounded up.
std::uint64_t lineTimeMs(std::size_t bytes, const LineSettings& line);

// The slowest reply of each kind on one connection.
class ReplyWaitLearner {
 public:
  // The wait for the first try of a request of `kind` whose request and
  // reply take lineMs on the line. The retry always waits kFullReplyWaitMs.
  std::uint64_t firstWaitMs(RequestKind kind, std::uint64_t lineMs) const;
  // A reply of `kind` came replyMs after its request was sent.
  void observe(RequestKind kind, std::uint64_t replyMs);
  // A new connection learns afresh.
  void reset();
  std::optional<std::uint64_t> slowest(RequestKind kind) const {
    return slowest_[static_cast<std::size_t>(kind)];
  }

 private:
  std::array<std::optional<std::uint64_t>, kRequestKindCount> slowest_{};
  std::optional<std::uint64_t> slowestAny_;
};

}  // namespace vesk
