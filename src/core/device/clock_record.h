#pragma once
// The device clock record: the first 8 of the 32 data bytes that ReadClock
// returns and WriteClock sends. The same date layout stamps journal headers
// and records. All fields are plain binary numbers.
//
//   0..1 milliseconds (little-endian)  2 seconds  3 minutes  4 hours
//   5 day of the month  6 month 1..12  7 year - 2000
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vesk {

struct ClockRecord {
  std::uint16_t milliseconds = 0;
  std::uint8_t seconds = 0;
  std::uint8_t minutes = 0;
  std::uint8_t hours = 0;
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  std::uint8_t year = 0;  // within the century
  bool operator==(const ClockRecord&) const = default;
};

inline constexpr std::size_t kClockRecordBytes = 8;

// Reads the first 8 bytes; fewer bytes leave the missing fields zero.
ClockRecord decodeClockRecord(std::span<const std::uint8_t> bytes);

// The 32 data bytes of a set request: the record, then zeros.
std::array<std::uint8_t, 32> encodeClockRecord(const ClockRecord& record);

// A record for a date and time picked on the PC; milliseconds are 0 and the
// year byte is (year + 48) mod 256, i.e. year - 2000 for 2000..2255.
ClockRecord clockRecordFromDateTime(int year, int month, int day, int hours, int minutes,
                                    int seconds);

// Whether a clock read right after setting `set` shows that time: no earlier
// than one second before it and at most `slackSeconds` after it (the
// clock runs on while the exchanges go by). Milliseconds are not compared.
bool clockReadsBackAs(const ClockRecord& set, const ClockRecord& read, int slackSeconds = 10);

// "Январь".."Декабрь" for 1..12; empty for any other number.
std::string monthName(int month);

// The clock dialog's status text:
// "Время: 14:05:09:0123\tДата: Март, 07 2024".
std::string clockText(const ClockRecord& record);

}  // namespace vesk
