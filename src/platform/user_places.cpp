/*
 * Works out per-user locations from Qt and the platform: the folder beside the configurator's own
 * QSettings file, the documents folder with home as the fallback, and the folder where a module's
 * removable drive should appear. Each Qt path gets native separators before it becomes a
 * std::filesystem path.
 */
#include "platform/user_places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <system_error>

#include "platform/native_path.h"

#ifdef _WIN32
#include <windows.h>

#include "modules/device_files_drive.h"
#endif

namespace vesk {
namespace {

std::filesystem::path toPath(const QString& folder) {
  return toNativePath(QDir::toNativeSeparators(folder));
}

}  // namespace

std::filesystem::path userSettingsFolder() {
  // The folder of the window's own settings file, so that all settings of a
  // user lie together whatever the platform calls that folder.
  const QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QStringLiteral("vesk-configurator"), QStringLiteral("vesk-configurator"));
  return toPath(QFileInfo(store.fileName()).absolutePath());
}

std::filesystem::path documentsFolderOrHome() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return toPath(documents.isEmpty() ? QDir::homePath() : documents);
}

std::string removableMediaFolder(const std::vector<std::filesystem::path>& mountRoots) {
#ifdef _WIN32
  (void)mountRoots;
  std::vector<DriveLetter> drives;
  const DWORD present = ::GetLogicalDrives();
  // Bit i of the GetLogicalDrives mask marks drive 'A'+i as present; each present drive is
  // recorded with its removable flag, and chooseDeviceFilesDrive makes the choice.
  for (int i = 0; i < 26; ++i) {
    if ((present & (DWORD{1} << i)) == 0) continue;
    const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', L'\0'};
    drives.push_back({static_cast<char>('A' + i), ::GetDriveTypeW(root) == DRIVE_REMOVABLE});
  }
  return chooseDeviceFilesDrive(drives);
#else
  QString user = qEnvironmentVariable("USER");
  // The user name comes from USER, then LOGNAME, then the home folder's own name: with both
  // variables unset, home /home/op gives "op".
  if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
  if (user.isEmpty()) user = QDir::home().dirName();
  const std::string name = QFile::encodeName(user).toStdString();
  for (const std::filesystem::path& root : mountRoots) {
    std::error_code ec;
    if (std::filesystem::is_directory(root / name, ec)) return (root / name).string();
  }
  // If no root has the user's folder, the first root's would-be folder is returned even though it
  // does not exist; with no roots at all, an empty string.
  return mountRoots.empty() ? std::string() : (mountRoots.front() / name).string();
#endif
}

}  // namespace vesk
