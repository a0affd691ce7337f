/*
 * Picks the lowest removable drive letter from C to Z and returns its root, else
 * kFallbackDeviceFilesDrive.
 */
#include "modules/device_files_drive.h"

#include <cctype>
#include <optional>

namespace vesk {

std::string chooseDeviceFilesDrive(const std::vector<DriveLetter>& drives) {
  std::optional<char> first;
  for (const DriveLetter& drive : drives) {
    // Lower-case letters count as their upper-case drive: 'f' becomes 'F'.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive.letter)));
    if (!drive.removable || letter < 'C' || letter > 'Z') continue;
    if (!first || letter < *first) first = letter;
  }
  if (!first) return kFallbackDeviceFilesDrive;
  return std::string{*first} + ":\\";
}

}  // namespace vesk
