#pragma once
// Where the programs find the files they ship with (the hardware description
// file, the report template): beside the executable in a build or a portable
// copy, else in the installed data folder ../share/vesk-configurator/, else
// (a run from the build tree without the copy) in the source tree's data
// folder.
#include <filesystem>
#include <string_view>

namespace vesk {

// Folder of the installed data, relative to the folder of the executables.
inline constexpr std::string_view kInstalledDataDir = "../share/vesk-configurator";

// The first existing regular file `name` in the places above. When none
// exists: the path beside the executable, so that the caller reports the file
// as missing under the name a user would look for.
std::filesystem::path findDataFile(const std::filesystem::path& executableDir,
                                   std::string_view name);

}  // namespace vesk
