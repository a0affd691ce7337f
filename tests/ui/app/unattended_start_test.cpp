// The start-up automation: `vesk-configurator DESIGN.xml` imports, connects
// to the first port (here a simulator), writes and asks to quit with status
// 0; without a device it shows why, stays open and ends non-zero later.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/messages.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "sim/sim_process.h"
#include "ui/app/main_window.h"
#include "ui/app/window_test_support.h"
#include "ui/link/connection_dialog.h"

namespace vesk::ui {
namespace {

using sim::testing::SimProcess;
using testing::ModalWatcher;
using testing::waitFor;

const std::string kDesign =
    (std::filesystem::path(VESK_TEST_DATA_DIR) / "examples" / "substation.xml").string();

MainWindowOptions startedWith(std::string design) {
  MainWindowOptions o;
  o.programDir = VESK_BUILD_DIR;
  o.arguments = {std::move(design)};
  return o;
}

TEST(UnattendedStart, WritesTheDeviceAndQuitsWithZero) {
  SimProcess sim({"--name", "ui-auto"});
  ASSERT_FALSE(sim.port().empty());
  RecordingMessages messages;
  TForm1 window(messages, startedWith(kDesign));
  QSignalSpy quit(&window, &TForm1::quitRequested);
  ModalWatcher closeReport;  // the print question opens the report; it is closed
  ASSERT_TRUE(waitFor([&] { return quit.count() > 0; }, 60000));
  EXPECT_EQ(quit.front().front().toInt(), 0);
  EXPECT_EQ(window.exitStatus(), 0);
  EXPECT_TRUE(messages.contains("Вывести данные об устройстве на печать?"));
  EXPECT_FALSE(messages.contains("Записать данные конфигурации в устройство?"));
  EXPECT_EQ(closeReport.seen, 1);

  // The device holds both images: read them back over a link of our own.
  window.link().Connected = 0;
  auto port = makeSerialPort();
  TSprintM reader(*port);
  reader.PortName = "(" + sim.port() + ")";
  reader.Connected = 1;
  std::vector<std::uint8_t> configuration(kConfigImageBytes);
  reader.Image = configuration;
  ASSERT_EQ(reader.ReadConfigImage(), kSuccess);
  const DeviceModel& model = window.model();
  ASSERT_GT(model.configurationLength, 0);
  EXPECT_TRUE(std::equal(model.configurationImage.begin(),
                         model.configurationImage.begin() + model.configurationLength,
                         configuration.begin()));
  std::vector<std::uint8_t> logic(kLogicImageBytes);
  reader.Image = logic;
  ASSERT_EQ(reader.ReadLogicImage(), kSuccess);
  ASSERT_GT(model.logicLength, 0u);
  EXPECT_TRUE(std::equal(model.logicImage.begin(), model.logicImage.begin() + model.logicLength,
                         logic.begin()));
}

TEST(UnattendedStart, WithoutADeviceItSaysSoAndEndsNonZero) {
  {
    SimProcess gone({"--name", "ui-gone"});
    gone.stop(SIGTERM);
  }
  RecordingMessages messages;
  TForm1 window(messages, startedWith(kDesign));
  QSignalSpy quit(&window, &TForm1::quitRequested);
  {
    ModalWatcher cancel;  // report and connection dialog: cancelled
    ASSERT_TRUE(waitFor([&] { return window.exitStatus() != 0; }, 60000));
  }
  EXPECT_EQ(quit.count(), 0);
  EXPECT_TRUE(window.isEnabled());
  bool error = false;
  for (const auto& e : messages.entries) error |= e.icon == MessageIcon::Error;
  EXPECT_TRUE(error);

  // A later write of the same run, once a device is there, asks nothing
  // and ends the program with 0 after all.
  SimProcess sim({"--name", "ui-late"});
  ::setenv(kPreselectPortVariable, "ui-late", 1);
  messages.entries.clear();
  {
    ModalWatcher ok([](QDialog& d) {
      if (auto* dialog = qobject_cast<TForm2*>(&d)) dialog->okStep();
    });
    window.writeConfiguration();
  }
  ::unsetenv(kPreselectPortVariable);
  ASSERT_EQ(quit.count(), 1);
  EXPECT_EQ(quit.front().front().toInt(), 0);
  EXPECT_EQ(window.exitStatus(), 0);
  EXPECT_FALSE(messages.contains("Записать данные конфигурации в устройство?"));
}

TEST(UnattendedStart, ADesignThatCannotBeReadIsReported) {
  RecordingMessages messages;
  TForm1 window(messages, startedWith("/nonexistent/design.xml"));
  ASSERT_TRUE(waitFor([&] { return window.exitStatus() != 0; }, 10000));
  EXPECT_TRUE(messages.contains("Ошибка преобразования файла логики"));
  EXPECT_EQ(window.model().configurationLength, 0);
}

}  // namespace
}  // namespace vesk::ui
