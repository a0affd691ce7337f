#pragma once
// What went over the wire, for diagnosing a misbehaving line: every request
// as sent, every reply as received (a partial one too), and why an exchange
// failed. The link tells an observer when one is set; without one it spends
// a pointer test per event and builds nothing.
//
// The trace file has one event a line, tab-separated: milliseconds since
// the trace started, then ">" and the bytes sent in hex, "<" and the bytes
// received in hex, or "!" and the reason.
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace vesk {

enum class TraceDirection : std::uint8_t { Sent, Received, Failed };

enum class TraceFailure : std::uint8_t {
  None,
  NoReply,    // nothing (or not all of it) within the wait
  Checksum,   // envelope or frame checksum wrong
  Refused,    // status 1
  Discarded,  // a whole, sound reply that is not the answer to this request
  PortError,  // the port would not open, write or read
  Retried,    // the request goes out once more
};

struct TraceEvent {
  std::uint64_t ms = 0;  // the link's clock
  TraceDirection direction = TraceDirection::Sent;
  std::span<const std::uint8_t> bytes;  // sent or received bytes
  TraceFailure failure = TraceFailure::None;
  std::uint64_t waitedMs = 0;  // NoReply: how long the reply was waited for
  const char* command = "";    // the link command in flight, e.g. "ReadConfigImage"
  // The 39-byte request (device frame and checksum) the event belongs to.
  std::span<const std::uint8_t> request;
};

class TraceObserver {
 public:
  virtual ~TraceObserver() = default;
  virtual void onTraceEvent(const TraceEvent& event) = 0;
};

// Bytes as upper-case hex pairs separated by blanks.
std::string hexBytes(std::span<const std::uint8_t> bytes);
// ">", "<" or "!".
const char* directionMark(TraceDirection direction);
// The reason of a failure event, in the user's words.
std::string failureText(TraceFailure failure, std::uint64_t waitedMs);
// The trace file line of an event (without the line end).
std::string traceLine(std::uint64_t msSinceStart, const TraceEvent& event);
// What a request addresses, in the user's words: "блок управления,
// адрес 0x0040", "модуль 5, объект 0x5002.0" ... (empty for no request).
std::string requestTarget(std::span<const std::uint8_t> request);

// Writes every event to a stream as trace file lines, the times counted
// from `originMs` of the link's clock. Flushed line by line, so a trace of
// a command that hangs or is killed is complete up to that point.
class TraceFileWriter final : public TraceObserver {
 public:
  TraceFileWriter(std::ostream& out, std::uint64_t originMs) : out_(out), origin_(originMs) {}
  void onTraceEvent(const TraceEvent& event) override;

 private:
  std::ostream& out_;
  std::uint64_t origin_;
};

}  // namespace vesk
