#pragma once
// The start-up automation: the program was started with a design export on
// its command line. Import it without dialogs, adopt it, connect through the
// automatic port choice, write everything and let the caller quit. Each
// failure shows its message and leaves the program running.
#include <filesystem>
#include <functional>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "link/link.h"
#include "project/configuration_write.h"
#include "project/import_flow.h"

namespace vesk {

inline constexpr const char* kUnattendedImportErrorText = "Ошибка преобразования файла логики";
inline constexpr const char* kUnattendedEmptyText = "Ошибка файла логики";
inline constexpr const char* kPrintQuestionText = "Вывести данные об устройстве на печать?";
inline constexpr const char* kPrintQuestionTitle = "Подтверждение печати";

struct UnattendedHooks {
  // The connection dialog's automatic mode without showing it: the last
  // port whose description names the USB adapter, USB, the connection test.
  std::function<bool()> connectAutomatically;
  // When the automatic choice found no device, the write offers the
  // connection dialog as "Записать конфигурацию" does; may be empty.
  std::function<bool()> connectOnDemand;
  std::function<void(const std::string&)> status;
  // The backup folder (see WriteHooks); a backup that cannot be taken
  // stops the write with its error.
  std::filesystem::path backupFolder;
  std::function<void(const std::filesystem::path&)> backupSaved;
};

enum class UnattendedOutcome {
  ImportFailed,
  EmptyConfiguration,
  NotConnected,
  WriteFailed,
  Written
};

// Returns Written when the caller should quit.
UnattendedOutcome RunUnattendedImport(const ConfigurationOwner& owner, Catalogue& catalogue,
                                      TSprintM& link, const std::filesystem::path& designFile,
                                      Messages& messages, const UnattendedHooks& hooks);

}  // namespace vesk
