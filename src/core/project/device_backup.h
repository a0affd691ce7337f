#pragma once
// The backup taken before every write: what the device holds (both images,
// used pieces) saved as an ordinary project file in a backup folder, named
// by date, time and the order and serial texts, the newest 100 kept. A
// backup opens and writes back like any project ("vesk write BACKUP.kr5").
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "config/configuration_model.h"

namespace vesk {

class TSprintM;

inline constexpr std::size_t kBackupsKept = 100;

// Both images as the device holds them.
struct DeviceImages {
  ConfigurationImage configuration{};
  LogicImage logic{};
};

// Reads the used pieces of both images (the rest zero). Null on a failure.
std::unique_ptr<DeviceImages> ReadDeviceImages(TSprintM& link);

// A text made safe for a file name on every system: characters that
// Windows or POSIX refuse, controls and blanks become "_", runs of "_"
// shrink to one, at most 40 characters are kept; captions such as
// "№ заказа:" in front of the value are dropped. Empty stays empty.
std::string fileNamePart(std::string_view text);

// "YYYY-MM-DD_hh-mm-ss[_order][_serial].kr5" in local time.
std::string backupFileName(std::chrono::system_clock::time_point when, std::string_view order,
                           std::string_view serial);

// Saves the images as a project file (without the extended section, as a
// device read is saved) in `folder`, creating it, under backupFileName (a
// number added when that name is taken), then keeps the newest kBackupsKept
// backups of the folder: only files named like a backup are ever removed.
// Returns the file, or nothing when it could not be written.
std::optional<std::filesystem::path> SaveBackup(
    const DeviceImages& images, const std::filesystem::path& folder, std::string_view order,
    std::string_view serial,
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// Removes the oldest backups of `folder` beyond `keep` (by name, which
// starts with the date and time).
void pruneBackups(const std::filesystem::path& folder, std::size_t keep = kBackupsKept);

}  // namespace vesk
