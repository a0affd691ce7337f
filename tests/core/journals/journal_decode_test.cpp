/*
 * Decodes raw event and fault journal buffers against a block table, and formats the journal
 * statistics labels. The tests build their input with the fixture helpers: addBlock with an
 * address, an input count and an output count; putEvent and putFault to fill a slot with a stamp,
 * an address and flags or a code; and putStamp to write an 8-byte time. The event decoder can turn
 * one slot into several items and marks a signal its owner lacks as unknown. Both decoders drop a
 * slot whose time is invalid. The last tests check date and count labels, both with data and
 * before any read.
 */
#include <gtest/gtest.h>

#include <random>

#include "journal_fixture.h"
#include "journals/event_journal.h"
#include "journals/fault_journal.h"
#include "journals/journal_reading.h"
#include "journals/journal_statistics.h"
#include "journals/journal_time.h"

namespace vesk {
namespace {

using test::addBlock;
using test::putEvent;
using test::putFault;
using test::Stamp;

// Block at address 5 with 4 inputs; address 6 is its second address, so its items belong to block
// index 4 (address minus one) and number inputs 2 and 3 rather than 0 and 1. A default Stamp
// decodes to 07.03.2024 14:05:09.123.
TEST(EventJournalDecode, SlotAtSecondAddressOfModuleNamesInputsTwoAndThree) {
  BlockTable blocks{};
  addBlock(blocks, 5, 4, 0);
  EventJournalBuffer raw{};
  putEvent(raw, 0, Stamp{}, 6, 0x31);
  const auto items = DecodeEventJournal(raw, blocks);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].block, 4);
  EXPECT_EQ(items[0].signal, 2);
  EXPECT_EQ(items[0].isInput, 1);
  EXPECT_EQ(items[0].state, 1);
  EXPECT_EQ(items[1].signal, 3);
  EXPECT_EQ(items[1].state, 0);
  EXPECT_EQ(items[0].time, (JournalTime{2024, 3, 7, 14, 5, 9, 123}));
}

// With 2 inputs and 3 outputs, inputs 2 and 3 at the second address are beyond the count and
// become unknown. Output 2 exists because 2 < 3, and output 3 does not. An unknown item still
// keeps its isInput flag.
TEST(EventJournalDecode, SignalsBeyondOwnerCountsAreUnknown) {
  BlockTable blocks{};
  addBlock(blocks, 5, 2, 3);
  EventJournalBuffer raw{};
  putEvent(raw, 0, Stamp{}, 6, 0xF0 | 0x04);  // inputs 2,3 and outputs 2,3
  const auto items = DecodeEventJournal(raw, blocks);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].block, kUnknownJournalEntry);
  EXPECT_EQ(items[1].block, kUnknownJournalEntry);
  EXPECT_EQ(items[2].block, 4);  // output 2 exists
  EXPECT_EQ(items[2].signal, 2);
  EXPECT_EQ(items[2].isInput, 0);
  EXPECT_EQ(items[2].state, 1);
  EXPECT_EQ(items[3].block, kUnknownJournalEntry);  // output 3 does not
  EXPECT_EQ(items[3].isInput, 0);
}

