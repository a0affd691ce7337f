#include "modules/module_drive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace vesk {
namespace {
namespace fs = std::filesystem;

// A scratch tree: "media" is the mount root, "drive" the device files path.
class ModuleDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("vesk_drive_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "media");
    roots = {root / "media"};
  }
  void TearDown() override { fs::remove_all(root); }

  static void module(const fs::path& folder, std::initializer_list<const char*> names) {
    fs::create_directories(folder);
    for (const char* n : names) std::ofstream(folder / n) << "x";
  }
  ModuleDriveSnapshot look() const {
    return TakeModuleDriveSnapshot((root / "drive").string(), roots);
  }

  fs::path root;
  std::vector<fs::path> roots;
};

TEST_F(ModuleDriveTest, ModuleFilesAppearingArriveAndTheFolderGoingAwayIsARemoval) {
  const ModuleDriveSnapshot empty = look();
  fs::create_directories(root / "drive");
  const ModuleDriveSnapshot folderOnly = look();
  // A bare folder is no module yet; only an L2 pair or any L6 file is.
  EXPECT_EQ(CompareModuleDrives(empty, folderOnly), ModuleDriveChange::None);
  module(root / "drive", {"param.vl2"});
  EXPECT_EQ(CompareModuleDrives(folderOnly, look()), ModuleDriveChange::None);
  module(root / "drive", {"logic.vl2"});
  const ModuleDriveSnapshot l2 = look();
  EXPECT_EQ(CompareModuleDrives(folderOnly, l2), ModuleDriveChange::Arrival);
  EXPECT_EQ(CompareModuleDrives(l2, look()), ModuleDriveChange::None);
  fs::remove_all(root / "drive");
  EXPECT_EQ(CompareModuleDrives(l2, look()), ModuleDriveChange::Removal);
}

TEST_F(ModuleDriveTest, MountedDrives) {
  const ModuleDriveSnapshot before = look();
  module(root / "media" / "user" / "MODULE", {"param.vl6"});
  const ModuleDriveSnapshot mounted = look();
  EXPECT_EQ(mounted.mountedModules.size(), 1u);
  EXPECT_EQ(CompareModuleDrives(before, mounted), ModuleDriveChange::Arrival);
  // A stick without module files neither arrives nor, leaving, clears a
  // module whose folder still exists.
  fs::create_directories(root / "drive");
  module(root / "drive", {"logic.vl6"});
  const ModuleDriveSnapshot withPath = look();
  fs::create_directories(root / "media" / "user" / "STICK");
  const ModuleDriveSnapshot withStick = look();
  EXPECT_EQ(CompareModuleDrives(withPath, withStick), ModuleDriveChange::None);
  fs::remove_all(root / "media" / "user" / "MODULE");
  EXPECT_EQ(CompareModuleDrives(withStick, look()), ModuleDriveChange::None);
  // With the device files path gone, a drive leaving clears the dialog.
  fs::remove_all(root / "drive");
  const ModuleDriveSnapshot noPath = look();
  fs::remove_all(root / "media" / "user" / "STICK");
  EXPECT_EQ(CompareModuleDrives(noPath, look()), ModuleDriveChange::Removal);
}

TEST_F(ModuleDriveTest, WatchListCoversWhereTheDriveAppears) {
  const auto has = [](const std::vector<std::string>& list, const fs::path& p) {
    return std::find(list.begin(), list.end(), p.string()) != list.end();
  };
  fs::create_directories(root / "media" / "user");
  roots.push_back(root / "run" / "media");  // missing: its nearest ancestor is watched
  auto list = ModuleDriveWatchList((root / "drive").string(), roots);
  EXPECT_TRUE(has(list, root));  // where "drive" will appear
  EXPECT_FALSE(has(list, root / "drive"));
  EXPECT_TRUE(has(list, root / "media"));
  EXPECT_TRUE(has(list, root / "media" / "user"));
  fs::create_directories(root / "drive");
  list = ModuleDriveWatchList((root / "drive").string() + "/", roots);
  EXPECT_TRUE(has(list, root / "drive/"));
  EXPECT_TRUE(has(list, root));
  EXPECT_EQ(std::count(list.begin(), list.end(), root.string()), 1);
  // The default path of a system with drive letters is nowhere here.
  EXPECT_FALSE(has(ModuleDriveWatchList("E:\\", {}), fs::path("E:\\")));
  EXPECT_TRUE(ModuleDriveWatchList("E:\\", {}).empty());
}

}  // namespace
}  // namespace vesk
