/*
 * Builds the time diagram from journal event items. Items in the date range (and optional window)
 * are sorted by time, and each known block signal gets its own lane, ordered by block, inputs
 * before outputs, then signal number. Each row points at one change of one lane, and rowOfItem
 * maps journal indices back to rows. Rows of unknown blocks or signals keep only their times.
 * FindBursts, SnapToChange and the lane searches rely on rows, lane changes, unknownRows and
 * faults being time-sorted.
 */
#include "journals/event_diagram.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "journals/journal_time.h"

namespace vesk {

std::uint8_t DiagramLane::stateBefore() const {
  // The level before the first change is the opposite of that change: a first change to 0 means
  // the lane was at 1.
  return changes.empty() || changes.front().state != 0 ? 0 : 1;
}

std::uint8_t DiagramLane::stateAt(std::int64_t ms) const {
  // A change at exactly ms already counts: with changes at 100 (to 1) and 200 (to 0), ms 200 gives
  // 0 and ms 199 gives 1.
  const auto after = std::upper_bound(changes.begin(), changes.end(), ms,
                                      [](std::int64_t t, const LaneChange& c) { return t < c.ms; });
  return after == changes.begin() ? stateBefore() : std::prev(after)->state;
}

std::size_t DiagramLane::firstAtOrAfter(double ms) const {
  const auto at =
      std::lower_bound(changes.begin(), changes.end(), ms,
                       [](const LaneChange& c, double t) { return static_cast<double>(c.ms) < t; });
  return static_cast<std::size_t>(at - changes.begin());
}

std::int64_t EventDiagram::firstMs() const {
  // Rows and faults are both time-sorted, so only their fronts are compared. With neither, the
  // diagram starts at 0.
  std::int64_t first = rows.empty() ? (faults.empty() ? 0 : faults.front().ms) : rows.front().ms;
  if (!faults.empty()) first = std::min(first, faults.front().ms);
  return first;
}

std::int64_t EventDiagram::lastMs() const {
  std::int64_t last = rows.empty() ? (faults.empty() ? 0 : faults.back().ms) : rows.back().ms;
  if (!faults.empty()) last = std::max(last, faults.back().ms);
  return last;
}

std::size_t EventDiagram::rowOfJournalItem(std::size_t item) const {
  return item < rowOfItem.size() ? rowOfItem[item] : kNoDiagramRow;
}

std::string diagramBlockText(const BlockRecord& block) {
  return fmt::format("[{:03d}] {}", block.address, block.name);
}

// Numbers show 1-based. A number beyond the block's entry table shows with an empty description.
std::string diagramSignalText(const BlockRecord& block, bool input, std::size_t signal) {
  if (input)
    return fmt::format("[ВХОД{:02d}] {}", signal + 1,
                       signal < kInputEntries ? block.inputs[signal].description : "");
  return fmt::format("[ВЫХОД{:02d}] {}", signal + 1,
                     signal < kOutputEntries ? block.outputs[signal].description : "");
}

namespace {

// Lanes are keyed so that the key's order is the lanes' order: block, then
// inputs before outputs, then the signal number (below 32 either way).
constexpr std::size_t kSignalsPerBlock = 64;
// For example block 3, output 5 gives 3·64 + 32 + 5 = 229. The build reads it back as 229 / 64 = 3
// and 229 % 64 = 37 ≥ 32 (an output), with signal 37 % 32 = 5.
constexpr std::size_t laneKey(std::size_t block, bool input, std::size_t signal) {
  return block * kSignalsPerBlock + (input ? 0 : 32) + signal;
}

bool knownSignal(const EventItem& item, const BlockTable& blocks) {
  if (item.block == kUnknownJournalEntry || item.signal == kUnknownJournalEntry) return false;
  // A block index outside the table, or a record with address 0, makes the row unknown.
  if (item.block >= blocks.size() || blocks[item.block].address == 0) return false;
  return item.isInput == 1 ? item.signal < kInputEntries : item.signal < kOutputEntries;
}

}  // namespace

EventDiagram BuildEventDiagram(std::span<const EventItem> items, const DateRange& range,
                               const BlockTable& blocks, std::optional<TimeWindow> window) {
  EventDiagram diagram;
  diagram.rowOfItem.assign(items.size(), kNoDiagramRow);

  // The items in range, in time order; equal times keep their journal order.
  std::vector<std::int64_t> times(items.size());
  std::vector<std::uint32_t> order;
  order.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // times is filled only for items in range; only the indices kept in order are read later.
    if (!range.contains(items[i].time)) continue;
    times[i] = journalMilliseconds(items[i].time);
    if (window && (times[i] < window->fromMs || times[i] > window->toMs)) continue;
    order.push_back(static_cast<std::uint32_t>(i));
  }
  // Keeping journal order for equal milliseconds fixes the order of rows and of each lane's
  // changes.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return times[a] < times[b]; });

