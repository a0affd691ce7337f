// The device clock record and the clock dialog's text.
#include <gtest/gtest.h>

#include "device/clock_record.h"

namespace vesk {
namespace {

// The record bytes are milliseconds low and high, seconds, minutes, hours, day, month and the year
// after 2000. For example, 123,0,9,5,14,7,3,24 gives 14:05:09, millisecond 0123, 7 March 2024.
// Month 0 or 13 prints no month name. Day and year are printed as stored, so year 200 gives 20200.
TEST(ClockRecord, TextOfTheDeviceClock) {
  struct Case {
    std::array<std::uint8_t, 8> bytes;
    const char* text;
  };
  const std::vector<Case> cases{
      {{123, 0, 9, 5, 14, 7, 3, 24}, "Время: 14:05:09:0123\tДата: Март, 07 2024"},
      {{0xFF, 0xFF, 59, 59, 23, 31, 12, 99}, "Время: 23:59:59:65535\tДата: Декабрь, 31 2099"},
      {{0, 0, 0, 0, 0, 1, 0, 5}, "Время: 00:00:00:0000\tДата: , 01 2005"},
      {{0, 0, 0, 0, 0, 1, 13, 0}, "Время: 00:00:00:0000\tДата: , 01 2000"},
      {{0, 0, 0, 0, 0, 255, 1, 200}, "Время: 00:00:00:0000\tДата: Январь, 255 20200"},
  };
  for (const auto& c : cases) EXPECT_EQ(clockText(decodeClockRecord(c.bytes)), c.text);
}

TEST(ClockRecord, ShortBufferLeavesMissingFieldsZero) {
  // 0x34 and 0x12 form milliseconds 0x1234 and 7 is the seconds; every field past the buffer stays
  // zero.
  const std::array<std::uint8_t, 3> bytes{0x34, 0x12, 7};
  const ClockRecord r = decodeClockRecord(bytes);
  EXPECT_EQ(r.milliseconds, 0x1234);
  EXPECT_EQ(r.seconds, 7);
  EXPECT_EQ(r.year, 0);
}

TEST(ClockRecord, PickedDateAndTimeBecomeTheSetRequest) {
  // The encoded request is 32 bytes. Midnight on 1 January 2000 sets only the day and month bytes.
  std::array<std::uint8_t, 32> midnight2000{};
  midnight2000[5] = 1;
  midnight2000[6] = 1;
  EXPECT_EQ(encodeClockRecord(clockRecordFromDateTime(2000, 1, 1, 0, 0, 0)), midnight2000);

  const auto bytes = encodeClockRecord(clockRecordFromDateTime(2024, 3, 7, 14, 5, 9));
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 9);
  EXPECT_EQ(bytes[3], 5);
  EXPECT_EQ(bytes[4], 14);
  EXPECT_EQ(bytes[5], 7);
  EXPECT_EQ(bytes[6], 3);
  EXPECT_EQ(bytes[7], 24);
  // The year is kept in one byte as the offset from 2000, so 2255 gives 255 and 2256 wraps to 0.
  EXPECT_EQ(clockRecordFromDateTime(2255, 1, 1, 0, 0, 0).year, 255);
  EXPECT_EQ(clockRecordFromDateTime(2256, 1, 1, 0, 0, 0).year, 0);
  EXPECT_EQ(monthName(0), "");
  EXPECT_EQ(monthName(5), "Май");
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// Against a set time of 23:59:58 with a limit of 10, a read one second behind or five seconds
// ahead across the new year matches. Eleven seconds ahead, eight behind, a year off or an empty
// record does not.
TEST(ClockReadBack, ASetClockReadsBackWithinItsRunningTime) {
  const ClockRecord set = clockRecordFromDateTime(2024, 12, 31, 23, 59, 58);
  struct Case {
    ClockRecord read;
    bool same;
  };
  const std::vector<Case> cases = {
      {set, true},
      {clockRecordFromDateTime(2024, 12, 31, 23, 59, 57), true},   // a second behind
      {clockRecordFromDateTime(2025, 1, 1, 0, 0, 3), true},        // ran on over the new year
      {clockRecordFromDateTime(2025, 1, 1, 0, 0, 9), false},       // too far on
      {clockRecordFromDateTime(2024, 12, 31, 23, 59, 50), false},  // kept an older time
      {clockRecordFromDateTime(2023, 12, 31, 23, 59, 58), false},  // another year
      {ClockRecord{}, false},                                      // nothing read
  };
  for (const Case& c : cases)
    EXPECT_EQ(clockReadsBackAs(set, c.read, 10), c.same) << clockText(c.read);
}

}  // namespace
}  // namespace vesk
