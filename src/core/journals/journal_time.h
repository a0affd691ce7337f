#pragma once
// A time stamp of the device's journals: the 8-byte clock layout
// (milliseconds LE16, seconds, minutes, hours, day, month, year - 2000)
// checked into a calendar date and time. Journal records whose stamp is not
// a real date are dropped, so decoding returns an empty optional for them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vesk {

struct JournalTime {
  std::uint16_t year = 2000;  // full year
  std::uint8_t month = 1;
  std::uint8_t day = 1;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint16_t millisecond = 0;

  // A number that orders times exactly as the calendar does.
  std::uint64_t key() const;
  // The calendar day alone, ordered like key().
  std::uint32_t dayKey() const;

  friend bool operator==(const JournalTime&, const JournalTime&) = default;
};

struct JournalDate {
  std::uint16_t year = 2000;
  std::uint8_t month = 1;
  std::uint8_t day = 1;
  std::uint32_t dayKey() const;
};

bool isLeapYear(unsigned year);
unsigned daysInMonth(unsigned year, unsigned month);

// Builds a time from the 8 stamp bytes; empty when the fields are not a
// valid date and time (month 1..12, day within the month, hours < 24,
// minutes and seconds < 60, milliseconds < 1000).
std::optional<JournalTime> decodeJournalTime(std::span<const std::uint8_t, 8> stamp);

// "dd.mm.20yy hh:mm:ss:zzzz" of a header stamp, written from the raw bytes
// as the device holds them (no validity check); empty when all eight bytes
// are zero, which the device uses for "no date".
std::optional<std::string> headerStampText(std::span<const std::uint8_t, 8> stamp);

// Milliseconds since 1970-01-01 00:00:00.000 of the same calendar (the
// device's local time, no zone applied): a linear axis on which differences
// are durations, unlike key().
std::int64_t journalMilliseconds(const JournalTime& t);
// The inverse of journalMilliseconds for any time from year 1 to 9999.
JournalTime journalTimeAt(std::int64_t milliseconds);

// "YYYY-MM-DD" and "hh:mm:ss:zzz" as the command-line tool prints them.
std::string isoDateText(const JournalTime& t);
std::string timeOfDayText(const JournalTime& t);

}  // namespace vesk
