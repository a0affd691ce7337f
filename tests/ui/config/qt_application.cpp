// The windows under test need one application object for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class WidgetTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[24] = "test_ui_config";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new WidgetTestEnvironment);

}  // namespace
