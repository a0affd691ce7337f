// vesk import DESIGN.xml -o PROJECT.kr5 [--catalogue FILE]: "Импорт
// конфигурации", OK in the editor, "Сохраниь проект", on a freshly started
// program.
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
#include "project/import_flow.h"
#include "project/project_file.h"

namespace vesk::cli {
namespace {

struct ImportOptions {
  std::string design, output;
  std::filesystem::path catalogueFile = defaultCatalogue();
};

void declareImport(CLI::App& app, ImportOptions& o) {
  app.add_option("design", o.design, "экспорт проекта схемы (XML)")
      ->type_name("DESIGN.xml")
      ->required();
  app.add_option("-o", o.output, "файл проекта, который будет сохранён")
      ->type_name("PROJECT.kr5")
      ->required();
  addCatalogueOption(app, o.catalogueFile);
}

int runImport(const ImportOptions& o) {
  const std::string& design = o.design;
  const std::string& output = o.output;
  const std::filesystem::path& catalogueFile = o.catalogueFile;

  StderrMessages messages;
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  auto logicTable = std::make_unique<LogicTable>();
  ProjectInfo projectInfo;
  std::vector<std::string> listing;
  const ConfigurationOwner owner{model.get(), &projectInfo, logicTable.get(), &listing};
  // The import compiles the logic more than once (before and after the
  // signals are ordered, then on OK); its refusal is told once.
  OnceMessages once(messages);
  if (!importConfiguration(owner, catalogue, design, once, acceptCompiledAtOnce(once))) return 1;
  // A project is written only when nothing went wrong, so a script that
  // finds the file can use it.
  if (errorLinesShown() > 0) return 1;
  return saveProject(*model, output, messages) ? 0 : 1;
}

const CommandRegistration kImport(
    {.name = "import",
     .summary = "импорт конфигурации из экспорта схемы в файл проекта",
     .description =
         "Делает то же, что «Импорт конфигурации» в окне, затем OK в редакторе конфигурации и "
         "«Сохранить проект»: читает экспорт схемы, компилирует логику и сохраняет проект. "
         "Проект записывается, только если не было ни одной ошибки.",
     .examples = {{"vesk import design.xml -o station.kr5", ""}}},
    declareImport, runImport);

}  // namespace
}  // namespace vesk::cli
