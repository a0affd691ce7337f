// vesk events [FILE.ke5] [--order asc|desc|device] [--from D --to D]
// [--header] [--project PROJECT.kr5] [-o FILE.ke5]: the event journal from
// the device or from a journal file, one shown row a line.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "cli/cli_support.h"
#include "cli/command_registry.h"
#include "cli/connection_options.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "journals/journal_file_commands.h"
#include "journals/journal_reading.h"
#include "journals/journal_text.h"
#include "journals/journal_view.h"
#include "project/project_file.h"

namespace vesk::cli {
namespace {

JournalDate dateOption(const std::string& option, const std::string& text) {
  const auto date = parseJournalDate(text);
  if (!date)
    throw std::invalid_argument(option + ": ожидается дата ГГГГ-ММ-ДД, получено \"" + text + "\"");
  return *date;
}

int runEvents(const std::vector<std::string>& args) {
  ConnectionOptions connection;
  const auto words = parseConnectionOptions(args, connection);
  std::string file, output, project;
  bool header = false;
  std::filesystem::path catalogueFile = defaultCatalogue();
  auto journal = std::make_unique<EventJournal>();
  std::optional<JournalDate> from, to;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool hasValue = i + 1 < words.size();
    if (w == "--order" && hasValue) {
      const auto order = parseJournalOrder(words[++i]);
      if (!order) throw std::invalid_argument("--order: asc, desc или device");
      journal->order = *order;
    } else if (w == "--from" && hasValue) {
      from = dateOption(w, words[++i]);
    } else if (w == "--to" && hasValue) {
      to = dateOption(w, words[++i]);
    } else if (w == "--header") {
      header = true;
    } else if (w == "-o" && hasValue) {
      output = words[++i];
    } else if (w == "--project" && hasValue) {
      project = words[++i];
    } else if (w == "--catalogue" && hasValue) {
      catalogueFile = words[++i];
    } else if (file.empty() && !w.empty() && w[0] != '-') {
      file = w;
    } else {
      throw std::invalid_argument("Неизвестный параметр: " + w);
    }
  }
  if (from || to) {
    journal->range.showAll = false;
    journal->range.from = from.value_or(JournalDate{0, 1, 1});
    journal->range.to = to.value_or(JournalDate{9999, 12, 31});
  }

  StderrMessages messages;
  Catalogue catalogue(catalogueFile, messages);
  auto model = std::make_unique<DeviceModel>();
  std::unique_ptr<DeviceConnection> device;
  if (!file.empty()) {
    if (!OpenEventJournalFile(file, *model, catalogue, *journal, messages)) return 1;
  } else {
    // With --project the names come from that project's configuration and
    // the device's own configuration is not read first.
    if (!project.empty() && !openProject(*model, catalogue, project, messages)) return 1;
    std::string error;
    device = connectDevice(connection, error);
    if (!device) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    device->link().Progress = &device->progress();
    JournalStatistics statistics;
    if (ReadEventJournal(device->link(), *model, catalogue, *journal, statistics, messages) ==
        JournalReadOutcome::Failed)
      return 1;
  }

  if (header) std::fputs(journalTitleLine(kEventJournalTitles).c_str(), stdout);
  if (const auto rows = ShowEventJournal(*journal, model->blocks))
    for (const auto& row : *rows) std::fputs(journalRowLine(row).c_str(), stdout);

  if (!output.empty() && !SaveEventJournalFile(output, *model, *journal, messages)) return 1;
  return 0;
}

const CommandRegistration kEvents(
    "events",
    "events [FILE.ke5] [--order asc|desc|device] [--from ГГГГ-ММ-ДД --to ГГГГ-ММ-ДД] [--header] "
    "[--project PROJECT.kr5] [-o FILE.ke5] [параметры соединения]",
    runEvents);

}  // namespace
}  // namespace vesk::cli
