// vesk faults [FILE.kf5] [--order asc|desc|device] [--from D --to D]
// [--header] [--csv] [--project PROJECT.kr5] [-o FILE.kf5]: the fault journal
// from the device or from a journal file, one shown row a line, or as CSV.
#include "cli/command_registry.h"
#include "cli/journal_command.h"

namespace vesk::cli {
namespace {

void declareFaults(CLI::App& app, JournalOptions& o) {
  declareJournalOptions(app, o, "FILE.kf5", "asc");
}

int runFaults(const JournalOptions& o) {
  JournalKind<FaultJournal> kind;
  kind.titles = kFaultJournalTitles;
  kind.openFile = OpenFaultJournalFile;
  kind.read = ReadFaultJournal;
  kind.show = [](const FaultJournal& journal, const DeviceModel& model, Catalogue& catalogue) {
    return ShowFaultJournal(journal, model.blocks, catalogueErrorLookup(catalogue));
  };
  kind.saveFile = SaveFaultJournalFile;
  return runJournalCommand(o, kind);
}

const CommandRegistration kFaults(
    {.name = "faults",
     .summary = "журнал неисправностей из устройства или файла",
     .description =
         "Показывает журнал неисправностей — из устройства или из файла журнала (.kf5) — по одной "
         "показанной строке: пять столбцов окна через табуляцию, дата ГГГГ-ММ-ДД, время "
         "чч:мм:сс:ззз. Строки заголовков нет без --header. С -o журнал сохраняется в файл.",
     .examples = {{"vesk faults --port /dev/ttyUSB0 --header", "Журнал неисправностей устройства:"},
                  {"vesk faults journal.kf5 --from 2026-01-01 --csv", "Файл журнала для таблицы:"}}},
    declareFaults, runFaults);

}  // namespace
}  // namespace vesk::cli
