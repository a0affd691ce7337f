/*
 * Turns decoded journals into grid rows. It builds the display order as a permutation of item
 * indices, filters items by calendar day with the date range, and fills each row's subject and
 * description from the block table currently held. For faults it also uses a catalogue lookup.
 * Both Show functions use the same order and numbering, so row numbers also count the items the
 * range hides. A set empty flag makes them return nothing, and the caller then leaves the grid
 * untouched.
 */
#include "journals/journal_view.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

namespace vesk {

bool DateRange::contains(const JournalTime& t) const {
  // With showAll set, from and to are ignored. Otherwise only the day key is compared, so the time
  // of day plays no part and both ends are inclusive: from = to = 2024-03-05 shows all of that
  // day.
  if (showAll) return true;
  const auto d = t.dayKey();
  return d >= from.dayKey() && d <= to.dayKey();
}

namespace {

// std::stable_sort keeps equal times in decoding order, exactly as an
// exchange sort that swaps only strictly misordered neighbours would, but
// in O(n log n): 7400 events sort in well under a millisecond.
template <typename Item>
std::vector<std::size_t> displayOrder(std::span<const Item> items, JournalOrder order) {
  std::vector<std::size_t> result(items.size());
  // Device order is the identity permutation, so item i is shown at position i.
  std::iota(result.begin(), result.end(), std::size_t{0});
  if (order == JournalOrder::Device) return result;
  std::vector<std::uint64_t> keys(items.size());
  // Each key is computed once, not inside every comparison.
  for (std::size_t i = 0; i < items.size(); ++i) keys[i] = items[i].time.key();
  if (order == JournalOrder::Ascending)
    std::stable_sort(result.begin(), result.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  else
    std::stable_sort(result.begin(), result.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });
  return result;
}

}  // namespace

std::vector<std::size_t> journalDisplayOrder(std::span<const EventItem> items, JournalOrder order) {
  return displayOrder(items, order);
}

std::vector<std::size_t> journalDisplayOrder(std::span<const FaultItem> items, JournalOrder order) {
  return displayOrder(items, order);
}

std::optional<std::vector<JournalRow>> ShowEventJournal(const EventJournal& journal,
                                                        const BlockTable& blocks) {
  if (journal.empty) return std::nullopt;
  std::vector<JournalRow> rows;
  const auto order = journalDisplayOrder(std::span<const EventItem>(journal.items), journal.order);
  // This is an upper bound; the date range may hide some items.
  rows.reserve(order.size());
  for (std::size_t n = 0; n < order.size(); ++n) {
    const EventItem& item = journal.items[order[n]];
    if (!journal.range.contains(item.time)) continue;
    JournalRow row;
    // n counts positions in the display order, including hidden ones. If position 2 is hidden, the
    // rows shown are numbered 1, 3, 4, and so on.
    row.number = n + 1;
    row.time = item.time;
    row.item = order[n];
    // The sentinel value in block or signal, or a block index beyond the table held now, gives the
    // fixed "unknown block" texts.
    if (item.block == kUnknownJournalEntry || item.signal == kUnknownJournalEntry ||
        item.block >= blocks.size()) {
      row.subject = "НЕИЗВЕСТНЫЙ БЛОК";
      row.description = "Блок отсутствует в конфигурации ввиду ее изменения";
    } else {
      const BlockRecord& b = blocks[item.block];
      // Only isInput == 1 selects the inputs; any other value selects the outputs. A signal index
      // beyond the table gives an empty subject, but the description is still set.
      if (item.isInput == 1)
        row.subject = item.signal < kInputEntries ? b.inputs[item.signal].description : "";
      else
        row.subject = item.signal < kOutputEntries ? b.outputs[item.signal].description : "";
      // A state of 1 reads "ПУСК"; every other value reads "СТОП".
      row.description = item.state == 1 ? "ПУСК" : "СТОП";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string faultCodeText(std::uint16_t code) {
  // For example, code 0x1A gives "0x001A". The lookup receives exactly this text.
  return fmt::format("0x{:04X}", code);
}

std::string faultDescription(const FaultItem& item, const BlockTable& blocks,
                             const FaultErrorLookup& lookup) {
  const std::string code = faultCodeText(item.code);
  // With no lookup installed, every code reads as an unknown error.
  const auto error = lookup ? lookup(code) : std::nullopt;
  if (!error) return "[" + code + "] Неизвестная ошибка";
  if (item.block != kUnknownJournalEntry && item.block < blocks.size() &&
      error->type == "InSignal") {
    const BlockRecord& b = blocks[item.block];
    // An input number the block does not have names no input: the text
    // then reads as for any other error.
    if (error->num >= 1 && error->num <= static_cast<int>(kInputEntries) &&
        error->num <= b.inputCount)
      return "[" + code + "] " + b.inputs[error->num - 1].description + " " + error->shortRu;
  }
  return "[" + code + "] " + error->shortRu;
}

std::optional<std::vector<JournalRow>> ShowFaultJournal(const FaultJournal& journal,
                                                        const BlockTable& blocks,
                                                        const FaultErrorLookup& lookup) {
  if (journal.empty) return std::nullopt;
  std::vector<JournalRow> rows;
  const auto order = journalDisplayOrder(std::span<const FaultItem>(journal.items), journal.order);
  for (std::size_t n = 0; n < order.size(); ++n) {
    const FaultItem& item = journal.items[order[n]];
    if (!journal.range.contains(item.time)) continue;
    JournalRow row;
    row.number = n + 1;
    row.time = item.time;
    row.item = order[n];
    // A sentinel or out-of-table block index shows "НЕИЗВЕСТНЫЙ УЗЕЛ", but faultDescription still
    // looks up the code.
    row.subject = item.block != kUnknownJournalEntry && item.block < blocks.size()
                      ? blocks[item.block].name
                      : "НЕИЗВЕСТНЫЙ УЗЕЛ";
    row.description = faultDescription(item, blocks, lookup);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace vesk
