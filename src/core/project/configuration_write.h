#pragma once
// "Записать конфигурацию": each light-sensor module gets its input settings
// over CAN, then the configuration image and the logic image go into the
// control unit. Also the hidden tool-bar command that exchanges the size of
// the design environment's project file with the device.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/configuration_model.h"
#include "device/device_model.h"
#include "device/parameter_device.h"
#include "link/link.h"

namespace vesk {

inline constexpr const char* kWriteQuestionText = "Записать данные конфигурации в устройство?";
inline constexpr const char* kWriteQuestionTitle = "Подтверждение начала загрузки";
inline constexpr const char* kResultTitle = "Конфигуратор ВЕСК";
inline constexpr const char* kConfigWriteErrorText = "Ошибка записи файла конфигурации";
inline constexpr const char* kLogicWriteErrorText = "Ошибка записи файла логики";
inline constexpr const char* kWriteDoneText = "Запись завершена";
inline constexpr const char* kStatusConfiguration = "Конфигурация";
inline constexpr const char* kStatusLogic = "Логика";
inline constexpr const char* kVerifyErrorText = kWrittenWithErrorText;
inline constexpr const char* kStatusVerify = "Проверка";
inline constexpr const char* kBackupReadQuestionText =
    "Не удалось прочитать конфигурацию устройства для резервной копии. Записать без резервной "
    "копии?";
inline constexpr const char* kBackupSaveQuestionText =
    "Не удалось сохранить резервную копию конфигурации устройства. Записать без резервной копии?";
inline constexpr const char* kBackupReadErrorText =
    "Не удалось прочитать конфигурацию устройства для резервной копии. Запись отменена";
inline constexpr const char* kBackupSaveErrorText =
    "Не удалось сохранить резервную копию конфигурации устройства. Запись отменена";

// One module object write.
struct NodeObjectWrite {
  std::uint8_t address = 0;
  std::uint16_t index = 0;
  std::uint8_t subindex = 0;
  std::uint8_t count = 0;
  FrameData data{};
};

// The settings of every light-sensor module (type byte 64..67), from
// address 127 down to 1: 0x1018/2 with 32 + (type - 64), 1, 1, 1, then
// 0x2012 subindex 1, 2, 3, 4, 9, 10, 11, 12 for inputs 0..7 with 1 when the
// configuration does not use the input (order position 0), else 0.
std::vector<NodeObjectWrite> lightSensorSettings(const BlockTable& blocks);

// Sends them; failures are not reported (a module that is absent simply
// keeps its settings).
void SendLightSensorSettings(ParameterDevice& device, const BlockTable& blocks);

enum class WriteOutcome {
  NoConfiguration,  // configuration length 0: nothing done, nothing shown
  NotConnected,     // the connection was not made
  Cancelled,        // the question was not answered with OK
  ConfigurationFailed,
  LogicFailed,
  BackupFailed,  // no backup could be taken and the write was not made
  VerifyFailed,  // the read-back differs from what was written (or could not be read)
  Written,
};

// What to do when the backup cannot be read or saved.
enum class BackupFailure {
  Ask,   // the window asks whether to write without a backup
  Stop,  // command line and start-up automation: show the error, write nothing
};

struct WriteHooks {
  // Connects on demand; returns whether the link is connected afterwards.
  std::function<bool()> connect;
  // The text beside the progress bar.
  std::function<void(const std::string&)> status;
  // Folder of the backups taken before the write (the application data
  // folder + "backups"); empty takes no backup.
  std::filesystem::path backupFolder;
  BackupFailure onBackupFailure = BackupFailure::Ask;
  // The project's order and serial texts, for the backup's name.
  std::string orderNumber;
  std::string serialNumber;
  // Told the file of each backup taken.
  std::function<void(const std::filesystem::path&)> backupSaved;
  // With a catalogue the question shows the changes against the device in
  // its details ("Нет изменений" when none).
  Catalogue* catalogue = nullptr;
  // Reads back the written pieces and compares them. Off only to measure
  // what the check costs.
  bool verify = true;
};

// unattended: the program was started with a command-line argument. That
// holds for the start-up automation and for every later write of the same
// run: no question, no closing message, and the caller quits on Written.
//
// Before anything is written the device's images are read (used pieces)
// and saved as a backup project when hooks.backupFolder is set; a device
// that cannot be read (or a backup that cannot be saved) stops the write
// with its error or, with BackupFailure::Ask, asks whether to write
// without a backup. After both images are written their pieces are read
// back and compared byte for byte: a difference shows "Данные записаны с
// ошибкой. Повторите запись" (title "Ошибка") and gives VerifyFailed.
WriteOutcome WriteConfiguration(TSprintM& link, DeviceModel& model, Messages& messages,
                                const WriteHooks& hooks, bool unattended);

inline constexpr const char* kDesignToolFile = "Zunda.exe";
inline constexpr const char* kDesignProjectFile = "1.zpf";
inline constexpr const char* kDesignToolMissingText = "Не найден файл среды проектирования ZUNDA";
inline constexpr const char* kDesignSizeWriteErrorText = "Ошибка записи файла ЗУНДА";

// The hidden command, after the connection is made: when the design tool
// lies in programDir, shows the size stored in the device and stores the
// size of its project file there. Returns true when the new size was
// stored.
bool ExchangeDesignFileSize(TSprintM& link, const std::filesystem::path& programDir,
                            Messages& messages);

}  // namespace vesk
