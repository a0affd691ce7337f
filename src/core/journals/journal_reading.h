#pragma once
// "Загрузить журнал событий" and "Загрузить журнал неисправностей" after
// the connection is made: load the configuration first when none is held,
// read the date header, the counters and the record slots, set the
// statistics texts and decode. Showing the rows is ShowEventJournal /
// ShowFaultJournal.
#include <array>
#include <string>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "journals/journal_statistics.h"
#include "journals/journal_view.h"

namespace vesk {

class TSprintM;

inline constexpr const char* kJournalReadErrorText = "Ошибка при чтении данных. Сессия завершена.";

// The "Статистика" group; labels stay as they were until their read succeeds.
struct JournalStatistics {
  std::array<std::string, 4> dateLabels;
  std::array<std::string, 2> countLabels;
};

// What the group shows before the first read: the date labels say
// "Нет данных" and the counter labels show their captions alone.
JournalStatistics initialJournalStatistics(JournalKind kind);

enum class JournalReadOutcome {
  Failed,  // a read failed; the message has been shown
  Empty,   // the counters report no entries; the empty flag is set
  Read,    // records read and decoded
};

JournalReadOutcome ReadEventJournal(TSprintM& link, DeviceModel& model, Catalogue& catalogue,
                                    EventJournal& journal, JournalStatistics& statistics,
                                    Messages& messages);

JournalReadOutcome ReadFaultJournal(TSprintM& link, DeviceModel& model, Catalogue& catalogue,
                                    FaultJournal& journal, JournalStatistics& statistics,
                                    Messages& messages);

// The fault descriptions from the catalogue's error records.
FaultErrorLookup catalogueErrorLookup(Catalogue& catalogue);

}  // namespace vesk
