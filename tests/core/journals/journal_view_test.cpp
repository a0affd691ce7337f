/*
 * Checks how decoded journals become display rows. ShowEventJournal and ShowFaultJournal order,
 * filter and number the items from DecodeEventJournal and DecodeFaultJournal, and name each row
 * from the BlockTable. The EventJournalView fixture plants four events on one block, so sorting,
 * stable ties, date filtering and the unknown-block texts can be traced slot by slot. The fault
 * test also drives faultDescription through a lookup built from a small map of codes.
 */
#include <gtest/gtest.h>

#include <map>

#include "journal_fixture.h"
#include "journals/journal_view.h"

namespace vesk {
namespace {

using test::addBlock;
using test::putEvent;
using test::putFault;
using test::Stamp;

// Month and year keep the Stamp defaults. Minute and second are zeroed, so equal day, hour and
// milliseconds mean an equal time.
Stamp at(unsigned day, unsigned hour, unsigned ms = 0) {
  Stamp s;
  s.day = day;
  s.hour = hour;
  s.ms = ms;
  s.minute = 0;
  s.second = 0;
  return s;
}

class EventJournalView : public ::testing::Test {
 protected:
  void SetUp() override {
    addBlock(blocks, 1, 8, 8);
    // Slot order: day 2, day 1 (input 0), day 2 again with the same time as
    // slot 0 (input 1), day 3.
    putEvent(journal.raw, 0, at(2, 10), 1, 0x10 | 0x01);
    putEvent(journal.raw, 1, at(1, 23, 999), 1, 0x10);
    putEvent(journal.raw, 2, at(2, 10), 1, 0x20 | 0x02);
    putEvent(journal.raw, 3, at(3, 0), 1, 0x40);
    // Items must be decoded again whenever raw or blocks change, as the unknown-block test below
    // does.
    journal.items = DecodeEventJournal(journal.raw, blocks);
    journal.empty = false;
  }
  std::vector<std::string> subjects() {
    std::vector<std::string> out;
    const auto rows = ShowEventJournal(journal, blocks);
    // value() throws if the view returned no rows, which fails the calling test.
    for (const auto& r : rows.value()) out.push_back(r.subject);
    return out;
  }
  BlockTable blocks{};
  EventJournal journal;
};

TEST_F(EventJournalView, ThreeOrdersKeepEqualTimesInDecodingOrder) {
  using V = std::vector<std::string>;
  journal.order = JournalOrder::Device;
  // Device order is slot order: slot 0 IN0, slot 1 IN0, slot 2 IN1, slot 3 OUT0.
  EXPECT_EQ(subjects(), (V{"IN0", "IN0", "IN1", "OUT0"}));
  journal.order = JournalOrder::Ascending;
  EXPECT_EQ(subjects(), (V{"IN0", "IN0", "IN1", "OUT0"}));  // day1, day2 slot0, day2 slot2, day3
  const auto asc = *ShowEventJournal(journal, blocks);
  EXPECT_EQ(asc[0].time.day, 1);
  EXPECT_EQ(asc[1].description, "ПУСК");  // slot 0 before slot 2 at the same time
  EXPECT_EQ(asc[2].subject, "IN1");
  // Descending reverses the days but not the tie. Slots 0 and 2 share day 2 at 10:00 and keep slot
  // 0 first, so the sort is stable rather than a plain reverse.
  journal.order = JournalOrder::Descending;
  const auto desc = *ShowEventJournal(journal, blocks);
  EXPECT_EQ(desc[0].subject, "OUT0");
  EXPECT_EQ(desc[1].subject, "IN0");  // still slot 0 first among the equal pair
  EXPECT_EQ(desc[2].subject, "IN1");
  EXPECT_EQ(desc[3].time.day, 1);
  EXPECT_EQ(desc[0].description, "СТОП");
}

TEST_F(EventJournalView, DateRangeIsByDayInclusiveAndNumbersCountHiddenRows) {
  journal.order = JournalOrder::Ascending;
  journal.range.showAll = false;
  // From and to are the same day, yet both 10:00 rows on day 2 pass, so the range covers whole
  // days inclusively.
  journal.range.from = {2024, 3, 2};
  journal.range.to = {2024, 3, 2};
  const auto rows = *ShowEventJournal(journal, blocks);
  ASSERT_EQ(rows.size(), 2u);
  // Numbers count along the full ascending list: the hidden day-1 row is number 1, so the visible
  // rows are 2 and 3.
  EXPECT_EQ(rows[0].number, 2u);
  EXPECT_EQ(rows[1].number, 3u);
  journal.range.to = {2024, 3, 1};  // empty range
  EXPECT_TRUE(ShowEventJournal(journal, blocks)->empty());
}

TEST_F(EventJournalView, EmptyFlagLeavesGridAloneAndUnknownBlockHasItsTexts) {
  journal.empty = true;
  // With the empty flag set, the view returns no value at all, which leaves the shown grid
  // unchanged; this differs from an engaged but empty list.
  EXPECT_FALSE(ShowEventJournal(journal, blocks).has_value());
  journal.empty = false;
  blocks[0].inputCount = 0;  // a block without inputs: its input changes lose their owner
  journal.items = DecodeEventJournal(journal.raw, blocks);
  const auto rows = *ShowEventJournal(journal, blocks);
  EXPECT_EQ(rows[0].subject, "НЕИЗВЕСТНЫЙ БЛОК");
  EXPECT_EQ(rows[0].description, "Блок отсутствует в конфигурации ввиду ее изменения");
  // The output event in slot 3 still names OUT0, so only the input changes lose their owner.
  EXPECT_EQ(rows[3].subject, "OUT0");
}

TEST(FaultJournalView, DescriptionsFromCatalogue) {
  BlockTable blocks{};
  addBlock(blocks, 5, 4, 0, "Модуль ВОД");
  blocks[4].inputs[1].description = "ВОД-2";
  // Each entry holds an input number, a kind and a text. The lookup keys are the code as 0x
  // followed by four upper-case hex digits, as 0xBEEF shows.
  const std::map<std::string, FaultErrorText> catalogue = {
      {"0x012A", {2, "InSignal", "обрыв"}},
      {"0x0010", {0, "Module", "нет связи"}},
      {"0x0011", {7, "InSignal", "вне входов"}}};
  const FaultErrorLookup lookup = [&](const std::string& code) -> std::optional<FaultErrorText> {
    const auto it = catalogue.find(code);
    if (it == catalogue.end()) return std::nullopt;
    return it->second;
  };
  struct Case {
    std::uint8_t block;
    std::uint16_t code;
    const char* expected;
  };
  // block is a table index here: 4 is the entry that addBlock filled for address 5. Input number 2
  // names inputs[1], "ВОД-2". Index 255 has no block, the Module kind names no input, and input 7
  // lies past the block's 4 inputs, so those rows print only the code and the text.
  const Case cases[] = {{4, 0x012A, "[0x012A] ВОД-2 обрыв"},
                        {255, 0x012A, "[0x012A] обрыв"},
                        {4, 0x0010, "[0x0010] нет связи"},
                        {4, 0x0011, "[0x0011] вне входов"},
                        {4, 0xBEEF, "[0xBEEF] Неизвестная ошибка"}};
  for (const Case& c : cases) {
    FaultItem item;
    item.block = c.block;
    item.code = c.code;
    EXPECT_EQ(faultDescription(item, blocks, lookup), c.expected);
  }

  FaultJournal journal;
  EXPECT_EQ(journal.order, JournalOrder::Ascending);
  EXPECT_TRUE(ShowFaultJournal(journal, blocks, lookup)->empty());  // titles only
  putFault(journal.raw, 0, at(5, 1), 5, 0x012A);
  // Address 0 is no block and gives the unknown-node subject. Its earlier day-4 stamp sorts it
  // first under the default ascending order.
  putFault(journal.raw, 1, at(4, 1), 0, 0x0010);
  journal.items = DecodeFaultJournal(journal.raw, blocks);
  const auto rows = *ShowFaultJournal(journal, blocks, lookup);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].subject, "НЕИЗВЕСТНЫЙ УЗЕЛ");
  EXPECT_EQ(rows[0].description, "[0x0010] нет связи");
  EXPECT_EQ(rows[1].subject, "Модуль ВОД");
}

}  // namespace
}  // namespace vesk
