#pragma once
// Journal items for the diagram tests, written as (milliseconds after a
// base time, address, input or output, number, state).
#include <cstdint>
#include <vector>

#include "journal_fixture.h"
#include "journals/event_diagram.h"
#include "journals/journal_time.h"

namespace vesk::test {

// 07.03.2024 14:05:09.000
inline std::int64_t diagramBase() {
  JournalTime t;
  t.year = 2024;
  t.month = 3;
  t.day = 7;
  t.hour = 14;
  t.minute = 5;
  t.second = 9;
  return journalMilliseconds(t);
}

struct Change {
  std::int64_t ms;  // after diagramBase()
  std::uint8_t address;
  bool input;
  std::uint8_t number;
  std::uint8_t state;
};

inline std::vector<EventItem> eventItems(const std::vector<Change>& changes) {
  std::vector<EventItem> items;
  for (const Change& c : changes) {
    EventItem item;
    item.time = journalTimeAt(diagramBase() + c.ms);
    item.block = c.address == 255 ? 255 : static_cast<std::uint8_t>(c.address - 1);
    item.signal = c.address == 255 ? 255 : c.number;
    item.isInput = c.address != 255 && c.input ? 1 : 0;
    item.state = c.state;
    items.push_back(item);
  }
  return items;
}

}  // namespace vesk::test
