#pragma once
// Where the programs find the files they ship with (the hardware description
// file, the report template, the help file): beside the executable (a build
// folder, a portable copy, a Windows program folder), then in the installed
// data folder ../share/vesk-configurator/ (the package). All three programs
// and every window look them up here, so they agree on what they find.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Folder of the installed data, relative to the folder of the executables.
inline constexpr std::string_view kInstalledDataDir = "../share/vesk-configurator";

// The places `name` is looked for, in order, with the platform's separators.
std::vector<std::filesystem::path> dataFilePlaces(const std::filesystem::path& executableDir,
                                                  std::string_view name);

struct DataFileLookup {
  // The first place that holds a regular file `name`; when none does, the
  // first place, so that the file is reported under the name a user would
  // look for.
  std::filesystem::path path;
  bool found = false;
  std::vector<std::filesystem::path> places;  // where it was looked for
};

DataFileLookup lookUpDataFile(const std::filesystem::path& executableDir, std::string_view name);

// lookUpDataFile(...).path.
std::filesystem::path findDataFile(const std::filesystem::path& executableDir,
                                   std::string_view name);

// The lines a message about a missing file adds: "Искали в:" and one place a
// line. Empty for no places.
std::string placesLookedIn(const std::vector<std::filesystem::path>& places);

}  // namespace vesk