// Each case puts one bad slot at index 3 and expects nothing decoded: an impossible month,
// millisecond, day or hour drops the slot, as does address 0 or 127. Address 4 lies below the only
// block, at 5, so it has no owner.
TEST(EventJournalDecode, DropsSlotsWithBadTimeAddressOrNoOwner) {
  BlockTable blocks{};
  addBlock(blocks, 5, 8, 8);
  struct Case {
    const char* what;
    Stamp stamp;
    std::uint8_t address;
  };
  Stamp month13;
  month13.month = 13;
  Stamp ms1000;
  ms1000.ms = 1000;
  Stamp feb30;
  feb30.month = 2;
  feb30.day = 30;
  Stamp hour24;
  hour24.hour = 24;
  const Case cases[] = {{"month 13", month13, 5},      {"1000 ms", ms1000, 5},
                        {"30 February", feb30, 5},     {"hour 24", hour24, 5},
                        {"address 0", Stamp{}, 0},     {"address 127", Stamp{}, 127},
                        {"no owner below", Stamp{}, 4}};
  for (const Case& c : cases) {
    EventJournalBuffer raw{};
    putEvent(raw, 3, c.stamp, c.address, 0x10);
    EXPECT_TRUE(DecodeEventJournal(raw, blocks).empty()) << c.what;
  }
  Stamp leapDay;
  leapDay.month = 2;
  leapDay.day = 29;  // 2024 is a leap year
  EventJournalBuffer raw{};
  putEvent(raw, 0, leapDay, 5, 0x10);
  EXPECT_EQ(DecodeEventJournal(raw, blocks).size(), 1u);
}

// Flags 0xF0 give four items per slot, so a full buffer reaches the item capacity. A span of two
// whole slots plus 5 stray bytes gives 2 × 4 = 8 items, and the partial slot is ignored.
TEST(EventJournalDecode, FullJournalGivesAllItemsAndShortBufferIsSafe) {
  BlockTable blocks{};
  addBlock(blocks, 1, 8, 8);
  EventJournalBuffer raw{};
  for (std::size_t i = 0; i < kEventSlotCount; ++i) putEvent(raw, i, Stamp{}, 1, 0xF0);
  EXPECT_EQ(DecodeEventJournal(raw, blocks).size(), kEventItemCapacity);
  // A cut-off buffer decodes its whole slots only.
  EXPECT_EQ(DecodeEventJournal(std::span(raw).first(2 * kEventSlotSize + 5), blocks).size(), 8u);
}

// A fault item keeps its slot even when the address names no configured block (0 or 9); its block
// is then 255. Only the slot with month 0 is dropped, which leaves 3 of the 4.
TEST(FaultJournalDecode, BlockKnownOnlyForConfiguredAddress) {
  BlockTable blocks{};
  addBlock(blocks, 5, 4, 0);
  FaultJournalBuffer raw{};
  putFault(raw, 0, Stamp{}, 5, 0x012A);
  putFault(raw, 1, Stamp{}, 0, 0x0001);
  putFault(raw, 2, Stamp{}, 9, 0x0002);
  Stamp bad;
  bad.month = 0;
  putFault(raw, 3, bad, 5, 0x0003);
  const auto items = DecodeFaultJournal(raw, blocks);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].block, 4);
  EXPECT_EQ(items[0].code, 0x012A);
  EXPECT_EQ(items[1].block, 255);
  EXPECT_EQ(items[2].block, 255);
}

