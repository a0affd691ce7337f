#pragma once
// The exchange monitor's memory: trace events kept as rows to show (time,
// direction, bytes, command and target, result), paused and cleared at the
// user's word, and written out in the trace file format. The oldest rows go
// once kMaxRows are kept, so a monitor left open for days stays small.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/exchange_trace.h"

namespace vesk {

struct TraceRow {
  std::uint64_t ms = 0;  // since the log started or was last cleared
  TraceDirection direction = TraceDirection::Sent;
  std::vector<std::uint8_t> bytes;
  std::string command;  // "ReadConfigImage: блок управления, адрес 0x0040"
  std::string result;   // the failure's reason, "ответ", "часть ответа"
  TraceFailure failure = TraceFailure::None;
  std::uint64_t waitedMs = 0;
};

class TraceLog final : public TraceObserver {
 public:
  static constexpr std::size_t kMaxRows = 100000;

  void onTraceEvent(const TraceEvent& event) override;

  // While paused, events are not kept.
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  // Forgets every row; the times count from the next event.
  void clear();

  std::size_t size() const { return rows_.size(); }
  const TraceRow& row(std::size_t i) const { return rows_[i]; }
  // Rows dropped from the front since the last call (for a view's model).
  std::size_t takeDropped();

  // Every row as a trace file line, with its line end.
  std::string traceText() const;

 private:
  std::deque<TraceRow> rows_;
  bool paused_ = false;
  bool originSet_ = false;
  std::uint64_t origin_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace vesk
