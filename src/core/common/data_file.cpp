/*
 * Builds the two candidate paths for a shipped data file, picks the first that holds a regular
 * file, and formats the candidate list for messages.
 */
#include "common/data_file.h"

#include <system_error>

namespace vesk {

std::vector<std::filesystem::path> dataFilePlaces(const std::filesystem::path& executableDir,
                                                  std::string_view name) {
  // lexically_normal folds the "..", so for /usr/bin the second place is
  // /usr/share/vesk-configurator/name.
  return {(executableDir / name).lexically_normal(),
          (executableDir / kInstalledDataDir / name).lexically_normal()};
}

DataFileLookup lookUpDataFile(const std::filesystem::path& executableDir, std::string_view name) {
  DataFileLookup lookup;
  lookup.places = dataFilePlaces(executableDir, name);
  for (const std::filesystem::path& place : lookup.places) {
    std::error_code ec;
    // An error while checking counts as absent, and the search moves on to the next place.
    if (std::filesystem::is_regular_file(place, ec)) {
      lookup.path = place;
      lookup.found = true;
      return lookup;
    }
  }
  // This is never empty, because dataFilePlaces always returns two places.
  lookup.path = lookup.places.front();
  return lookup;
}

std::filesystem::path findDataFile(const std::filesystem::path& executableDir,
                                   std::string_view name) {
  return lookUpDataFile(executableDir, name).path;
}

std::string placesLookedIn(const std::vector<std::filesystem::path>& places) {
  if (places.empty()) return {};
  std::string text = "Искали в:";
  for (const std::filesystem::path& place : places) {
    // Messages are UTF-8 on every system.
    const std::u8string utf8 = place.u8string();
    text += '\n';
    text.append(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  }
  return text;
}

}  // namespace vesk
