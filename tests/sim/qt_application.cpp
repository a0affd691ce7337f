// QSerialPort's notifiers need an application object on the main thread; the
// simulators these tests start announce themselves in a private registry,
// and none of them may outlive the tests.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sim/simulators_left.h"

namespace {

using vesk::sim::testing::simulatorsLeft;

class SimTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    registry_ = std::filesystem::temp_directory_path() / ("vesk-sim-test-" + std::to_string(::getpid()));
    ::setenv("VESK_SIM_REGISTRY", registry_.c_str(), 1);
    app_ = std::make_unique<QCoreApplication>(argc_, argv_);
  }
  void TearDown() override {
    for (const std::string& pid : simulatorsLeft()) ADD_FAILURE() << "vesk-sim " << pid << " outlived its test";
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(registry_, ec);
  }

 private:
  int argc_ = 1;
  char name_[16] = "test_sim";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
  std::filesystem::path registry_;
};

[[maybe_unused]] const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new SimTestEnvironment);

}  // namespace
