// vesk faults [FILE.kf5] [--order asc|desc|device] [--from D --to D]
// [--header] [--csv] [--project PROJECT.kr5] [-o FILE.kf5]: the fault journal
// from the device or from a journal file, one shown row a line, or as CSV.
#include "cli/command_registry.h"
#include "cli/journal_command.h"

namespace vesk::cli {
namespace {

int runFaults(const std::vector<std::string>& args) {
  JournalKind<FaultJournal> kind;
  kind.titles = kFaultJournalTitles;
  kind.openFile = OpenFaultJournalFile;
  kind.read = ReadFaultJournal;
  kind.show = [](const FaultJournal& journal, const DeviceModel& model, Catalogue& catalogue) {
    return ShowFaultJournal(journal, model.blocks, catalogueErrorLookup(catalogue));
  };
  kind.saveFile = SaveFaultJournalFile;
  return runJournalCommand(args, kind);
}

const CommandRegistration kFaults(
    "faults",
    "faults [FILE.kf5] [--order asc|desc|device] [--from ГГГГ-ММ-ДД --to ГГГГ-ММ-ДД] [--header] "
    "[--csv] [--project PROJECT.kr5] [-o FILE.kf5] [параметры соединения]",
    runFaults);

}  // namespace
}  // namespace vesk::cli
