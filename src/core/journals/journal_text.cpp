/*
 * Writes grid rows and titles as tab-separated text lines, and parses the words a script uses to
 * choose an order and a date. Row lines use the date and time formats from journal_time, so each
 * line has the grid's five columns in the grid's order.
 */
#include "journals/journal_text.h"

#include <fmt/format.h>

namespace vesk {

std::string journalRowLine(const JournalRow& row) {
  return fmt::format("{}\t{}\t{}\t{}\t{}\n", row.number, isoDateText(row.time),
                     timeOfDayText(row.time), row.subject, row.description);
}

std::string journalTitleLine(const std::array<const char*, 5>& titles) {
  return fmt::format("{}\t{}\t{}\t{}\t{}\n", titles[0], titles[1], titles[2], titles[3], titles[4]);
}

std::optional<JournalOrder> parseJournalOrder(std::string_view word) {
  if (word == "asc") return JournalOrder::Ascending;
  if (word == "desc") return JournalOrder::Descending;
  if (word == "device") return JournalOrder::Device;
  return std::nullopt;
}

// Only the exact shape passes: length 10, dashes at positions 4 and 7, and a digit in every other
// position, so "2024-3-05" is rejected.
std::optional<JournalDate> parseJournalDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  unsigned parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = 0; i < lengths[p]; ++i) {
      const char c = text[starts[p] + i];
      if (c < '0' || c > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + static_cast<unsigned>(c - '0');
    }
  }
  // daysInMonth returns 0 for a month outside 1..12, so "2024-13-01" fails here as well.
  // "2023-02-29" fails because that month has 28 days, while "2024-02-29" passes.
  if (parts[2] < 1 || parts[2] > daysInMonth(parts[0], parts[1])) return std::nullopt;
  return JournalDate{static_cast<std::uint16_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
                     static_cast<std::uint8_t>(parts[2])};
}

}  // namespace vesk
