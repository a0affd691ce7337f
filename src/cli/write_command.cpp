// vesk write PROJECT.kr5 [--no-backup]: "Записать конфигурацию" of a
// project's images (light-sensor settings, configuration image, logic
// image), without the confirmation question. What the device held is saved
// as a backup project first; the written pieces are read back and compared.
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
#include "common/messages.h"
#include "device/device_model.h"
#include "project/configuration_write.h"
#include "project/project_file.h"

namespace vesk::cli {
namespace {

struct WriteOptions {
  ConnectionOptions connection;
  std::string project;
  std::filesystem::path catalogueFile = defaultCatalogue();
  bool noBackup = false;
};

void declareWrite(CLI::App& app, WriteOptions& o) {
  app.add_option("project", o.project, "файл проекта, который записывается")
      ->type_name("PROJECT.kr5")
      ->required();
  app.add_flag("--no-backup", o.noBackup,
               "не сохранять перед записью то, что было в устройстве, как резервный проект");
  addCatalogueOption(app, o.catalogueFile);
  addConnectionOptions(app, o.connection);
}

int runWrite(const WriteOptions& o) {
  const ConnectionOptions& connection = o.connection;
  const std::string& project = o.project;
  const std::filesystem::path& catalogueFile = o.catalogueFile;
  const bool backup = !o.noBackup;

  StderrMessages messages;
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  if (!openProject(*model, catalogue, project, messages)) return 1;
  // A project with no configuration image is refused before any connection is opened, with exit
  // status 1.
  if (model->configurationLength == 0) {
    std::fprintf(stderr, "В проекте нет конфигурации: записывать нечего\n");
    return 1;
  }
  auto device = connectDeviceOrReport(connection);
  if (!device) return 1;
  // holdInterruptsForWrite is called before the backup folder is checked and before
  // WriteConfiguration runs.
  device->holdInterruptsForWrite();
  TSprintM& link = device->link();
  WriteHooks hooks;
  if (backup) {
    // The backup folder is looked up only when a backup is wanted. If none is found, the run stops
    // with 1 rather than writing without a backup, and the message names --no-backup as the way to
    // go on.
    hooks.backupFolder = backupFolder();
    if (hooks.backupFolder.empty()) {
      std::fprintf(stderr,
                   "Ошибка: не найдена папка данных программы для резервной копии "
                   "(запись без резервной копии: --no-backup)\n");
      return 1;
    }
  }
  hooks.onBackupFailure = BackupFailure::Stop;
  // Each saved backup's path goes to stderr, leaving stdout free.
  hooks.backupSaved = [](const std::filesystem::path& file) {
    std::fprintf(stderr, "Резервная копия: %s\n", file.string().c_str());
  };
  // Hidden switch for measuring what the read-back costs.
  hooks.verify = std::getenv("VESK_WRITE_NO_VERIFY") == nullptr;
  // verify is false once VESK_WRITE_NO_VERIFY is set to any value, an empty one included, since
  // getenv then returns non-null.
  const WriteOutcome outcome = WriteConfiguration(link, *model, messages, hooks, true);
  // Only BackupFailed gets the hint that repeats the command with --no-backup. Any outcome other
  // than Written exits with 1.
  if (outcome == WriteOutcome::BackupFailed)
    std::fprintf(stderr, "Запись без резервной копии: vesk write %s --no-backup\n",
                 project.c_str());
  if (outcome != WriteOutcome::Written) return 1;
  // The completion message is shown through the Messages interface, and only after the Written
  // outcome.
  static_cast<Messages&>(messages).show(kResultTitle, kWriteDoneText, MessageIcon::Information);
  return 0;
}

const CommandRegistration kWrite(
    {.name = "write",
     .summary = "записать конфигурацию проекта в устройство",
     .description =
         "Делает то же, что «Записать конфигурацию» в окне, без вопроса: настройки датчиков, "
         "конфигурацию и логику. Сначала сохраняет то, что было в устройстве, как резервный "
         "проект (путь выводится в стандартный поток ошибок); записанное читается обратно и "
         "сравнивается.",
     .examples = {{"vesk write station.kr5 --port /dev/ttyUSB0", ""}}},
    declareWrite, runWrite);

}  // namespace
}  // namespace vesk::cli
