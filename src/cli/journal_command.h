#pragma once
// The body that `vesk events` and `vesk faults` share: options, the journal
// from a file or from the device, the shown rows, and the optional save.
//   [FILE] [--order asc|desc|device] [--from D --to D] [--header] [--csv]
//   [--project PROJECT.kr5] [-o FILE] [--catalogue FILE] [connection options]
// --csv prints the shown rows as the window's "Экспорт в CSV" writes them
// (title line included); -o still saves the journal file.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "cli/cli_support.h"
#include "cli/connection_options.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "journals/journal_csv.h"
#include "journals/journal_file_commands.h"
#include "journals/journal_reading.h"
#include "journals/journal_text.h"
#include "journals/journal_view.h"
#include "project/project_file.h"

namespace vesk::cli {

// What differs between the two journals.
template <class Journal>
struct JournalKind {
  std::array<const char*, 5> titles;
  std::function<bool(const std::filesystem::path&, DeviceModel&, Catalogue&, Journal&, Messages&)>
      openFile;
  std::function<JournalReadOutcome(TSprintM&, DeviceModel&, Catalogue&, Journal&,
                                   JournalStatistics&, Messages&)>
      read;
  std::function<std::optional<std::vector<JournalRow>>(const Journal&, const DeviceModel&,
                                                        Catalogue&)>
      show;
  std::function<bool(const std::filesystem::path&, const DeviceModel&, const Journal&, Messages&)>
      saveFile;
};

inline JournalDate dateOption(const std::string& option, const std::string& text) {
  const auto date = parseJournalDate(text);
  if (!date)
    throw std::invalid_argument(option + ": ожидается дата ГГГГ-ММ-ДД, получено \"" + text + "\"");
  return *date;
}

template <class Journal>
int runJournalCommand(const std::vector<std::string>& args, const JournalKind<Journal>& kind) {
  ConnectionOptions connection;
  const auto words = parseConnectionOptions(args, connection);
  std::string file, output, project;
  bool header = false;
  bool csv = false;
  std::filesystem::path catalogueFile = defaultCatalogue();
  auto journal = std::make_unique<Journal>();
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
    } else if (w == "--csv") {
      csv = true;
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
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  std::unique_ptr<DeviceConnection> device;
  if (!file.empty()) {
    if (!kind.openFile(file, *model, catalogue, *journal, messages)) return 1;
  } else {
    // With --project the names come from that project's configuration and
    // the device's own configuration is not read first.
    if (!project.empty() && !openProject(*model, catalogue, project, messages)) return 1;
    device = connectDeviceOrReport(connection);
    if (!device) return 1;
    JournalStatistics statistics;
    if (kind.read(device->link(), *model, catalogue, *journal, statistics, messages) ==
        JournalReadOutcome::Failed)
      return 1;
  }

  const auto rows = kind.show(*journal, *model, catalogue);
  if (csv) {
    const std::string text = journalCsv(
        kind.titles, rows ? std::span<const JournalRow>(*rows) : std::span<const JournalRow>());
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    if (header) std::fputs(journalTitleLine(kind.titles).c_str(), stdout);
    if (rows)
      for (const auto& row : *rows) std::fputs(journalRowLine(row).c_str(), stdout);
  }

  if (!output.empty() && !kind.saveFile(output, *model, *journal, messages)) return 1;
  return 0;
}

}  // namespace vesk::cli
