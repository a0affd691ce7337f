#pragma once
// The shown rows of a journal as CSV for a spreadsheet: a title line, then
// one line per row. Fields are separated by ';' (a Russian spreadsheet takes
// ',' as its decimal mark and ';' as its list separator, so it splits these
// columns on opening without an import dialog), quoted as RFC 4180 asks
// (a field holding ';', '"', CR or LF is put in quotes with inner quotes
// doubled), lines end in CRLF, and the text is UTF-8. The date is
// dd.mm.yyyy, which such a spreadsheet reads as a date. A file for a
// spreadsheet starts with a byte-order mark (without it a spreadsheet in a
// Russian locale reads the bytes as cp1251); standard output of the
// command-line tool goes without one, for scripts.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "journals/journal_view.h"

namespace vesk {

inline constexpr char kJournalCsvSeparator = ';';

// One field, quoted when it has to be.
std::string csvField(std::string_view text);

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Title line and rows, every line ending in CRLF, without a byte-order mark.
std::string journalCsv(const std::array<const char*, 5>& titles, std::span<const JournalRow> rows);
// The same behind a byte-order mark: the text of a CSV file.
std::string journalCsvFile(const std::array<const char*, 5>& titles,
                           std::span<const JournalRow> rows);

}  // namespace vesk
