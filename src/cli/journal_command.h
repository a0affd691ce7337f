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
#include "cli/command_registry.h"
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

// The options of both journal commands; `order` stays empty for the
// journal's own default order.
struct JournalOptions {
  ConnectionOptions connection;
  std::string file, output, project;
  bool header = false;
  bool csv = false;
  std::filesystem::path catalogueFile = defaultCatalogue();
  std::optional<JournalOrder> order;
  std::optional<JournalDate> from, to;
};

// `fileName` names the journal file of the kind: "FILE.ke5" or "FILE.kf5".
inline void declareJournalOptions(CLI::App& app, JournalOptions& o, const std::string& fileName,
                                  const std::string& defaultOrder) {
  app.add_option("file", o.file, "файл журнала; без него журнал читается из устройства")
      ->type_name(fileName);
  app.add_option_function<std::string>(
         "--order",
         [&o](const std::string& text) {
           o.order = parseJournalOrder(text);
           if (!o.order) throw std::invalid_argument("--order: asc, desc или device");
         },
         "порядок строк: по возрастанию времени, по убыванию или как в устройстве (по "
         "умолчанию " + defaultOrder + ")")
      ->type_name("asc|desc|device");
  app.add_option_function<std::string>(
         "--from", [&o](const std::string& text) { o.from = dateOption("--from", text); },
         "только записи с этой даты")
      ->type_name("ГГГГ-ММ-ДД");
  app.add_option_function<std::string>(
         "--to", [&o](const std::string& text) { o.to = dateOption("--to", text); },
         "только записи по эту дату")
      ->type_name("ГГГГ-ММ-ДД");
  app.add_flag("--header", o.header, "первой строкой вывести заголовки столбцов");
  app.add_flag("--csv", o.csv,
               "вывести строки, как их пишет «Экспорт в CSV» окна (со строкой заголовков)");
  app.add_option("--project", o.project,
                 "имена блоков и сигналов взять из этого проекта, не читая конфигурацию "
                 "устройства")
      ->type_name("PROJECT.kr5");
  app.add_option("-o", o.output, "сохранить журнал в файл")->type_name(fileName);
  addCatalogueOption(app, o.catalogueFile);
  addConnectionOptions(app, o.connection);
}

template <class Journal>
int runJournalCommand(const JournalOptions& o, const JournalKind<Journal>& kind) {
  const ConnectionOptions& connection = o.connection;
  const std::string& file = o.file;
  const std::string& output = o.output;
  const std::string& project = o.project;
  const bool header = o.header;
  const bool csv = o.csv;
  const std::filesystem::path& catalogueFile = o.catalogueFile;
  auto journal = std::make_unique<Journal>();
  if (o.order) journal->order = *o.order;
  const std::optional<JournalDate>& from = o.from;
  const std::optional<JournalDate>& to = o.to;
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
