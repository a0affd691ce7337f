#pragma once
// The device files path a new user starts with on Windows: the module's
// memory appears there as a removable drive, so the first removable drive
// present is taken, else "E:\" (where it usually appears on a laptop with
// one system disk and one optical drive).
#include <string>
#include <vector>

namespace vesk {

struct DriveLetter {
  char letter = 'C';  // 'A'..'Z'
  bool removable = false;
};

inline constexpr const char* kFallbackDeviceFilesDrive = "E:\\";

// The root ("F:\") of the first removable drive in letter order; A: and B:
// are left out (floppy drives, never a module). `drives` may come in any
// order.
std::string chooseDeviceFilesDrive(const std::vector<DriveLetter>& drives);

}  // namespace vesk
