#pragma once
// What the two journal grids show: the display order (device order, or
// stable by time ascending or descending), the optional date range, and the
// text of each row. The journals keep their raw buffers and decoded items
// here too, so that a window and the command-line tool share one state.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/configuration_model.h"
#include "journals/event_journal.h"
#include "journals/fault_journal.h"
#include "journals/journal_time.h"

namespace vesk {

// Order of the radio group "Порядок вывода событий", in the group's order.
enum class JournalOrder { Ascending = 0, Descending = 1, Device = 2 };

// "Диапазон отображаемых дат": with showAll clear only items whose calendar
// day lies in [from, to] are shown.
struct DateRange {
  bool showAll = true;
  JournalDate from;
  JournalDate to;
  bool contains(const JournalTime& t) const;
};

struct EventJournal {
  EventJournalBuffer raw{};
  std::vector<EventItem> items;
  bool empty = true;  // nothing read yet: the grid is left alone
  JournalOrder order = JournalOrder::Device;
  DateRange range;
};

struct FaultJournal {
  FaultJournalBuffer raw{};
  std::vector<FaultItem> items;
  bool empty = false;  // unlike events, the fault grid shows its titles at once
  JournalOrder order = JournalOrder::Ascending;
  DateRange range;
};

// Item numbers in display order. The sorted orders are stable: items with
// equal times keep their decoding order in both directions.
std::vector<std::size_t> journalDisplayOrder(std::span<const EventItem> items, JournalOrder order);
std::vector<std::size_t> journalDisplayOrder(std::span<const FaultItem> items, JournalOrder order);

// One shown grid row. number is the position in the display order + 1,
// counting the items the date range hides.
struct JournalRow {
  std::size_t number = 0;
  JournalTime time;
  std::string subject;      // "События" or "Блок"
  std::string description;  // "Описание события" or "Описание ошибки"
  std::size_t item = 0;     // index of the shown item in the journal's items
};

inline constexpr std::array<const char*, 5> kEventJournalTitles = {"Номер события", "Дата", "Время",
                                                                   "События", "Описание события"};
inline constexpr std::array<const char*, 5> kFaultJournalTitles = {"Номер события", "Дата", "Время",
                                                                   "Блок", "Описание ошибки"};

// The rows of the event grid; empty when the journal's empty flag is set
// (the grid keeps what it showed). Names come from the blocks as they are
// now, so they follow the configuration currently held.
std::optional<std::vector<JournalRow>> ShowEventJournal(const EventJournal& journal,
                                                        const BlockTable& blocks);

// The catalogue's explanation of an error code, looked up by its code text.
struct FaultErrorText {
  int num = 0;  // 1-based input number for "InSignal" errors
  std::string type;
  std::string shortRu;
};
using FaultErrorLookup = std::function<std::optional<FaultErrorText>(const std::string& codeText)>;

// "0x" and four upper-case hexadecimal digits.
std::string faultCodeText(std::uint16_t code);
std::string faultDescription(const FaultItem& item, const BlockTable& blocks,
                             const FaultErrorLookup& lookup);

std::optional<std::vector<JournalRow>> ShowFaultJournal(const FaultJournal& journal,
                                                        const BlockTable& blocks,
                                                        const FaultErrorLookup& lookup);

}  // namespace vesk