  constexpr std::size_t kKeys = kBlockCount * kSignalsPerBlock;
  std::vector<std::uint32_t> laneOfKey(kKeys, 0);
  std::vector<std::uint32_t> changesOfKey(kKeys, 0);
  // First pass: counts changes per lane key, so the lanes can be reserved. It also collects
  // unknown rows, which come out time-sorted.
  for (const std::uint32_t i : order) {
    const EventItem& item = items[i];
    if (!knownSignal(item, blocks)) {
      diagram.unknownRows.push_back(times[i]);
      continue;
    }
    ++changesOfKey[laneKey(item.block, item.isInput == 1, item.signal)];
  }
  // Walking the keys in ascending order creates the lanes already sorted, and laneOfKey records
  // each lane's index.
  for (std::size_t key = 0; key < kKeys; ++key) {
    if (changesOfKey[key] == 0) continue;
    laneOfKey[key] = static_cast<std::uint32_t>(diagram.lanes.size());
    DiagramLane lane;
    lane.block = static_cast<std::uint8_t>(key / kSignalsPerBlock);
    lane.input = key % kSignalsPerBlock < 32;
    lane.signal = static_cast<std::uint8_t>(key % 32);
    const BlockRecord& block = blocks[lane.block];
    lane.blockText = diagramBlockText(block);
    lane.signalText = diagramSignalText(block, lane.input, lane.signal);
    lane.changes.reserve(changesOfKey[key]);
    diagram.lanes.push_back(std::move(lane));
  }

  diagram.rows.reserve(order.size() - diagram.unknownRows.size());
  // Second pass over the same time order. Each lane's changes come out time-sorted, and
  // rows[r].change is the index of the change pushed on the same step.
  for (const std::uint32_t i : order) {
    const EventItem& item = items[i];
    if (!knownSignal(item, blocks)) continue;
    const std::uint32_t laneIndex = laneOfKey[laneKey(item.block, item.isInput == 1, item.signal)];
    DiagramLane& lane = diagram.lanes[laneIndex];
    diagram.rowOfItem[i] = diagram.rows.size();
    diagram.rows.push_back({times[i], laneIndex, static_cast<std::uint32_t>(lane.changes.size())});
    lane.changes.push_back({times[i], item.state, i});
  }
  return diagram;
}

void AddFaultMarks(EventDiagram& diagram, std::span<const FaultItem> faults, const DateRange& range,
                   const std::function<std::string(const FaultItem&)>& text) {
  // Replaces any earlier fault marks. Without a text function each mark's text is empty.
  diagram.faults.clear();
  for (std::size_t i = 0; i < faults.size(); ++i) {
    if (!range.contains(faults[i].time)) continue;
    diagram.faults.push_back({journalMilliseconds(faults[i].time), static_cast<std::uint32_t>(i),
                              text ? text(faults[i]) : std::string()});
  }
  std::stable_sort(diagram.faults.begin(), diagram.faults.end(),
                   [](const DiagramFault& a, const DiagramFault& b) { return a.ms < b.ms; });
}

