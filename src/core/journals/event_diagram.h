#pragma once
// The event journal as a time diagram: one lane per signal that changed in
// the shown range, each a sorted vector of its changes, a lane of fault
// marks, and the bursts in which an input's activation led to an output's.
// Built from the decoded items and the block records; nothing here knows a
// window, so the diagram, its bursts and its cursors are tested without one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/configuration_model.h"
#include "journals/event_journal.h"
#include "journals/fault_journal.h"
#include "journals/journal_view.h"

namespace vesk {

inline constexpr std::size_t kNoDiagramRow = static_cast<std::size_t>(-1);

// One change of a signal: when (linear milliseconds, journalMilliseconds),
// the state after it, and the journal item it came from.
struct LaneChange {
  std::int64_t ms = 0;
  std::uint8_t state = 0;
  std::uint32_t item = 0;
};

struct DiagramLane {
  std::uint8_t block = 0;  // BlockTable index (address - 1)
  std::uint8_t signal = 0;
  bool input = true;
  std::string blockText;   // "[005] name", as the device tree writes it
  std::string signalText;  // "[ВХОД01] description" or "[ВЫХОД01] description"
  // In time order; changes of one millisecond keep their journal order.
  std::vector<LaneChange> changes;

  // The state before the first change: the opposite of what it changed to.
  std::uint8_t stateBefore() const;
  // The state after every change at or before `ms`.
  std::uint8_t stateAt(std::int64_t ms) const;
  // The first change at or after `ms` (changes.size() when none).
  std::size_t firstAtOrAfter(double ms) const;
};

// A drawn journal row: its lane and its place on the lane.
struct DiagramRow {
  std::int64_t ms = 0;
  std::uint32_t lane = 0;
  std::uint32_t change = 0;
};

struct DiagramFault {
  std::int64_t ms = 0;
  std::uint32_t item = 0;
  std::string text;  // the hint: block and fault description as the grid writes them
};

struct EventDiagram {
  // Ordered by block address, inputs before outputs, then signal number.
  std::vector<DiagramLane> lanes;
  // Every drawn row in time order (rows of one millisecond in journal order).
  std::vector<DiagramRow> rows;
  std::vector<DiagramFault> faults;  // in time order
  // Times of the rows of an unknown block or signal in the range, sorted;
  // they are not drawn and not recorded, only counted.
  std::vector<std::int64_t> unknownRows;
  // For each journal item, its index in `rows` (kNoDiagramRow when not drawn).
  std::vector<std::size_t> rowOfItem;

  bool empty() const { return rows.empty() && faults.empty(); }
  // The first and last time on the diagram, fault marks included.
  std::int64_t firstMs() const;
  std::int64_t lastMs() const;
  std::size_t rowOfJournalItem(std::size_t item) const;
};

// Keeps only rows in [fromMs, toMs] besides the date range (the cursors'
// span of an export).
struct TimeWindow {
  std::int64_t fromMs = 0;
  std::int64_t toMs = 0;
};

// The diagram of the items the grid shows under `range`.
EventDiagram BuildEventDiagram(std::span<const EventItem> items, const DateRange& range,
                               const BlockTable& blocks,
                               std::optional<TimeWindow> window = std::nullopt);

// Adds the fault journal's records in `range` as marks; `text` gives each
// mark's hint.
void AddFaultMarks(EventDiagram& diagram, std::span<const FaultItem> faults, const DateRange& range,
                   const std::function<std::string(const FaultItem&)>& text);

// The tree texts of a block and of its signals.
std::string diagramBlockText(const BlockRecord& block);
std::string diagramSignalText(const BlockRecord& block, bool input, std::size_t signal);

// A protection operation: a burst begins at an input's activation after at
// least a second without any row (or at the start of the range); it lasts
// until the next such second of silence. Its operating time runs from that
// activation to the first output activation at the same millisecond or later
// within the burst.
inline constexpr std::int64_t kBurstQuietMs = 1000;

struct Burst {
  std::size_t inputRow = 0;                 // index in EventDiagram::rows
  std::optional<std::size_t> outputRow;     // empty: no output was activated
  std::optional<std::int64_t> operatingMs;  // output time - input time
};

std::vector<Burst> FindBursts(const EventDiagram& diagram);

// What the readout says of a burst: the operating time from the input to
// the output, or that no output was activated.
std::string burstText(const EventDiagram& diagram, const Burst& burst);
inline constexpr const char* kNoBurstsText = "Срабатываний в показанном диапазоне нет";
inline constexpr const char* kNoNextBurstText = "Следующих срабатываний нет";
inline constexpr const char* kResolutionHint =
    "Время срабатывания измерено по журналу событий: его разрешение 1 мс";

// The change a click lands on: on `lane` when given, else on any lane; the
// nearest in time (the earlier one of two at the same distance).
struct SnappedChange {
  std::size_t lane = 0;
  std::size_t change = 0;
  std::size_t row = 0;  // index in EventDiagram::rows
  std::int64_t ms = 0;
};
std::optional<SnappedChange> SnapToChange(const EventDiagram& diagram,
                                          std::optional<std::size_t> lane, double ms);

// "dd.mm.yyyy hh:mm:ss.zzz" of a diagram time.
std::string diagramTimeText(std::int64_t ms);

}  // namespace vesk