// Whatever the device sends, every item names a configured block and a
// signal it has, or is marked unknown.
TEST(JournalDecode, RandomBytesGiveOnlyConsistentItems) {
  // The fixed seed 11 makes each run see the same bytes. The blocks cover address 1, a large block
  // at 40 and address 126, so many random addresses have owners.
  BlockTable blocks{};
  addBlock(blocks, 1, 8, 2);
  addBlock(blocks, 40, 3, 20);
  addBlock(blocks, 126, 1, 0);
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    EventJournalBuffer events;
    FaultJournalBuffer faults;
    for (auto& b : events) b = static_cast<std::uint8_t>(random());
    for (auto& b : faults) b = static_cast<std::uint8_t>(random());
    // Most slots get a valid time so that addresses and flags are decoded.
    const auto validTime = [&](std::span<std::uint8_t> at) {
      // About one slot in eight keeps its random time, which exercises the invalid-time drop. The
      // others get a valid stamp written at byte 1 of the slot, 8 bytes long.
      if (random() % 8 == 0) return;
      test::putStamp(
          at, Stamp{static_cast<unsigned>(random() % 100), 1 + static_cast<unsigned>(random() % 12),
                    1 + static_cast<unsigned>(random() % 28), static_cast<unsigned>(random() % 24),
                    static_cast<unsigned>(random() % 60), static_cast<unsigned>(random() % 60),
                    static_cast<unsigned>(random() % 1000)});
    };
    for (std::size_t i = 0; i < kEventSlotCount; ++i)
      validTime(std::span(events).subspan(i * kEventSlotSize + 1, 8));
    for (std::size_t i = 0; i < kFaultSlotCount; ++i)
      validTime(std::span(faults).subspan(i * kFaultSlotSize + 1, 8));
    std::size_t decoded = 0;
    for (const auto& item : DecodeEventJournal(events, blocks)) {
      ++decoded;
      if (item.block == kUnknownJournalEntry) {
        EXPECT_EQ(item.signal, kUnknownJournalEntry);
        continue;
      }
      ASSERT_LT(item.block, kBlockCount);
      const BlockRecord& owner = blocks[item.block];
      ASSERT_NE(owner.address, 0);
      EXPECT_LT(item.signal, item.isInput ? owner.inputCount : owner.outputCount);
      EXPECT_LT(item.time.millisecond, 1000);
    }
    for (const auto& item : DecodeFaultJournal(faults, blocks))
      EXPECT_TRUE(item.block == 255 || blocks[item.block].address != 0);
    // With over 1000 items decoded in each round, the checks above run on real items and not on an
    // empty result.
    EXPECT_GT(decoded, 1000u);
  }
}

TEST(JournalStatistics, LabelsAndCounts) {
  std::array<std::uint8_t, 32> dates{};
  // The date area holds four 8-byte stamps; offset 8 is the second one, the start of current
  // events. An all-zero stamp is shown as "Нет данных". Year 21 prints as 2021, and the
  // milliseconds print with four digits.
  test::putStamp(std::span(dates).subspan(8, 8), Stamp{21, 3, 5, 14, 7, 9, 42});
  const auto events = journalDateLabels(JournalKind::Events, dates);
  EXPECT_EQ(events[0], "Начальная дата архива событий: Нет данных");
  EXPECT_EQ(events[1], "Начальная дата текущих событий: 05.03.2021 14:07:09:0042");
  EXPECT_EQ(events[3], "Конечная дата текущих событий: Нет данных");
  EXPECT_EQ(journalDateLabels(JournalKind::Faults, dates)[0],
            "Начальная дата архивных событий: Нет данных");

  std::array<std::uint8_t, 32> counters{};
  // Byte 2 is the current count, printed in decimal padded to four digits (12 gives "0012"). Bytes
  // 4 and 5 hold the total low byte first: 0x34 and 0x12 give 0x1234, which is 4660.
  counters[2] = 12;
  counters[4] = 0x34;
  counters[5] = 0x12;
  const auto counts = decodeJournalCounts(counters);
  EXPECT_EQ(counts.total, 0x1234);
  EXPECT_EQ(journalCountLabels(JournalKind::Events, counts)[0], "Текущих событий: 0012");
  EXPECT_EQ(journalCountLabels(JournalKind::Events, counts)[1], "Всего событий: 4660");
  EXPECT_EQ(journalCountLabels(JournalKind::Faults, counts)[1], "Событий всего: 4660");
}

// Before any read, every date label says "Нет данных" and the count labels end after the colon
// with no number.
TEST(JournalStatistics, BeforeTheFirstRead) {
  const auto faults = initialJournalStatistics(JournalKind::Faults);
  EXPECT_EQ(faults.dateLabels[2], "Конечная дата архивных событий: Нет данных");
  EXPECT_EQ(faults.countLabels[0], "Текущих событий: ");
  EXPECT_EQ(faults.countLabels[1], "Событий всего: ");
  EXPECT_EQ(initialJournalStatistics(JournalKind::Events).countLabels[1], "Всего событий: ");
}

}  // namespace
}  // namespace vesk
