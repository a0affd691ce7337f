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
#include "common/message_texts.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "project/configuration_write.h"
#include "project/project_file.h"

namespace vesk::cli {
namespace {

int runWrite(const std::vector<std::string>& args) {
  ConnectionOptions connection;
  const auto words = parseConnectionOptions(args, connection);
  std::string project;
  std::filesystem::path catalogueFile = defaultCatalogue();
  bool backup = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--catalogue" && i + 1 < words.size())
      catalogueFile = words[++i];
    else if (words[i] == "--no-backup")
      backup = false;
    else if (project.empty() && !words[i].empty() && words[i][0] != '-')
      project = words[i];
    else
      throw std::invalid_argument("Неизвестный параметр: " + words[i]);
  }
  if (project.empty())
    throw std::invalid_argument("Использование: vesk write PROJECT.kr5 [--no-backup]");

  StderrMessages messages;
  Catalogue catalogue(catalogueFile, messages, cataloguePlaces(catalogueFile));
  auto model = std::make_unique<DeviceModel>();
  if (!openProject(*model, catalogue, project, messages)) return 1;
  if (model->configurationLength == 0) {
    std::fputs(kCliNoConfigurationText, stderr);
    return 1;
  }
  auto device = connectDeviceOrReport(connection);
  if (!device) return 1;
  device->holdInterruptsForWrite();
  TSprintM& link = device->link();
  WriteHooks hooks;
  if (backup) {
    hooks.backupFolder = backupFolder();
    if (hooks.backupFolder.empty()) {
      std::fputs(kCliNoBackupFolderText, stderr);
      return 1;
    }
  }
  hooks.onBackupFailure = BackupFailure::Stop;
  hooks.backupSaved = [](const std::filesystem::path& file) {
    std::fprintf(stderr, "Резервная копия: %s\n", file.string().c_str());
  };
  // Hidden switch for measuring what the read-back costs.
  hooks.verify = std::getenv("VESK_WRITE_NO_VERIFY") == nullptr;
  const WriteOutcome outcome = WriteConfiguration(link, *model, messages, hooks, true);
  if (outcome == WriteOutcome::BackupFailed)
    std::fprintf(stderr, "Запись без резервной копии: vesk write %s --no-backup\n",
                 project.c_str());
  if (outcome != WriteOutcome::Written) return 1;
  static_cast<Messages&>(messages).show(kResultTitle, kWriteDoneText, MessageIcon::Information);
  return 0;
}

const CommandRegistration kWrite("write", "write PROJECT.kr5 [--no-backup] [параметры соединения]",
                                 runWrite);

}  // namespace
}  // namespace vesk::cli
