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
#include "common/messages.h"
#include "device/device_model.h"
#include "project/import_flow.h"
#include "project/project_file.h"

namespace vesk::cli {
namespace {

int runImport(const std::vector<std::string>& args) {
  std::string design, output;
  std::filesystem::path catalogueFile = defaultCatalogue();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "-o" || args[i] == "--catalogue") && i + 1 < args.size()) {
      if (args[i] == "-o")
        output = args[++i];
      else
        catalogueFile = args[++i];
    } else if (design.empty() && !args[i].empty() && args[i][0] != '-') {
      design = args[i];
    } else {
      throw std::invalid_argument("Неизвестный параметр: " + args[i]);
    }
  }
  if (design.empty() || output.empty())
    throw std::invalid_argument("Использование: vesk import DESIGN.xml -o PROJECT.kr5");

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

const CommandRegistration kImport("import", "import DESIGN.xml -o PROJECT.kr5 [--catalogue FILE]",
                                  runImport);

}  // namespace
}  // namespace vesk::cli
