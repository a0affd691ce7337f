#include "journals/journal_reading.h"

#include <functional>
#include <memory>

#include "device/device_load.h"
#include "journals/journal_statistics.h"
#include "link/link.h"
#include "link/read_end_notice.h"

namespace vesk {

namespace {

void readFailed(Messages& messages, const TSprintM& link) {
  reportFailedRead(messages, link, kJournalReadErrorText);
}

// Reads the record slots beside the journal and takes them over only when
// all arrived: a failed or cancelled read leaves the journal as it was.
template <class Buffer>
bool readRecordsInto(Buffer& raw, bool& empty,
                     const std::function<ResultCode(std::span<std::uint8_t>)>& read) {
  auto fresh = std::make_unique<Buffer>();
  if (read(*fresh) != kSuccess) return false;
  raw = *fresh;
  empty = false;
  return true;
}

// The shared part of both journals: configuration, header and counters.
// Returns the counts, or empty after a failure (message shown).
std::optional<JournalCounts> readHeader(TSprintM& link, DeviceModel& model, Catalogue& catalogue,
                                        JournalKind kind, JournalStatistics& statistics,
                                        Messages& messages) {
  // Names of the records come from the configuration: fetch it when none is
  // held. Its own failure has its own message and does not stop the journal;
  // a cancel stops it. When the journal then fails too, it is the same
  // failure (a wrong password, a lost line), and it has been told once.
  bool configurationFailed = false;
  if (model.configurationLength == 0 && !LoadDeviceModel(model, catalogue, messages, link)) {
    if (link.Cancelled) return std::nullopt;  // the load has said so
    configurationFailed = true;
  }
  FrameData dates{};
  const ResultCode datesRead = kind == JournalKind::Events ? link.ReadEventJournalDates(dates)
                                                           : link.ReadFaultJournalDates(dates);
  if (datesRead != kSuccess) {
    if (!configurationFailed) readFailed(messages, link);
    return std::nullopt;
  }
  statistics.dateLabels = journalDateLabels(kind, dates);
  FrameData counters{};
  const ResultCode countsRead = kind == JournalKind::Events ? link.ReadEventJournalCounts(counters)
                                                            : link.ReadFaultJournalCounts(counters);
  if (countsRead != kSuccess) {
    if (!configurationFailed) readFailed(messages, link);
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
  if (!readRecordsInto(journal.raw, journal.empty,
                       [&](std::span<std::uint8_t> d) { return link.ReadEventRecords(d); })) {
    readFailed(messages, link);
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
  if (!readRecordsInto(journal.raw, journal.empty,
                       [&](std::span<std::uint8_t> d) { return link.ReadFaultRecords(d); })) {
    readFailed(messages, link);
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
