// vesk events [FILE.ke5] [--order asc|desc|device] [--from D --to D]
// [--header] [--csv] [--project PROJECT.kr5] [-o FILE.ke5]: the event journal
// from the device or from a journal file, one shown row a line, or as CSV.
#include "cli/command_registry.h"
#include "cli/journal_command.h"

namespace vesk::cli {
namespace {

void declareEvents(CLI::App& app, JournalOptions& o) {
  declareJournalOptions(app, o, "FILE.ke5", "device");
}

int runEvents(const JournalOptions& o) {
  JournalKind<EventJournal> kind;
  kind.titles = kEventJournalTitles;
  kind.openFile = OpenEventJournalFile;
  kind.read = ReadEventJournal;
  kind.show = [](const EventJournal& journal, const DeviceModel& model, Catalogue&) {
    return ShowEventJournal(journal, model.blocks);
  };
  kind.saveFile = SaveEventJournalFile;
  return runJournalCommand(o, kind);
}

const CommandRegistration kEvents(
    {.name = "events",
     .summary = "журнал событий из устройства или файла",
     .description =
         "Показывает журнал событий — из устройства или из файла журнала (.ke5) — по одной "
         "показанной строке: пять столбцов окна через табуляцию, дата ГГГГ-ММ-ДД, время "
         "чч:мм:сс:ззз. Строки заголовков нет без --header. С -o журнал сохраняется в файл.",
     .examples = {{"vesk events --port /dev/ttyUSB0 --header", "Журнал событий устройства:"},
                  {"vesk events journal.ke5 --from 2026-01-01 --csv", "Файл журнала для таблицы:"}}},
    declareEvents, runEvents);

}  // namespace
}  // namespace vesk::cli
