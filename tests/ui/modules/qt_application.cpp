// The dialogs need an application object on the main thread. The user's
// documents folder (where the temp folder goes) is a private folder of this
// test program, so no test touches the real one.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class UiTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ =
        std::filesystem::temp_directory_path() / ("vesk-ui-modules-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_ / "Documents");
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override {
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

 private:
  int argc_ = 1;
  char name_[24] = "test_ui_modules";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::filesystem::path home_;
};

[[maybe_unused]] const auto* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new UiTestEnvironment);

}  // namespace
