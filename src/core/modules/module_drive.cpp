/*
 * Tells module-drive arrival and removal apart by comparing two looks at the filesystem.
 * TakeModuleDriveSnapshot records whether the device files path is a folder holding module files,
 * plus every folder from MountedFolders and which of them hold modules. CompareModuleDrives diffs
 * two snapshots, checking arrival before removal. ModuleDriveWatchList gives the folders whose
 * change should prompt a new snapshot; filesystem errors count as absence throughout.
 */
#include "modules/module_drive.h"

#include <algorithm>
#include <system_error>

#include "modules/module_files.h"

namespace vesk {
namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The closest folder at or above `p` that exists; empty for a relative path
// that has none.
fs::path nearestExisting(fs::path p) {
  while (!p.empty()) {
    if (isFolder(p)) return p;
    // parent_path of a root is the root itself, so without this stop a missing root would loop
    // forever.
    if (!p.has_relative_path()) break;  // the root itself is missing
    p = p.parent_path();
  }
  return {};
}

void addOnce(std::vector<std::string>& list, const fs::path& p) {
  const std::string s = p.string();
  // Keeps first-seen order and drops empty paths, which nearestExisting returns when nothing above
  // exists.
  if (!s.empty() && std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

}  // namespace

ModuleDriveSnapshot TakeModuleDriveSnapshot(const std::string& devFilesPath,
                                            const std::vector<fs::path>& mountRoots) {
  ModuleDriveSnapshot s;
  s.pathIsFolder = !devFilesPath.empty() && isFolder(devFilesPath);
  s.pathHoldsModule = s.pathIsFolder && HoldsModuleFiles(devFilesPath);
  for (const fs::path& folder : MountedFolders(mountRoots)) {
    s.mounted.insert(folder.string());
    if (HoldsModuleFiles(folder.string())) s.mountedModules.insert(folder.string());
  }
  return s;
}

ModuleDriveChange CompareModuleDrives(const ModuleDriveSnapshot& before,
                                      const ModuleDriveSnapshot& now) {
  const auto gained = [](const std::set<std::string>& was, const std::set<std::string>& is) {
    // True when `is` holds a folder `was` lacks; called with the sets swapped it detects a folder
    // that went away.
    return std::any_of(is.begin(), is.end(), [&](const std::string& f) { return !was.count(f); });
  };
  if ((now.pathHoldsModule && !before.pathHoldsModule) ||
      gained(before.mountedModules, now.mountedModules))
    return ModuleDriveChange::Arrival;
  const bool left =
      (before.pathIsFolder && !now.pathIsFolder) || gained(now.mounted, before.mounted);
  if (left && !now.pathIsFolder) return ModuleDriveChange::Removal;
  return ModuleDriveChange::None;
}

std::vector<std::string> ModuleDriveWatchList(const std::string& devFilesPath,
                                              const std::vector<fs::path>& mountRoots) {
  std::vector<std::string> list;
  const fs::path path(devFilesPath);
  if (path.is_absolute()) {
    if (isFolder(path)) addOnce(list, path);
    fs::path parent = path;
    // "D:/modules/" names the folder "D:/modules": skip the empty last part.
    if (!parent.has_filename()) parent = parent.parent_path();
    // Watches the folder the path would appear in: for "/media/u/MOD" that is "/media/u", or the
    // nearest existing folder above it.
    if (parent.has_relative_path()) addOnce(list, nearestExisting(parent.parent_path()));
  }
  for (const fs::path& root : mountRoots) {
    if (!isFolder(root)) {
      addOnce(list, nearestExisting(root.parent_path()));
      continue;
    }
    addOnce(list, root);
    std::error_code ec;
    // Each subfolder one level down is watched too; a listing error stops the loop quietly.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec)) addOnce(list, it->path());
  }
  return list;
}

}  // namespace vesk
