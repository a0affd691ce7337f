// vesk events [FILE.ke5] [--order asc|desc|device] [--from D --to D]
// [--header] [--csv] [--project PROJECT.kr5] [-o FILE.ke5]: the event journal
// from the device or from a journal file, one shown row a line, or as CSV.
#include "cli/command_registry.h"
#include "cli/journal_command.h"

namespace vesk::cli {
namespace {

int runEvents(const std::vector<std::string>& args) {
  JournalKind<EventJournal> kind;
  kind.titles = kEventJournalTitles;
  kind.openFile = OpenEventJournalFile;
  kind.read = ReadEventJournal;
  kind.show = [](const EventJournal& journal, const DeviceModel& model, Catalogue&) {
    return ShowEventJournal(journal, model.blocks);
  };
  kind.saveFile = SaveEventJournalFile;
  return runJournalCommand(args, kind);
}

const CommandRegistration kEvents(
    "events",
    "events [FILE.ke5] [--order asc|desc|device] [--from ГГГГ-ММ-ДД --to ГГГГ-ММ-ДД] [--header] "
    "[--csv] [--project PROJECT.kr5] [-o FILE.ke5] [параметры соединения]",
    runEvents);

}  // namespace
}  // namespace vesk::cli
