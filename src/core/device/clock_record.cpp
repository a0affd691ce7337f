/*
 * Converts the 8-byte device clock record to and from its fields, builds one from a PC date,
 * formats it for the clock dialog and checks a read-back against a set time. decodeClockRecord and
 * encodeClockRecord share one byte layout; clockReadsBackAs compares two records through a private
 * day count.
 */
#include "device/clock_record.h"

#include <fmt/format.h>

namespace vesk {

ClockRecord decodeClockRecord(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, kClockRecordBytes> b{};
  // The loop stops at the shorter of the two lengths, so bytes past the eighth are ignored and a
  // short span is never read past its end.
  for (std::size_t i = 0; i < b.size() && i < bytes.size(); ++i) b[i] = bytes[i];
  ClockRecord r;
  // Little-endian: bytes 0x7B, 0x01 give 0x017B = 379 ms.
  r.milliseconds = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  r.seconds = b[2];
  r.minutes = b[3];
  r.hours = b[4];
  r.day = b[5];
  r.month = b[6];
  r.year = b[7];
  return r;
}

std::array<std::uint8_t, 32> encodeClockRecord(const ClockRecord& record) {
  std::array<std::uint8_t, 32> out{};
  out[0] = static_cast<std::uint8_t>(record.milliseconds & 0xFF);
  out[1] = static_cast<std::uint8_t>(record.milliseconds >> 8);
  out[2] = record.seconds;
  out[3] = record.minutes;
  out[4] = record.hours;
  out[5] = record.day;
  out[6] = record.month;
  out[7] = record.year;
  return out;
}

ClockRecord clockRecordFromDateTime(int year, int month, int day, int hours, int minutes,
                                    int seconds) {
  ClockRecord r;
  r.seconds = static_cast<std::uint8_t>(seconds);
  r.minutes = static_cast<std::uint8_t>(minutes);
  r.hours = static_cast<std::uint8_t>(hours);
  r.day = static_cast<std::uint8_t>(day);
  r.month = static_cast<std::uint8_t>(month);
  // For example, 2024 + 48 = 2072 and 2072 mod 256 = 24. The second modulo keeps a negative sum in
  // 0..255.
  r.year = static_cast<std::uint8_t>(((year + 48) % 256 + 256) % 256);
  return r;
}

std::string monthName(int month) {
  static constexpr std::array<const char*, 12> kNames{
      "Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
      "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
  if (month < 1 || month > 12) return {};
  return kNames[static_cast<std::size_t>(month - 1)];
}

std::string clockText(const ClockRecord& r) {
  return fmt::format("Время: {:02}:{:02}:{:02}:{:04}\tДата: {}, {:02} 20{:02}", r.hours, r.minutes,
                     r.seconds, r.milliseconds, monthName(r.month), r.day, r.year);
}

namespace {

// Seconds from 2000-01-01 for a record (days from the civil calendar).
std::int64_t secondsOf(const ClockRecord& r) {
  std::int64_t y = 2000 + r.year;
  const std::int64_t m = r.month;
  // Counting years from March puts the leap day at a year's end. January of 2024 counts as month
  // 10 of 2023: doy = (153 * 10 + 2) / 5 = 306, plus day - 1.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = y / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + r.day - 1;
  // The count has no fixed epoch offset; only the difference of two results is used, where it
  // cancels.
  const std::int64_t days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return days * 86400 + r.hours * 3600 + r.minutes * 60 + r.seconds;
}

}  // namespace

bool clockReadsBackAs(const ClockRecord& set, const ClockRecord& read, int slackSeconds) {
  // A read month or day out of range fails here rather than feeding the day count.
  if (read.month < 1 || read.month > 12 || read.day < 1 || read.day > 31) return false;
  const std::int64_t difference = secondsOf(read) - secondsOf(set);
  // With the default slack, set 12:00:00 accepts 11:59:59 through 12:00:10 and rejects 12:00:11.
  return difference >= -1 && difference <= slackSeconds;
}

}  // namespace vesk
