/*
 * Checks chooseDeviceFilesDrive: among removable drives it picks the lowest letter from C to Z,
 * upper-cased and written as "X:\". It skips A, B and anything that is not a letter, and returns
 * "E:\" when no drive qualifies.
 */
#include "modules/device_files_drive.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(DeviceFilesDrive, FirstRemovableDriveElseE) {
  const struct {
    const char* what;
    std::vector<DriveLetter> drives;
    std::string chosen;
  } cases[] = {
      {"none at all", {}, "E:\\"},
      {"fixed disks only", {{'C', false}, {'D', false}}, "E:\\"},
      {"one stick", {{'C', false}, {'D', false}, {'F', true}}, "F:\\"},
      {"two sticks, listed out of order", {{'H', true}, {'C', false}, {'G', true}}, "G:\\"},
      {"a floppy drive is no module", {{'A', true}, {'B', true}, {'C', false}}, "E:\\"},
      {"a floppy and a stick", {{'A', true}, {'C', false}, {'K', true}}, "K:\\"},
      {"lower-case letters", {{'d', true}}, "D:\\"},
      {"the last letter", {{'Z', true}}, "Z:\\"},
      {"not a drive letter", {{'1', true}, {'[', true}}, "E:\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(chooseDeviceFilesDrive(c.drives), c.chosen) << c.what;
}

}  // namespace
}  // namespace vesk
