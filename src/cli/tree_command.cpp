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
#include "common/messages.h"
#include "device/device_model.h"
#include "device/device_tree.h"
#include "project/project_file.h"

namespace vesk::cli {
namespace {

int runTree(const std::vector<std::string>& args) {
  std::string project;
  std::filesystem::path catalogueFile = defaultCatalogue();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--catalogue" && i + 1 < args.size())
      catalogueFile = args[++i];
    else if (project.empty() && !args[i].empty() && args[i][0] != '-')
      project = args[i];
    else
      throw std::invalid_argument("Неизвестный параметр: " + args[i]);
  }
  if (project.empty())
    throw std::invalid_argument("Использование: vesk tree PROJECT.kr5 [--catalogue FILE]");

  StderrMessages messages;
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  if (!openProject(*model, catalogue, project, messages)) return 1;
  const std::string text = formatDeviceTree(*model);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

const CommandRegistration kTree("tree", "tree PROJECT.kr5 [--catalogue FILE]", runTree);

}  // namespace
}  // namespace vesk::cli
