// vesk report PROJECT.kr5 [--pdf OUT.pdf]: the rows of the signal map report
// for a project's configuration: the information lines, then the
// light-sensor, discrete-input and output tables and the block table, each
// with its column captions, tab-separated, a blank line between parts. With
// --pdf it also writes the printed report, laid out by the template
// "MBrep.fr3", without needing a display.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "cli/cli_support.h"
#include "cli/command_registry.h"
#include "cli/connection_options.h"
#include "common/data_file.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "project/project_file.h"
#include "reports/report_template.h"
#include "reports/signal_map.h"
#include "reports/signal_map_report.h"

#ifndef VESK_NO_QT
#include <QGuiApplication>

#include "render/report_painter.h"
#endif

namespace vesk::cli {
namespace {

#ifdef VESK_NO_QT
constexpr const char* kPdfNeedsQtText =
    "Отчёт в PDF создаёт версия программы для Linux и окно конфигуратора; "
    "эта версия выводит только строки отчёта. Файл не создан: ";
#endif

void printSignals(const SignalMapLists& lists, const BlockTable& blocks, SignalMapDataSet set) {
  std::fputs("Имя сигнала\tИмя блока\tНомер подкл.\tАдрес регистра\tБит в рег.\n", stdout);
  for (const auto& row : signalMapRows(lists, blocks, set))
    std::printf("%s\t%s\t%u\t%s\t%s\n", row.signalName.c_str(), row.blockName.c_str(),
                row.connectionNumber, row.registerText.c_str(), row.bitText.c_str());
}

// Fonts and painting need a GUI application; a script on a server has no
// display, so the offscreen platform stands in unless one was asked for.
bool writePdf(const BlockTable& blocks, const ProjectInfo& info, const DataFileLookup& templateFile,
              const std::string& pdf, Messages& messages) {
  ReportTemplate report;
  try {
    report = loadReportTemplate(templateFile.path, templateFile.places);
  } catch (const ReportTemplateError& e) {
    messages.error(e.what());
    return false;
  }
  const LaidOutReport laidOut = layOutSignalMap(report, blocks, info);
#ifdef VESK_NO_QT
  // Painting the pages needs Qt, which this build of the tool leaves out.
  (void)laidOut;
  messages.error(kPdfNeedsQtText + pdf);
  return false;
#else
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && !display) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "vesk";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> app;
  if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
  if (render::writeReportPdf(laidOut, QString::fromStdString(pdf))) return true;
  messages.error("Не удалось записать файл " + pdf);
  return false;
#endif
}

struct ReportOptions {
  std::string project;
  std::string pdf;
  std::filesystem::path catalogueFile = defaultCatalogue();
  DataFileLookup templateFile = lookUpDataFile(executableDir(), kReportTemplateFileName);
};

void declareReport(CLI::App& app, ReportOptions& o) {
  app.add_option("project", o.project, "файл проекта")->type_name("PROJECT.kr5")->required();
  app.add_option_function<std::string>(
         "--pdf",
         [&o](const std::string& file) {
           if (file.empty()) throw std::invalid_argument("Параметр --pdf требует значения");
           o.pdf = file;
         },
         "записать и печатный отчёт в PDF")
      ->type_name("OUT.pdf");
  app.add_option_function<std::string>(
         "--template",
         [&o](const std::string& file) {
           o.templateFile.path = file;
           o.templateFile.places.clear();  // the message names the file itself
         },
         "шаблон отчёта (по умолчанию MBrep.fr3 рядом с программой или в её папке данных)")
      ->type_name("MBrep.fr3");
  addCatalogueOption(app, o.catalogueFile);
}

int runReport(const ReportOptions& o) {
  const std::string& project = o.project;
  const std::string& pdf = o.pdf;
  const std::filesystem::path& catalogueFile = o.catalogueFile;
  const DataFileLookup& templateFile = o.templateFile;

  StderrMessages messages;
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  if (!openProject(*model, catalogue, project, messages)) return 1;
  const auto lists = buildSignalMapLists(model->blocks);

  // A project file keeps no project texts: the information lines are empty,
  // as in the report of a project opened right after start-up.
  const ProjectInfo info;
  for (const char* field : {"SerialNumber", "OrderNumber", "Client", "Object"})
    std::printf("%s\n", signalMapValue(lists, model->blocks, info, SignalMapDataSet::Info, field, 0)
                            .value_or("")
                            .c_str());
  for (const auto set : {SignalMapDataSet::Fos, SignalMapDataSet::Din, SignalMapDataSet::Out}) {
    std::fputs("\n", stdout);
    printSignals(lists, model->blocks, set);
  }
  std::fputs("\nИмя блока\tCAN адрес блока\n", stdout);
  for (const auto& block : lists.blocks) std::printf("%s\t%u\n", block.name.c_str(), block.address);
  std::fflush(stdout);
  if (!pdf.empty() && !writePdf(model->blocks, info, templateFile, pdf, messages)) return 1;
  return 0;
}

const CommandRegistration kReport(
    {.name = "report",
     .summary = "отчёт о карте сигналов проекта (и PDF)",
     .description =
         "Выводит строки отчёта о карте сигналов по конфигурации проекта: строки сведений, "
         "таблицы датчиков, дискретных входов и выходов и таблицу блоков, каждая с заголовками "
         "столбцов, через табуляцию, пустая строка между частями. С --pdf записывает и печатный "
         "отчёт по шаблону, без дисплея.",
     .examples = {{"vesk report station.kr5 --pdf station.pdf", ""}}},
    declareReport, runReport);

}  // namespace
}  // namespace vesk::cli
