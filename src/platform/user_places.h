#pragma once
// The per-user places of the platform, as QStandardPaths names them: where
// the configurator keeps its settings, the folder the module setup dialog
// puts its temp folder in, and where a module's drive appears. Nothing is
// ever kept beside the programs: once installed that is /usr/bin.
#include <filesystem>
#include <string>
#include <vector>

namespace vesk {

// The configurator's per-user settings folder, the one its remembered
// choices are kept in (~/.config/vesk-configurator on Linux,
// %APPDATA%\vesk-configurator on Windows). May not exist yet.
std::filesystem::path userSettingsFolder();

// The user's documents folder; the home folder when the platform names none.
// May not exist yet (a new account, a server).
std::filesystem::path documentsFolderOrHome();

// Where a module's drive appears, with the platform's separators: on Windows
// the first removable drive, else "E:\"; elsewhere the user's folder under
// the first of `mountRoots` that has one (/media/USER on Debian,
// /run/media/USER on others), else under the first root.
std::string removableMediaFolder(const std::vector<std::filesystem::path>& mountRoots = {
                                     "/media", "/run/media"});

}  // namespace vesk