std::vector<Burst> FindBursts(const EventDiagram& diagram) {
  std::vector<Burst> bursts;
  const auto& rows = diagram.rows;
  const auto& unknown = diagram.unknownRows;
  // The time of the latest row of any kind before drawn row i.
  auto previousRow = [&](std::size_t i) -> std::optional<std::int64_t> {
    std::optional<std::int64_t> previous;
    if (i > 0) previous = rows[i - 1].ms;
    // Unknown rows strictly before this row count as activity too, so they can keep a burst going
    // though they are not drawn.
    const auto u = std::lower_bound(unknown.begin(), unknown.end(), rows[i].ms);
    if (u != unknown.begin()) previous = std::max(previous.value_or(*std::prev(u)), *std::prev(u));
    return previous;
  };
  auto isActivation = [&](std::size_t i, bool input) {
    const DiagramLane& lane = diagram.lanes[rows[i].lane];
    return lane.input == input && lane.changes[rows[i].change].state == 1;
  };

  std::size_t i = 0;
  // A burst ends where a row comes kBurstQuietMs or more after the previous row of any kind. A
  // burst without an input activation is not reported.
  while (i < rows.size()) {
    // A burst's rows: from i up to the next second of silence.
    std::size_t end = i + 1;
    while (end < rows.size()) {
      const auto previous = previousRow(end);
      if (previous && rows[end].ms - *previous >= kBurstQuietMs) break;
      ++end;
    }
    std::size_t input = i;
    while (input < end && !isActivation(input, true)) ++input;
    if (input < end) {
      Burst burst;
      burst.inputRow = input;
      for (std::size_t o = i; o < end; ++o) {
        // The output is the first output activation in the burst not earlier than the input, which
        // may share its millisecond: input at 1000 ms and output at 1045 ms give 45 ms.
        if (rows[o].ms < rows[input].ms || !isActivation(o, false)) continue;
        burst.outputRow = o;
        burst.operatingMs = rows[o].ms - rows[input].ms;
        break;
      }
      bursts.push_back(burst);
    }
    i = end;
  }
  return bursts;
}

std::string burstText(const EventDiagram& diagram, const Burst& burst) {
  const auto name = [&](std::size_t row) {
    const DiagramLane& lane = diagram.lanes[diagram.rows[row].lane];
    return lane.blockText + " " + lane.signalText;
  };
  if (!burst.outputRow || !burst.operatingMs)
    return "Срабатывание без активации выхода: " + name(burst.inputRow);
  return fmt::format("Время срабатывания: {} мс ({} → {})", *burst.operatingMs,
                     name(burst.inputRow), name(*burst.outputRow));
}

namespace {

// The nearer of the entries just before and at `ms` in a time-sorted range.
template <class It, class TimeOf>
It nearest(It begin, It end, double ms, TimeOf timeOf) {
  const It at = std::lower_bound(
      begin, end, ms, [&](const auto& e, double t) { return static_cast<double>(timeOf(e)) < t; });
  if (at == begin) return at;
  const It before = std::prev(at);
  // Past every entry: the last time wins, rewound to its millisecond's first entry.
  if (at == end) {
    // Several entries of one millisecond: the first of them.
    const auto t = timeOf(*before);
    return std::lower_bound(begin, end, static_cast<double>(t), [&](const auto& e, double x) {
      return static_cast<double>(timeOf(e)) < x;
    });
  }
  const double toBefore = ms - static_cast<double>(timeOf(*before));
  const double toAt = static_cast<double>(timeOf(*at)) - ms;
  // The later entry wins only when strictly nearer; a tie goes to the earlier one. The earlier one
  // is rewound to its millisecond's first entry: entries at 10, 10 and 20 with ms 14 give the
  // first 10.
  if (toAt < toBefore) return at;
  const auto t = timeOf(*before);
  return std::lower_bound(begin, end, static_cast<double>(t), [&](const auto& e, double x) {
    return static_cast<double>(timeOf(e)) < x;
  });
}

}  // namespace

std::optional<SnappedChange> SnapToChange(const EventDiagram& diagram,
                                          std::optional<std::size_t> lane, double ms) {
  // Within a lane that has changes, the row comes from the change's journal item. Otherwise the
  // snap goes to the nearest row of any lane.
  if (lane && *lane < diagram.lanes.size() && !diagram.lanes[*lane].changes.empty()) {
    const auto& changes = diagram.lanes[*lane].changes;
    const auto it =
        nearest(changes.begin(), changes.end(), ms, [](const LaneChange& c) { return c.ms; });
    const auto change = static_cast<std::size_t>(it - changes.begin());
    return SnappedChange{*lane, change, diagram.rowOfJournalItem(it->item), it->ms};
  }
  if (diagram.rows.empty()) return std::nullopt;
  const auto it = nearest(diagram.rows.begin(), diagram.rows.end(), ms,
                          [](const DiagramRow& r) { return r.ms; });
  return SnappedChange{it->lane, it->change, static_cast<std::size_t>(it - diagram.rows.begin()),
                       it->ms};
}

std::string diagramTimeText(std::int64_t ms) {
  const JournalTime t = journalTimeAt(ms);
  return fmt::format("{:02d}.{:02d}.{:04d} {:02d}:{:02d}:{:02d}.{:03d}", t.day, t.month, t.year,
                     t.hour, t.minute, t.second, t.millisecond);
}

}  // namespace vesk
