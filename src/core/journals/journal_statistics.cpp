/*
 * Builds the texts of a journal's "Статистика" group from raw header bytes: the 32-byte date
 * header is cut into four 8-byte stamps, each given a fixed prefix, and two little-endian 16-bit
 * counters are read from the counter block and printed as four-digit numbers. The three functions
 * share no state. The reader calls each one after the matching read has succeeded.
 */
#include "journals/journal_statistics.h"

#include <fmt/format.h>

#include "journals/journal_time.h"

namespace vesk {

std::array<std::string, 4> journalDateLabels(JournalKind kind,
                                             std::span<const std::uint8_t, 32> dates) {
  // The two prefix sets differ only in the first label: "архива событий" for events and "архивных
  // событий" for faults.
  const std::array<const char*, 4> prefixes =
      kind == JournalKind::Events
          ? std::array<const char*, 4>{"Начальная дата архива событий: ",
                                       "Начальная дата текущих событий: ",
                                       "Конечная дата архивных событий: ",
                                       "Конечная дата текущих событий: "}
          : std::array<const char*, 4>{
                "Начальная дата архивных событий: ", "Начальная дата текущих событий: ",
                "Конечная дата архивных событий: ", "Конечная дата текущих событий: "};
  std::array<std::string, 4> labels;
  for (std::size_t i = 0; i < 4; ++i) {
    // Stamp i starts at byte 8*i, so label 2 (archive end) reads bytes 16 to 23.
    const auto text = headerStampText(std::span<const std::uint8_t, 8>(dates.data() + 8 * i, 8));
    labels[i] = std::string(prefixes[i]) + (text ? *text : "Нет данных");
  }
  return labels;
}

JournalCounts decodeJournalCounts(std::span<const std::uint8_t, 32> c) {
  // Bytes 0 and 1 are not read. current comes from bytes 2–3 and total from bytes 4–5, low byte
  // first, so 0x0C,0x00 gives 12.
  return {static_cast<std::uint16_t>(c[2] | (c[3] << 8)),
          static_cast<std::uint16_t>(c[4] | (c[5] << 8))};
}

std::array<std::string, 2> journalCountLabels(JournalKind kind, JournalCounts counts) {
  // {:04d} pads to four digits but never cuts, so 12345 prints all five digits.
  return {fmt::format("Текущих событий: {:04d}", counts.current),
          fmt::format(
              "{}{:04d}",
              kind == JournalKind::Events ? "Всего событий: " : "Событий всего: ", counts.total)};
}

}  // namespace vesk
