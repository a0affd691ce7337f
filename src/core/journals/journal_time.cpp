#include "journals/journal_time.h"

#include <fmt/format.h>

namespace vesk {

std::uint64_t JournalTime::key() const {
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
  if (allZero) return std::nullopt;
  const unsigned ms = s[0] | (s[1] << 8);
  return fmt::format("{:02d}.{:02d}.20{:02d} {:02d}:{:02d}:{:02d}:{:04d}", s[5], s[6], s[7], s[4],
                     s[3], s[2], ms);
}

std::string isoDateText(const JournalTime& t) {
  return fmt::format("{:04d}-{:02d}-{:02d}", t.year, t.month, t.day);
}

std::string timeOfDayText(const JournalTime& t) {
  return fmt::format("{:02d}:{:02d}:{:02d}:{:03d}", t.hour, t.minute, t.second, t.millisecond);
}

}  // namespace vesk
