#pragma once
// The "Статистика" group of either journal: the four date labels from the
// 32-byte date header and the two counter labels from the 32-byte counters.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vesk {

enum class JournalKind { Events, Faults };

inline constexpr std::size_t kJournalHeaderSize = 32;

// Labels in header order: archive start, current start, archive end,
// current end. A stamp of eight zero bytes reads "Нет данных".
std::array<std::string, 4> journalDateLabels(JournalKind kind,
                                             std::span<const std::uint8_t, 32> dates);

struct JournalCounts {
  std::uint16_t current = 0;
  std::uint16_t total = 0;
};
JournalCounts decodeJournalCounts(std::span<const std::uint8_t, 32> counters);

// "Текущих событий: 0012" and "Всего событий: 0034" (events) or
// "Событий всего: 0034" (faults).
std::array<std::string, 2> journalCountLabels(JournalKind kind, JournalCounts counts);

}  // namespace vesk
