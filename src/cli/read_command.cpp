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

int runRead(const std::vector<std::string>& args) {
  ConnectionOptions connection;
  const auto words = parseConnectionOptions(args, connection);
  std::string output;
  std::filesystem::path catalogueFile = defaultCatalogue();
  ImageReadMode mode = ImageReadMode::Used;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "-o" && i + 1 < words.size())
      output = words[++i];
    else if (words[i] == "--full")
      mode = ImageReadMode::Full;
    else if (words[i] == "--catalogue" && i + 1 < words.size())
      catalogueFile = words[++i];
    else
      throw std::invalid_argument("Неизвестный параметр: " + words[i]);
  }
  if (output.empty())
    throw std::invalid_argument("Использование: vesk read -o PROJECT.kr5 [--full]");

  StderrMessages messages;
  auto device = connectDeviceOrReport(connection);
  if (!device) return 1;
  TSprintM& link = device->link();
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  if (!LoadDeviceModel(*model, catalogue, messages, link, mode)) return 1;
  return saveProject(*model, output, messages) ? 0 : 1;
}

const CommandRegistration kRead(
    "read", "read -o PROJECT.kr5 [--full] [--catalogue FILE] [параметры соединения]", runRead);

}  // namespace
}  // namespace vesk::cli
