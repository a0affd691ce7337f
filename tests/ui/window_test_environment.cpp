// Every window test program runs in one application object on the main
// thread, offscreen, with a private home: the documents folder, the
// program's settings and the backups taken before writes stay out of the
// real ones. The simulators the tests start announce themselves in a private
// registry, and none of them may outlive the tests.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sim/simulators_left.h"
#include "ui/app/application_setup.h"

namespace {

using vesk::sim::testing::simulatorsLeft;

class WindowTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("vesk-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_ / "Documents");
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / ".local" / "share").c_str(), 1);
    ::setenv("VESK_SIM_REGISTRY", (home_ / "registry").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    vesk::ui::nameGroupsForScreenReaders(*app_);
  }
  void TearDown() override {
    for (const std::string& pid : simulatorsLeft())
      ADD_FAILURE() << "vesk-sim " << pid << " outlived its test";
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

 private:
  int argc_ = 1;
  char name_[16] = "test_ui";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::filesystem::path home_;
};

[[maybe_unused]] const auto* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new WindowTestEnvironment);

}  // namespace
