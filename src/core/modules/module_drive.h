#pragma once
// Arrival and removal of a module's drive, told from two looks at the
// folders involved: the device files path and the removable-media mount
// folders. The module setup dialog takes a look whenever the platform says
// one of the watched folders changed, and fills or clears itself by what
// changed between the looks.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vesk {

// What the module setup dialog sees of the module drives at one moment.
struct ModuleDriveSnapshot {
  bool pathIsFolder = false;             // the device files path exists as a folder
  bool pathHoldsModule = false;          // ... and holds a module's files
  std::set<std::string> mounted;         // folders one and two levels under the mount roots
  std::set<std::string> mountedModules;  // those of them that hold a module's files
};

ModuleDriveSnapshot TakeModuleDriveSnapshot(const std::string& devFilesPath,
                                            const std::vector<std::filesystem::path>& mountRoots);

enum class ModuleDriveChange {
  None,
  Arrival,  // a module's files appeared: clear the dialog and fetch
  Removal,  // a drive left and the device files path is gone: clear the dialog
};

// A module whose files appear (in the device files path, or on a newly
// mounted drive) arrives; a drive or folder that goes away is a removal only
// when the device files path no longer exists, so pulling another drive
// leaves the dialog alone. A folder that appears without module files is no
// module and asks nothing.
ModuleDriveChange CompareModuleDrives(const ModuleDriveSnapshot& before,
                                      const ModuleDriveSnapshot& now);

// The folders to watch so that both changes are noticed: the device files
// path itself when it exists and its nearest existing ancestor (where it
// appears), each existing mount root and its per-user subfolders, and for a
// missing root its nearest existing ancestor. A relative device files path
// (a drive letter such as "E:\" kept in a settings file from Windows) is not
// watched.
std::vector<std::string> ModuleDriveWatchList(const std::string& devFilesPath,
                                              const std::vector<std::filesystem::path>& mountRoots);

}  // namespace vesk
