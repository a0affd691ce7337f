// The write and read commands of TForm1 with what they do beyond the
// original: a backup of the device and the list of changes in the write
// question, and a read that Esc or the cancel button stops without touching
// what was loaded.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/messages.h"
#include "link/cancel_request.h"
#include "project/configuration_write.h"
#include "sim/sim_process.h"
#include "ui/app/main_window.h"
#include "ui/app/window_test_support.h"
#include "ui/link/connection_dialog.h"

namespace vesk::ui {
namespace {

namespace fs = std::filesystem;
using sim::testing::SimProcess;
using testing::ModalWatcher;

const fs::path kDesign = fs::path(VESK_TEST_DATA_DIR) / "examples" / "substation.xml";

struct WriteAndCancel : ::testing::Test {
  RecordingMessages messages;
  fs::path folder = fs::temp_directory_path() / ("vesk-ui-write-" + std::to_string(::getpid()));

  MainWindowOptions options() {
    MainWindowOptions o;
    o.programDir = VESK_BUILD_DIR;
    o.backupFolder = folder / "backups";
    return o;
  }
  void connect(TForm1& window) {
    ModalWatcher ok([](QDialog& d) { qobject_cast<TForm2*>(&d)->okStep(); });
    window.connectionButton();
  }
  std::size_t backups() const {
    std::error_code ec;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder / "backups", ec),
                                                  fs::directory_iterator()));
  }
  const RecordingMessages::Entry* question() const {
    for (const auto& e : messages.entries)
      if (e.text == kWriteQuestionText) return &e;
    return nullptr;
  }
  void TearDown() override {
    ::unsetenv(kPreselectPortVariable);
    fs::remove_all(folder);
  }
};

TEST_F(WriteAndCancel, TheQuestionListsTheChangesAndEveryWriteKeepsABackup) {
  SimProcess sim({"--name", "ui-write"});
  ::setenv(kPreselectPortVariable, "ui-write", 1);
  TForm1 window(messages, options());
  testing::importAccepted(window, kDesign.string());
  connect(window);
  ASSERT_EQ(window.link().Connected, 1);

  window.writeConfiguration();
  const auto* first = question();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->title, kWriteQuestionTitle);
  EXPECT_FALSE(first->details.empty());
  EXPECT_NE(first->details, "Нет изменений");
  EXPECT_TRUE(messages.contains(kWriteDoneText));
  EXPECT_EQ(backups(), 1u);

  // The device now holds the design: the same write changes nothing.
  messages.entries.clear();
  window.writeConfiguration();
  const auto* second = question();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->details, "Нет изменений");
  EXPECT_TRUE(messages.contains(kWriteDoneText));
  EXPECT_EQ(backups(), 2u);

  // Cancelled at the question: a backup was taken for the list, nothing written.
  messages.entries.clear();
  messages.answers = {MessageAnswer::Cancel};
  window.writeConfiguration();
  EXPECT_FALSE(messages.contains(kWriteDoneText));
}

TEST_F(WriteAndCancel, EscapeStopsALoadAndKeepsWhatWasLoaded) {
  TForm1 window(messages, options());
  testing::importAccepted(window, kDesign.string());
  // The device holds the same design, 5 ms a frame: a whole read takes
  // half a minute, the used pieces a second.
  fs::create_directories(folder);
  window.saveProjectFile(QString::fromStdString((folder / "device.kr5").string()));
  SimProcess sim({"--name", "ui-cancel", "--delay-ms", "5", "--load",
                  (folder / "device.kr5").string()});
  ::setenv(kPreselectPortVariable, "ui-cancel", 1);
  const std::vector<std::uint8_t> before(window.model().configurationImage.begin(),
                                         window.model().configurationImage.end());
  const auto treeSize = window.model().tree.size();
  connect(window);
  ASSERT_EQ(window.link().Connected, 1);
  EXPECT_FALSE(window.cancelButton()->isEnabled());

  // Esc once the read runs; a device with 5 ms per frame takes seconds.
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  bool pressed = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (pressed || !window.cancelButton()->isEnabled()) return;
    pressed = true;
    QTest::keyClick(&window, Qt::Key_Escape);
  });
  probe.start(100);
  window.fullReadAction()->setChecked(true);
  window.loadConfiguration();
  probe.stop();
  window.fullReadAction()->setChecked(false);

  EXPECT_TRUE(pressed);
  EXPECT_TRUE(messages.contains(kCancelledText));
  EXPECT_FALSE(messages.contains("Ошибка при чтении данных из устройства"));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), window.model().configurationImage.begin()));
  EXPECT_EQ(window.model().tree.size(), treeSize);
  EXPECT_FALSE(window.cancelButton()->isEnabled());
  EXPECT_FALSE(window.cancelButton()->toolTip().isEmpty());

  // Not cancelled, the same command loads the device.
  messages.entries.clear();
  window.loadConfiguration();
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), window.model().configurationImage.begin()));
  EXPECT_FALSE(window.model().offlineMode);
}

}  // namespace
}  // namespace vesk::ui
