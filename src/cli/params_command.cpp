// vesk params ADDRESS [--input N | --output N]: the parameter rows of a
// block or of one of its signals (N counted from 1, as the tree shows
// them), with the values read from the device. One row a line: name, tab,
// value.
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
#include "device/parameter_table.h"
#include "device/parameter_value.h"

namespace vesk::cli {
namespace {

unsigned numberOption(const std::string& option, const std::string& text, unsigned low,
                      unsigned high) {
  const auto value = parseTypedNumber(text);
  if (!value || *value < low || *value > high)
    throw std::invalid_argument(option + ": ожидается число " + std::to_string(low) + ".." +
                                std::to_string(high) + ", получено \"" + text + "\"");
  return static_cast<unsigned>(*value);
}

int runParams(const std::vector<std::string>& args) {
  ConnectionOptions connection;
  const auto words = parseConnectionOptions(args, connection);
  std::optional<unsigned> address;
  std::optional<unsigned> input, output;
  std::filesystem::path catalogueFile = defaultCatalogue();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool hasValue = i + 1 < words.size();
    if (w == "--input" && hasValue)
      input = numberOption(w, words[++i], 1, kInputEntries);
    else if (w == "--output" && hasValue)
      output = numberOption(w, words[++i], 1, kOutputEntries);
    else if (w == "--catalogue" && hasValue)
      catalogueFile = words[++i];
    else if (!address && !w.empty() && w[0] != '-')
      address = numberOption("ADDRESS", w, 1, 127);
    else
      throw std::invalid_argument("Неизвестный параметр: " + w);
  }
  if (!address || (input && output))
    throw std::invalid_argument("Использование: vesk params ADDRESS [--input N | --output N]");

  StderrMessages messages;
  auto device = connectDeviceOrReport(connection);
  if (!device) return 1;
  TSprintM& link = device->link();
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  if (!LoadDeviceModel(*model, catalogue, messages, link)) return 1;

  LinkParameterDevice parameters(link);
  ParameterTable table;
  const BlockRecord& record = model->blocks[*address - 1];
  bool shown = false;
  if (input || output)
    shown = ShowSignalParameters(table, *model, catalogue, &parameters, *address,
                                 output.has_value(), (input ? *input : *output) - 1);
  else
    shown = ShowBlockParameters(table, *model, catalogue, &parameters, *address,
                                record.unconfigured != 0);
  if (!shown) {
    std::fprintf(stderr, "%s\n",
                 table.count == 0 && !table.descriptionPane.empty() ? table.descriptionPane.c_str()
                                                                    : "По этому адресу нет блока");
    return 1;
  }
  for (std::size_t i = 0; i < table.count; ++i)
    std::printf("%s\t%s\n", table.rows[i].name.c_str(), table.rows[i].valueText.c_str());
  return 0;
}

const CommandRegistration kParams("params",
                                  "params ADDRESS [--input N | --output N] [--catalogue FILE] "
                                  "[параметры соединения]",
                                  runParams);

}  // namespace
}  // namespace vesk::cli
