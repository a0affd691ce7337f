/*
 * Keeps trace events as display rows. onTraceEvent timestamps each row relative to the first event
 * kept since construction or clear, appends the request's target to the command, and sets the
 * result text by direction. traceText turns the rows back into events for traceLine. Past kMaxRows
 * the deque is trimmed from the front, and the number of trimmed rows is held until takeDropped
 * collects it.
 */
#include "link/trace_log.h"

#include "link/frame.h"

namespace vesk {

void TraceLog::onTraceEvent(const TraceEvent& event) {
  // A paused log also leaves the origin unset, so the first event kept after a pause that began
  // before any event fixes time zero.
  if (paused_) return;
  if (!originSet_) {
    origin_ = event.ms;
    originSet_ = true;
  }
  TraceRow row;
  // An event stamped before the origin is clamped to 0 instead of wrapping the unsigned
  // difference.
  row.ms = event.ms >= origin_ ? event.ms - origin_ : 0;
  row.direction = event.direction;
  row.bytes.assign(event.bytes.begin(), event.bytes.end());
  row.command = event.command;
  const std::string target = requestTarget(event.request);
  // Example: command "ReadConfigImage" and target "адрес 0x0040" become "ReadConfigImage: адрес
  // 0x0040". An empty command takes the target alone.
  if (!target.empty()) row.command += (row.command.empty() ? "" : ": ") + target;
  row.failure = event.failure;
  row.waitedMs = event.waitedMs;
  switch (event.direction) {
    case TraceDirection::Sent:
      break;
    case TraceDirection::Received:
      // Exactly a frame with CRC, or exactly a whole envelope, reads as a complete reply; any
      // other byte count is a partial one.
      row.result = event.bytes.size() == kFrameWithCrcSize || event.bytes.size() == kEnvelopeSize
                       ? "ответ"
                       : "часть ответа";
      break;
    case TraceDirection::Failed:
      row.result = failureText(event.failure, event.waitedMs);
      break;
  }
  rows_.push_back(std::move(row));
  if (rows_.size() > kMaxRows) {
    // One row is removed per push, so the size stays at kMaxRows once it is reached.
    rows_.pop_front();
    ++dropped_;
  }
}

void TraceLog::clear() {
  rows_.clear();
  originSet_ = false;
  dropped_ = 0;
}

std::size_t TraceLog::takeDropped() {
  const std::size_t n = dropped_;
  dropped_ = 0;
  return n;
}

std::string TraceLog::traceText() const {
  std::string text;
  for (const TraceRow& row : rows_) {
    // The event is rebuilt from the row's direction, bytes, failure and wait only; the command
    // text is not passed to traceLine.
    TraceEvent event;
    event.direction = row.direction;
    event.bytes = row.bytes;
    event.failure = row.failure;
    event.waitedMs = row.waitedMs;
    text += traceLine(row.ms, event);
    text += '\n';
  }
  return text;
}

}  // namespace vesk
