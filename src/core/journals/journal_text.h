#pragma once
// The journals as plain text for scripts: one shown row a line with the five
// grid columns tab-separated, the date as YYYY-MM-DD and the time as
// hh:mm:ss:zzz; and the words that name an order and a date.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journals/journal_time.h"
#include "journals/journal_view.h"

namespace vesk {

std::string journalRowLine(const JournalRow& row);
std::string journalTitleLine(const std::array<const char*, 5>& titles);

// "asc", "desc", "device"; empty for anything else.
std::optional<JournalOrder> parseJournalOrder(std::string_view word);
// "YYYY-MM-DD" of a real calendar day; empty for anything else.
std::optional<JournalDate> parseJournalDate(std::string_view text);

}  // namespace vesk
