// The window tests need an application object with widgets; the simulators
// they start announce themselves in a private registry, and none of them
// may outlive the tests.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Scans /proc for processes whose parent is this test process and whose command is (vesk-sim), and
// returns their pids. The first four stat fields are read as pid, the command in parentheses,
// state and parent pid. Unreadable entries are skipped.
std::vector<std::string> simulatorsLeft() {
  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    long ppid = 0;
    if (!(stat >> pid >> comm >> state >> ppid) || ppid != ::getpid()) continue;
    if (comm == "(vesk-sim)") left.push_back(pid);
  }
  return left;
}

class WindowTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    registry_ =
        std::filesystem::temp_directory_path() / ("vesk-ui-test-" + std::to_string(::getpid()));
    ::setenv("VESK_SIM_REGISTRY", registry_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override {
    // Leftover simulators are reported before the application is destroyed, and the registry
    // folder is removed afterwards, ignoring any error.
    for (const std::string& pid : simulatorsLeft())
      ADD_FAILURE() << "vesk-sim " << pid << " outlived its test";
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(registry_, ec);
  }

 private:
  // QApplication keeps references to argc and argv. They are members so that they live as long as
  // app_.
  int argc_ = 1;
  char name_[16] = "test_ui";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::filesystem::path registry_;
};

// Registering during static initialisation hands the environment to googletest, which owns it.
[[maybe_unused]] const auto* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new WindowTestEnvironment);

}  // namespace
