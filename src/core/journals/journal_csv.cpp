/*
 * Builds CSV text from journal rows: each field passes through csvField, fields are joined by the
 * separator, and each line ends in CRLF.
 */
#include "journals/journal_csv.h"

#include <fmt/format.h>

namespace vesk {

std::string csvField(std::string_view text) {
  // A field without separator, quote or line break goes out unchanged; otherwise say "hi" becomes
  // "say ""hi""" with its quotes doubled.
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  quoted.reserve(text.size() + 2);
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

namespace {

std::string csvDate(const JournalTime& t) {
  return fmt::format("{:02d}.{:02d}.{:04d}", t.day, t.month, t.year);
}

void appendLine(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const auto field : fields) {
    if (!first) out += kJournalCsvSeparator;
    first = false;
    out += csvField(field);
  }
  out += "\r\n";
}

}  // namespace

std::string journalCsv(const std::array<const char*, 5>& titles, std::span<const JournalRow> rows) {
  std::string out;
  // The reserve is only a size guess; the string grows past it as needed.
  out.reserve(64 + rows.size() * 96);
  appendLine(out, {titles[0], titles[1], titles[2], titles[3], titles[4]});
  for (const JournalRow& row : rows)
    appendLine(out, {std::to_string(row.number), csvDate(row.time), timeOfDayText(row.time),
                     row.subject, row.description});
  return out;
}

std::string journalCsvFile(const std::array<const char*, 5>& titles,
                           std::span<const JournalRow> rows) {
  // The mark is prepended once to the whole text, so journalCsv alone gives the same lines without
  // it.
  return std::string(kUtf8ByteOrderMark) + journalCsv(titles, rows);
}

}  // namespace vesk
