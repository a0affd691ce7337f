// vesk diff A.kr5 B.kr5 | vesk diff PROJECT.kr5 --device: the changes from
// the first configuration (or the device) to the project, one a line, as
// the write confirmation lists them. Exit status 0 when there are none, 1
// when there are, 2 on an error.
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
#include "project/configuration_diff.h"
#include "project/device_backup.h"
#include "project/project_file.h"

namespace vesk::cli {
namespace {

// Exit status for any failure here, kept apart from 1, which means differences were found; a wrong
// file count is thrown as a usage error instead.
constexpr int kDiffError = 2;

// Only errors reach the user: the notice that a file carries no extended
// section says nothing about the differences.
class ErrorsOnly : public Messages {
 public:
  explicit ErrorsOnly(StderrMessages& out) : out_(out) {}
  MessageAnswer show(std::string_view title, std::string_view text, MessageIcon icon,
                     MessageButtons buttons) override {
    // Only error messages reach standard error; anything else is answered without showing it, with
    // Ok for Ok or OkCancel buttons and Yes for any other buttons, so a question while a file
    // opens lets the opening go on.
    if (icon == MessageIcon::Error) return out_.show(title, text, icon, buttons);
    return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel
               ? MessageAnswer::Ok
               : MessageAnswer::Yes;
  }

 private:
  StderrMessages& out_;
};

// Opens the project into a new model and keeps only its configuration and logic images, the two
// parts the comparison decodes; null when openProject refuses the file, its reason already
// reported through messages.
std::unique_ptr<DeviceImages> projectImages(const std::filesystem::path& file, Catalogue& catalogue,
                                            Messages& messages) {
  auto model = std::make_unique<DeviceModel>();
  if (!openProject(*model, catalogue, file, messages)) return nullptr;
  auto images = std::make_unique<DeviceImages>();
  images->configuration = model->configurationImage;
  images->logic = model->logicImage;
  return images;
}

struct DiffOptions {
  ConnectionOptions connection;
  std::string first, second;
  bool device = false;
  std::filesystem::path catalogueFile = defaultCatalogue();
};

void declareDiff(CLI::App& app, DiffOptions& o) {
  app.add_option("first", o.first, "конфигурация «до»; с --device — проект, сравниваемый с устройством")
      ->type_name("A.kr5")
      ->required();
  app.add_option("second", o.second, "конфигурация «после»")->type_name("B.kr5");
  app.add_flag("--device", o.device,
               "сравнить конфигурацию устройства (до) с проектом (после); нужны параметры "
               "соединения");
  addCatalogueOption(app, o.catalogueFile);
  addConnectionOptions(app, o.connection);
}

int runDiff(const DiffOptions& o) {
  const ConnectionOptions& connection = o.connection;
  std::vector<std::string> files{o.first};
  if (!o.second.empty()) files.push_back(o.second);
  const bool device = o.device;
  const std::filesystem::path& catalogueFile = o.catalogueFile;
  // The second file is optional, so the count decides the usage: with --device exactly one file,
  // without it exactly two; for example `vesk diff a.kr5 b.kr5 --device` has two files and is
  // refused.
  if (files.size() != (device ? 1u : 2u))
    throw std::invalid_argument(
        "Использование: vesk diff A.kr5 B.kr5 | vesk diff PROJECT.kr5 --device");

  StderrMessages messages;
  ErrorsOnly errors(messages);
  // One catalogue serves both project openings, both decodings and the diff, so the two sides are
  // read against the same hardware description.
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  std::unique_ptr<DeviceImages> before;
  std::unique_ptr<DeviceImages> after;
  if (device) {
    // The project is opened before connecting, so a bad project file fails without touching the
    // port.
    after = projectImages(files[0], catalogue, errors);
    if (!after) return kDiffError;
    auto connected = connectDeviceOrReport(connection);
    if (!connected) return kDiffError;
    // The device side is the "before": the diff lists what writing the project would change.
    before = ReadDeviceImages(connected->link());
    if (!before) {
      messages.error("Ошибка при чтении данных из устройства");
      return kDiffError;
    }
  } else {
    before = projectImages(files[0], catalogue, errors);
    if (!before) return kDiffError;
    after = projectImages(files[1], catalogue, errors);
    if (!after) return kDiffError;
  }
  // Both sides decode the same way whether they came from a file or the device; from is always the
  // first side, to the second.
  const auto from = decodeConfiguration(before->configuration, before->logic, catalogue);
  const auto to = decodeConfiguration(after->configuration, after->logic, catalogue);
  const auto lines = DiffConfigurations(*from, *to, catalogue);
  // The change text is printed before the exit status is chosen, so even a run that ends with 1
  // leaves the list on standard output.
  std::printf("%s\n", changesText(lines).c_str());
  // 0 only when the diff has no lines; any difference gives 1.
  return lines.empty() ? 0 : 1;
}

const CommandRegistration kDiff(
    {.name = "diff",
     .summary = "изменения между двумя конфигурациями или проектом и устройством",
     .description =
         "Выводит изменения от первой конфигурации (или от устройства) ко второй (или к "
         "проекту), по одному на строке, как их перечисляет подтверждение записи.",
     .examples = {{"vesk diff old.kr5 new.kr5", "Сравнить два проекта:"},
                  {"vesk diff station.kr5 --device --port /dev/ttyUSB0",
                   "Что изменит запись проекта в устройство:"}},
     .exitStatus = "0 — различий нет; 1 — есть различия; 2 — ошибка."},
    declareDiff, runDiff);

}  // namespace
}  // namespace vesk::cli
