#include "journals/journal_reading.h"

#include "device/device_load.h"
#include "journals/journal_statistics.h"
#include "link/link.h"

namespace vesk {

namespace {

void readFailed(Messages& messages) {
  messages.show("Ошибка", kJournalReadErrorText, MessageIcon::Error);
}

// The shared part of both journals: configuration, header and counters.
// Returns the counts, or empty after a failure (message shown).
std::optional<JournalCounts> readHeader(TSprintM& link, DeviceModel& model, Catalogue& catalogue,
                                        JournalKind kind, JournalStatistics& statistics,
                                        Messages& messages) {
  // Names of the records come from the configuration: fetch it when none is
  // held. Its own failure has its own message and does not stop the journal.
  if (model.configurationLength == 0) LoadDeviceModel(model, catalogue, messages, link);
  FrameData dates{};
  const ResultCode datesRead = kind == JournalKind::Events ? link.ReadEventJournalDates(dates)
                                                           : link.ReadFaultJournalDates(dates);
  if (datesRead != kSuccess) {
    readFailed(messages);
    return std::nullopt;
  }
  statistics.dateLabels = journalDateLabels(kind, dates);
  FrameData counters{};
  const ResultCode countsRead = kind == JournalKind::Events ? link.ReadEventJournalCounts(counters)
                                                            : link.ReadFaultJournalCounts(counters);
  if (countsRead != kSuccess) {
    readFailed(messages);
    return std::nullopt;
  }
  const auto counts = decodeJournalCounts(counters);
  statistics.countLabels = journalCountLabels(kind, counts);
  return counts;
}

}  // namespace

JournalReadOutcome ReadEventJournal(TSprintM& link, DeviceModel& model, Catalogue& catalogue,
                                    EventJournal& journal, JournalStatistics& statistics,
                                    Messages& messages) {
  const auto counts = readHeader(link, model, catalogue, JournalKind::Events, statistics, messages);
  if (!counts) return JournalReadOutcome::Failed;
  if (counts->total == 0) {
    journal.empty = true;
    return JournalReadOutcome::Empty;
  }
  journal.empty = false;
  if (link.ReadEventRecords(journal.raw) != kSuccess) {
    readFailed(messages);
    return JournalReadOutcome::Failed;
  }
  journal.items = DecodeEventJournal(journal.raw, model.blocks);
  return JournalReadOutcome::Read;
}

JournalReadOutcome ReadFaultJournal(TSprintM& link, DeviceModel& model, Catalogue& catalogue,
                                    FaultJournal& journal, JournalStatistics& statistics,
                                    Messages& messages) {
  const auto counts = readHeader(link, model, catalogue, JournalKind::Faults, statistics, messages);
  if (!counts) return JournalReadOutcome::Failed;
  if (counts->total == 0) {
    journal.empty = true;
    return JournalReadOutcome::Empty;
  }
  journal.empty = false;
  if (link.ReadFaultRecords(journal.raw) != kSuccess) {
    readFailed(messages);
    return JournalReadOutcome::Failed;
  }
  journal.items = DecodeFaultJournal(journal.raw, model.blocks);
  return JournalReadOutcome::Read;
}

JournalStatistics initialJournalStatistics(JournalKind kind) {
  JournalStatistics s;
  s.dateLabels = journalDateLabels(kind, std::array<std::uint8_t, kJournalHeaderSize>{});
  s.countLabels = journalCountLabels(kind, {});
  for (auto& label : s.countLabels) label.erase(label.find(": ") + 2);
  return s;
}

FaultErrorLookup catalogueErrorLookup(Catalogue& catalogue) {
  return [&catalogue](const std::string& code) -> std::optional<FaultErrorText> {
    sDDFError record;
    if (catalogue.FindError(code, record) != 1) return std::nullopt;
    return FaultErrorText{record.num, record.type, record.Description_short_ru};
  };
}

}  // namespace vesk
