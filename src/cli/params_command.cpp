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

// parseTypedNumber yields an empty optional for unreadable text; that case and any value outside
// low..high throw. The message names the option, the range and the text given. For example,
// "--input 0" is refused because N starts at 1.
unsigned numberOption(const std::string& option, const std::string& text, unsigned low,
                      unsigned high) {
  const auto value = parseTypedNumber(text);
  if (!value || *value < low || *value > high)
    throw std::invalid_argument(option + ": ожидается число " + std::to_string(low) + ".." +
                                std::to_string(high) + ", получено \"" + text + "\"");
  return static_cast<unsigned>(*value);
}

// The address is held in an optional although the option is required, so runParams can still check
// that it arrived.
struct ParamsOptions {
  ConnectionOptions connection;
  std::optional<unsigned> address;
  std::optional<unsigned> input, output;
  std::filesystem::path catalogueFile = defaultCatalogue();
};

void declareParams(CLI::App& app, ParamsOptions& o) {
  app.add_option_function<std::string>(
         "address",
         [&o](const std::string& text) { o.address = numberOption("ADDRESS", text, 1, 127); },
         "адрес блока 1..127, как в дереве устройства")
      ->type_name("ADDRESS")
      ->required();
  app.add_option_function<std::string>(
         "--input",
         [&o](const std::string& text) {
           // The upper bound is the number of input entries per block; N is 1-based, as in the
           // device tree.
           o.input = numberOption("--input", text, 1, kInputEntries);
         },
         "параметры входа N блока (от 1), а не самого блока")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--output",
         [&o](const std::string& text) {
           o.output = numberOption("--output", text, 1, kOutputEntries);
         },
         "параметры выхода N блока (от 1)")
      ->type_name("N");
  addCatalogueOption(app, o.catalogueFile);
  addConnectionOptions(app, o.connection);
}

// Connects, reads the whole device model through the link, then fills a parameter table for the
// block or for one of its signals and prints its rows. Every failure returns 1.
int runParams(const ParamsOptions& o) {
  const ConnectionOptions& connection = o.connection;
  const std::optional<unsigned>& address = o.address;
  const std::optional<unsigned>& input = o.input;
  const std::optional<unsigned>& output = o.output;
  const std::filesystem::path& catalogueFile = o.catalogueFile;
  // --input and --output together are ambiguous and are refused with the usage line.
  if (!address || (input && output))
    throw std::invalid_argument("Использование: vesk params ADDRESS [--input N | --output N]");

  StderrMessages messages;
  // A null result means the connection failed and was already reported.
  auto device = connectDeviceOrReport(connection);
  if (!device) return 1;
  TSprintM& link = device->link();
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  if (!LoadDeviceModel(*model, catalogue, messages, link)) return 1;

  // Parameter values are read from the device over the same link the model was loaded through.
  LinkParameterDevice parameters(link);
  ParameterTable table;
  // ADDRESS is 1..127 and blocks are 0-based, so address 3 is blocks[2]. The record's unconfigured
  // flag is passed on to the block view.
  const BlockRecord& record = model->blocks[*address - 1];
  bool shown = false;
  // The signal number is made 0-based, and output.has_value() picks outputs over inputs. For
  // example, "--input 2" asks for input index 1.
  if (input || output)
    shown = ShowSignalParameters(table, *model, catalogue, &parameters, *address,
                                 output.has_value(), (input ? *input : *output) - 1);
  else
    shown = ShowBlockParameters(table, *model, catalogue, &parameters, *address,
                                record.unconfigured != 0);
  if (!shown) {
    // A table with no rows but a description explains itself, so that text is printed; otherwise
    // the generic "no block" message is shown.
    std::fprintf(stderr, "%s\n",
                 table.count == 0 && !table.descriptionPane.empty() ? table.descriptionPane.c_str()
                                                                    : "По этому адресу нет блока");
    return 1;
  }
  for (std::size_t i = 0; i < table.count; ++i)
    std::printf("%s\t%s\n", table.rows[i].name.c_str(), table.rows[i].valueText.c_str());
  return 0;
}

const CommandRegistration kParams(
    {.name = "params",
     .summary = "параметры блока или его сигнала из устройства",
     .description =
         "Читает конфигурацию устройства и выводит строки параметров блока или одного его "
         "входа или выхода со значениями, прочитанными из устройства: имя, табуляция, значение.",
     .examples = {{"vesk params 3 --port /dev/ttyUSB0", "Параметры блока с адресом 3:"},
                  {"vesk params 3 --input 2 --port /dev/ttyUSB0", "Параметры его второго входа:"}}},
    declareParams, runParams);

}  // namespace
}  // namespace vesk::cli
