// vesk read -o PROJECT.kr5 [--full]: "Загрузить конфигурацию" from the
// device, then "Сохраниь проект". Only the used pieces of both images are
// read unless --full asks for the whole memories.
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
#include "device/device_load.h"
#include "device/device_model.h"
#include "project/project_file.h"

namespace vesk::cli {
namespace {

// The catalogue defaults to defaultCatalogue(); -o is required.
struct ReadOptions {
  ConnectionOptions connection;
  std::string output;
  std::filesystem::path catalogueFile = defaultCatalogue();
  bool full = false;
};

void declareRead(CLI::App& app, ReadOptions& o) {
  app.add_option("-o", o.output, "файл проекта, в который сохраняется конфигурация")
      ->type_name("PROJECT.kr5")
      ->required();
  // Without --full only the used parts of the configuration and logic memories are read, which
  // keeps the transfer shorter.
  app.add_flag("--full", o.full,
               "читать память конфигурации и логики целиком, а не только занятые части");
  addCatalogueOption(app, o.catalogueFile);
  addConnectionOptions(app, o.connection);
}

// Connects, loads the device model with the chosen read mode and saves it as a project. A failed
// connection, load or save returns 1.
int runRead(const ReadOptions& o) {
  const ConnectionOptions& connection = o.connection;
  const std::string& output = o.output;
  const std::filesystem::path& catalogueFile = o.catalogueFile;
  const ImageReadMode mode = o.full ? ImageReadMode::Full : ImageReadMode::Used;

  StderrMessages messages;
  auto device = connectDeviceOrReport(connection);
  if (!device) return 1;
  TSprintM& link = device->link();
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  // The mode decides how much of each image is read; the saved project is built from whatever the
  // model holds after the load.
  if (!LoadDeviceModel(*model, catalogue, messages, link, mode)) return 1;
  return saveProject(*model, output, messages) ? 0 : 1;
}

const CommandRegistration kRead(
    {.name = "read",
     .summary = "загрузить конфигурацию из устройства в файл проекта",
     .description = "Делает то же, что «Загрузить конфигурацию» в окне, затем «Сохранить "
                    "проект»: читает из устройства конфигурацию и логику и сохраняет проект.",
     .examples = {{"vesk read -o station.kr5 --port /dev/ttyUSB0", ""}}},
    declareRead, runRead);

}  // namespace
}  // namespace vesk::cli
