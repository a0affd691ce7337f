/*
 * Turns the device's 8-byte clock stamps into checked calendar times, gives them keys that sort
 * like the calendar, and maps them to and from a linear millisecond axis. key() and dayKey() build
 * mixed-radix numbers whose order matches calendar order but whose differences mean nothing.
 * journalMilliseconds and journalTimeAt use civil-day arithmetic, so differences between their
 * values are real durations. Header stamps are printed from the raw bytes, without the checks
 * decodeJournalTime applies to records.
 */
#include "journals/journal_time.h"

#include <fmt/format.h>

namespace vesk {

std::uint64_t JournalTime::key() const {
  // Each field is multiplied in above the range of the next one (24, 60, 60, 1000), so a later
  // field can never overtake an earlier one, given the in-range fields that decodeJournalTime
  // guarantees.
  std::uint64_t k = dayKey();
  k = k * 24 + hour;
  k = k * 60 + minute;
  k = k * 60 + second;
  k = k * 1000 + millisecond;
  return k;
}

std::uint32_t JournalTime::dayKey() const {
  return JournalDate{year, month, day}.dayKey();
}

std::uint32_t JournalDate::dayKey() const {
  // The factors 13 and 32 exceed every month and day, which keeps the keys increasing but not
  // contiguous: 2024-03-05 gives (2024*13+3)*32+5 = 842085.
  return (static_cast<std::uint32_t>(year) * 13 + month) * 32 + day;
}

bool isLeapYear(unsigned year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned daysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && isLeapYear(year)) return 29;
  return kDays[month - 1];
}

std::optional<JournalTime> decodeJournalTime(std::span<const std::uint8_t, 8> s) {
  JournalTime t;
  t.millisecond = static_cast<std::uint16_t>(s[0] | (s[1] << 8));
  t.second = s[2];
  t.minute = s[3];
  t.hour = s[4];
  t.day = s[5];
  t.month = s[6];
  // The year byte covers 0..255, so the years decoded span 2000 to 2255.
  t.year = static_cast<std::uint16_t>(2000 + s[7]);
  if (t.month < 1 || t.month > 12) return std::nullopt;
  if (t.day < 1 || t.day > daysInMonth(t.year, t.month)) return std::nullopt;
  if (t.hour >= 24 || t.minute >= 60 || t.second >= 60 || t.millisecond >= 1000)
    return std::nullopt;
  return t;
}

std::optional<std::string> headerStampText(std::span<const std::uint8_t, 8> s) {
  bool allZero = true;
  for (auto b : s) allZero = allZero && b == 0;
  // A single nonzero byte is enough to print the stamp, even when its fields are not a valid date.
  if (allZero) return std::nullopt;
  const unsigned ms = s[0] | (s[1] << 8);
  // The fields are taken from the bytes as day 5, month 6, year 7, hour 4, minute 3 and second 2.
  // Milliseconds get four digits here but three in timeOfDayText.
  return fmt::format("{:02d}.{:02d}.20{:02d} {:02d}:{:02d}:{:02d}:{:04d}", s[5], s[6], s[7], s[4],
                     s[3], s[2], ms);
}

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back (the
// well-known era arithmetic: 400-year eras of 146097 days).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February are counted with the previous year, so each counted year starts in March
  // and the leap day falls at its end.
  y -= m <= 2;
  // Rounds the era down for negative years, where plain division would round toward zero.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // doy counts days from March 1: March 1 gives (153*0+2)/5+0 = 0, and March 2 gives 1.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

std::int64_t journalMilliseconds(const JournalTime& t) {
  const std::int64_t days = daysFromCivil(t.year, t.month, t.day);
  // The day count is widened through each unit in turn. For example, 1970-01-02 00:00:00.000 is
  // day 1, which gives 86400000.
  return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000 + t.millisecond;
}

JournalTime journalTimeAt(std::int64_t milliseconds) {
  std::int64_t days = milliseconds / 86400000;
  std::int64_t rest = milliseconds % 86400000;
  // C++ division truncates toward zero, so a negative input leaves a negative remainder. Borrowing
  // one day moves it into 0..86399999: -1 ms becomes 1969-12-31 23:59:59.999.
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Months January and February belong to the next civil year, because the counted year begins in
  // March.
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  JournalTime t;
  t.year = static_cast<std::uint16_t>(y);
  t.month = static_cast<std::uint8_t>(m);
  t.day = static_cast<std::uint8_t>(d);
  t.hour = static_cast<std::uint8_t>(rest / 3600000);
  t.minute = static_cast<std::uint8_t>(rest / 60000 % 60);
  t.second = static_cast<std::uint8_t>(rest / 1000 % 60);
  t.millisecond = static_cast<std::uint16_t>(rest % 1000);
  return t;
}

std::string isoDateText(const JournalTime& t) {
  return fmt::format("{:04d}-{:02d}-{:02d}", t.year, t.month, t.day);
}

std::string timeOfDayText(const JournalTime& t) {
  return fmt::format("{:02d}:{:02d}:{:02d}:{:03d}", t.hour, t.minute, t.second, t.millisecond);
}

}  // namespace vesk
