// vesk tree PROJECT.kr5 [--catalogue FILE]: the device tree of a project's
// configuration, as "Открыть проект" shows it without a device.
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
#include "device/device_tree.h"
#include "project/project_file.h"

namespace vesk::cli {
namespace {

struct TreeOptions {
  std::string project;
  std::filesystem::path catalogueFile = defaultCatalogue();
};

void declareTree(CLI::App& app, TreeOptions& o) {
  app.add_option("project", o.project, "файл проекта")->type_name("PROJECT.kr5")->required();
  addCatalogueOption(app, o.catalogueFile);
}

int runTree(const TreeOptions& o) {
  const std::string& project = o.project;
  const std::filesystem::path& catalogueFile = o.catalogueFile;

  StderrMessages messages;
  // The catalogue is built from the chosen file before the project opens, since openProject takes
  // it.
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  // On failure, openProject reports through StderrMessages and the exit status is 1, with nothing
  // written to stdout.
  if (!openProject(*model, catalogue, project, messages)) return 1;
  const std::string text = formatDeviceTree(*model);
  // fwrite passes the formatted tree byte for byte and adds no newline of its own, so stdout holds
  // exactly formatDeviceTree's text.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

// The description spells out the tree's line format (indent, tab, state tag), so it has to change
// whenever formatDeviceTree's output does.
const CommandRegistration kTree(
    {.name = "tree",
     .summary = "дерево устройства из файла проекта",
     .description =
         "Показывает дерево устройства по конфигурации проекта, как его показывает «Открыть "
         "проект» без устройства: узел на строке, два пробела отступа на уровень, текст узла; у "
         "узла со значком состояния — табуляция и [warning] или [error].",
     .examples = {{"vesk tree station.kr5", ""}}},
    declareTree, runTree);

}  // namespace
}  // namespace vesk::cli
