// "Записать конфигурацию", the start-up automation and the design file size
// command, over the configurator's real link to an emulated control unit on
// a pseudo-terminal served in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "catalogue/catalogue.h"
#include "config/configuration_image.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "project/configuration_write.h"
#include "project/unattended_import.h"
#include "served_device.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

using test::ensureApplication;
using test::ServedDevice;

// Each test starts from a model holding sensor modules at addresses 5 and 9, a configuration image
// built from them and a 100-byte logic image. Dialogs are recorded in messages, and the status
// texts passed to hooks.status are collected in statuses.
class ConfigurationWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    model = std::make_unique<DeviceModel>();
    // Sensor modules at 5 (8 inputs, input 4 unused) and 9 (4 inputs).
    addSensor(5, 64, "Ввод");
    // Clearing the order position of input slot 4 (the fifth input) leaves that input unused, so
    // its setting is sent as 1 while the used slots are sent as 0.
    model->blocks[4].inputs[4].orderPosition = 0;
    addSensor(9, 66, "Секция");
    std::uint8_t built = 0;
    // buildImage fills the configuration image and its length from the blocks, and an ASSERT
    // failure here ends the set-up.
    ASSERT_TRUE(buildImage(model->blocks, model->configurationImage, model->configurationLength,
                           built, messages));
    // A 100-byte logic pattern of i*7 wraps past 255 (for example 37*7 = 259 becomes 3), so a byte
    // lost or moved in the write shows up in the comparison.
    for (std::size_t i = 0; i < 100; ++i) model->logicImage[i] = static_cast<std::uint8_t>(i * 7);
    model->logicLength = 100;
  }
  // Blocks are indexed by address minus one. Each input slot the type defines gets entry kind 2
  // and order position address*8+i, which gives 40..47 for the module at 5 and 72..75 for the one
  // at 9.
  void addSensor(std::uint8_t address, std::uint8_t type, const std::string& name) {
    BlockRecord& b = model->blocks[address - 1];
    b.typeCode = type;
    b.address = address;
    b.inUse = 1;
    b.entryKind = 1;
    b.orderPosition = address;
    b.name = name;
    const unsigned inputs = moduleTypeTraits(type).inputSlotsA;
    for (unsigned i = 0; i < inputs; ++i) {
      b.inputs[i].entryKind = 2;
      b.inputs[i].orderPosition = static_cast<std::uint8_t>(address * 8 + i);
      b.inputs[i].description = name + " " + std::to_string(i + 1);
    }
  }
  void connect(TSprintM& link, const ServedDevice& served) { test::connectLink(link, served); }
  RecordingMessages messages;
  std::unique_ptr<DeviceModel> model;
  std::vector<std::string> statuses;
  // statusHooks runs during member initialization; it only builds the hook, and the lambda reaches
  // statuses through this, so copies such as refusedDialog still report into this fixture.
  WriteHooks hooks = statusHooks();
  WriteHooks statusHooks() {
    WriteHooks h;
    h.status = [this](const std::string& s) { statuses.push_back(s); };
    return h;
  }
};

// Modules are handled from the highest address down, so the module at 9 fills writes 0..8 and the
// module at 5 fills writes 9..17. Each module gets one identity write at 0x1018 subindex 2
// followed by eight input writes, including input slots its type does not have.
TEST_F(ConfigurationWrite, LightSensorSettingsFromAddress127Down) {
  const auto writes = lightSensorSettings(model->blocks);
  ASSERT_EQ(writes.size(), 18u);
  EXPECT_EQ(writes[0].address, 9);
  EXPECT_EQ(writes[0].index, 0x1018);
  EXPECT_EQ(writes[0].subindex, 2);
  EXPECT_EQ(writes[0].count, 4);
  EXPECT_EQ(std::vector<int>(writes[0].data.begin(), writes[0].data.begin() + 5),
            (std::vector<int>{34, 1, 1, 1, 0}));
  std::vector<int> subindexes;
  for (std::size_t i = 10; i < 18; ++i) subindexes.push_back(writes[i].subindex);
  // The eight input slots of a module map to subindexes 1..4 and then 9..12, not 1..8.
  EXPECT_EQ(subindexes, (std::vector<int>{1, 2, 3, 4, 9, 10, 11, 12}));
  EXPECT_EQ(writes[9].address, 5);
  EXPECT_EQ(writes[9].data[0], 32);
  // writes[14] has subindex 9 and belongs to the fifth input slot cleared in SetUp; writes[13] has
  // subindex 4 and belongs to a used input.
  EXPECT_EQ(writes[14].data[0], 1);  // input 4 of the module at 5 is unused
  EXPECT_EQ(writes[13].data[0], 0);
  EXPECT_EQ(writes[5].data[0], 1);        // input 4 of the 4-input module at 9 does not exist
  // Setting bit 0x80 on the type code marks the module at 5 as virtual, which drops its nine
  // writes and leaves only the nine for address 9.
  model->blocks[4].typeCode = 64 | 0x80;  // a virtual sensor module is not sent anything
  EXPECT_EQ(lightSensorSettings(model->blocks).size(), 9u);
}

TEST_F(ConfigurationWrite, WritesSettingsAndBothImages) {
  ServedDevice served;
  // The modules exist on the bus only when the device holds a configuration.
  served.device.load(model->configurationImage, {});
  const auto port = makeSerialPort();
  TSprintM link(*port);
  connect(link, served);
  PlainProgress progress;
  // The progress object is attached so that the test can confirm at the end that the write leaves
  // its position back at 0.
  link.Progress = &progress;
  // The last argument false is the attended case: the write asks its OK/Cancel question before
  // anything is sent.
  ASSERT_EQ(WriteConfiguration(link, *model, messages, hooks, false), WriteOutcome::Written);
  // The served device is stopped before its images and objects are read, so the write has finished
  // on its side.
  served.stop();

  const auto config = served.device.configuration();
  EXPECT_TRUE(std::equal(model->configurationImage.begin(),
                         model->configurationImage.begin() + model->configurationLength,
                         config.begin()));
  const auto logic = served.device.logic();
  EXPECT_TRUE(
      std::equal(model->logicImage.begin(), model->logicImage.begin() + 100, logic.begin()));
  // The identity object and the 0x2012 input settings are read back from the emulated modules,
  // matching the values lightSensorSettings produced.
  const auto identity = served.device.object(5, 0x1018, 2);
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ((*identity)[0], 32);
  EXPECT_EQ((*identity)[3], 1);
  EXPECT_EQ((*served.device.object(5, 0x2012, 9))[0], 1);
  EXPECT_EQ((*served.device.object(5, 0x2012, 1))[0], 0);
  EXPECT_EQ((*served.device.object(9, 0x1018, 2))[0], 34);

  ASSERT_EQ(messages.entries.size(), 2u);
  EXPECT_EQ(messages.entries[0].title, kWriteQuestionTitle);
  EXPECT_EQ(messages.entries[0].text, kWriteQuestionText);
  EXPECT_EQ(messages.entries[0].buttons, MessageButtons::OkCancel);
  EXPECT_EQ(messages.entries[1].title, "Конфигуратор ВЕСК");
  EXPECT_EQ(messages.entries[1].text, kWriteDoneText);
  // Statuses follow the steps (configuration, logic, check) and end with an empty string that
  // clears the status line.
  EXPECT_EQ(statuses, (std::vector<std::string>{"Конфигурация", "Логика", "Проверка", ""}));
  EXPECT_EQ(progress.position(), 0);
}

TEST_F(ConfigurationWrite, NothingToWriteCancelAndRefusal) {
  const auto port = makeSerialPort();
  TSprintM link(*port);
  const std::uint16_t length = model->configurationLength;
  // A zero configuration length returns NoConfiguration before any dialog or link traffic; the
  // length is restored afterwards for the remaining cases.
  model->configurationLength = 0;
  EXPECT_EQ(WriteConfiguration(link, *model, messages, hooks, false),
            WriteOutcome::NoConfiguration);
  EXPECT_TRUE(messages.entries.empty());
  model->configurationLength = length;
  WriteHooks refusedDialog = hooks;
  // A connect hook that returns false stands for a refused connection dialog on a link that is not
  // yet connected, and the result is NotConnected with no message.
  refusedDialog.connect = [] { return false; };
  EXPECT_EQ(WriteConfiguration(link, *model, messages, refusedDialog, false),
            WriteOutcome::NotConnected);
  EXPECT_TRUE(messages.entries.empty());

  {
    ServedDevice served;
    connect(link, served);
    // Answering Cancel to the question must leave the served line without a single request.
    messages.answers = {MessageAnswer::Cancel};
    EXPECT_EQ(WriteConfiguration(link, *model, messages, hooks, false), WriteOutcome::Cancelled);
    served.stop();
    EXPECT_EQ(served.line.requestCount(), 0u);
  }
  {
    sim::FaultPlan refuse;
    // With status1Every set to 1 the served device rejects the configuration write. The unattended
    // flag true then skips the question, so the only message is the error.
    refuse.status1Every = 1;
    ServedDevice served(refuse);
    connect(link, served);
    // The entries are cleared so that the leftover question from the cancelled case is not
    // counted.
    messages.entries.clear();
    EXPECT_EQ(WriteConfiguration(link, *model, messages, hooks, true),
              WriteOutcome::ConfigurationFailed);
    ASSERT_EQ(messages.entries.size(), 1u);  // no question when unattended
    EXPECT_EQ(messages.entries[0].title, "Конфигуратор ВЕСК");
    EXPECT_EQ(messages.entries[0].text, kConfigWriteErrorText);
    EXPECT_EQ(messages.entries[0].icon, MessageIcon::Error);
    // The status line is cleared even when the write fails.
    EXPECT_EQ(statuses.back(), "");
  }
}

TEST_F(ConfigurationWrite, DesignFileSize) {
  const fs::path dir = fs::temp_directory_path() / ("vesk-design-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ServedDevice served;
  const auto port = makeSerialPort();
  TSprintM link(*port);
  connect(link, served);
  // With no Zunda.exe in the directory the exchange fails at once with an "Error" message.
  EXPECT_FALSE(ExchangeDesignFileSize(link, dir, messages));
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].title, "Error");
  EXPECT_EQ(messages.entries[0].text, kDesignToolMissingText);

  // The tool without its project file: no size to store, nothing is sent.
  std::ofstream(dir / "Zunda.exe") << "x";
  // The request count is taken so the test can show that a tool without 1.zpf sends nothing over
  // the link.
  const auto requestsBefore = served.line.requestCount();
  messages.entries.clear();
  EXPECT_FALSE(ExchangeDesignFileSize(link, dir, messages));
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, kDesignToolMissingText);
  EXPECT_EQ(served.line.requestCount(), requestsBefore);

  // At 70000 bytes the project file is larger than 65535, which checks that the stored size keeps
  // more than 16 bits.
  std::ofstream(dir / "1.zpf") << std::string(70000, 'p');
  messages.entries.clear();
  EXPECT_TRUE(ExchangeDesignFileSize(link, dir, messages));
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].title, "Конфигуратор ВЕСК");
  EXPECT_EQ(messages.entries[0].icon, MessageIcon::Error);
  // Each exchange shows the size the device held before and stores the new one, so the first call
  // shows 0 and the second shows 70000, both with the error icon.
  EXPECT_EQ(messages.entries[0].text, "0");  // the size stored before
  EXPECT_TRUE(ExchangeDesignFileSize(link, dir, messages));
  EXPECT_EQ(messages.entries[1].text, "70000");
  served.stop();
  EXPECT_EQ(served.device.designFileSize(), 70000u);
  fs::remove_all(dir);
}

TEST_F(ConfigurationWrite, UnattendedImportWritesAndAsksOnlyAboutPrinting) {
  RecordingMessages catalogueMessages;
  Catalogue catalogue(std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", catalogueMessages);
  auto fresh = std::make_unique<DeviceModel>();
  ProjectInfo info;
  auto logicTable = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  // The owner only bundles pointers, so the model, info, logic table and listing must outlive
  // every call that uses it.
  const ConfigurationOwner owner{fresh.get(), &info, logicTable.get(), &listing};

  ServedDevice served;
  const auto port = makeSerialPort();
  TSprintM link(*port);
  UnattendedHooks unattended;
  // The automatic connection hook connects the link to the served device in place of a dialog and
  // reports success.
  unattended.connectAutomatically = [&] {
    connect(link, served);
    return true;
  };
  EXPECT_EQ(RunUnattendedImport(owner, catalogue, link,
                                std::string(VESK_TEST_DATA_DIR) + "/examples/small.xml", messages,
                                unattended),
            UnattendedOutcome::Written);
  served.stop();
  // The print question is the only dialog: the write itself asks nothing when unattended.
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].title, kPrintQuestionTitle);
  EXPECT_EQ(messages.entries[0].text, kPrintQuestionText);
  EXPECT_TRUE(fresh->offlineMode);
  ASSERT_GT(fresh->configurationLength, 0);
  EXPECT_TRUE(std::equal(fresh->configurationImage.begin(),
                         fresh->configurationImage.begin() + fresh->configurationLength,
                         served.device.configuration().begin()));

  RecordingMessages failed;
  auto other = std::make_unique<DeviceModel>();
  const ConfigurationOwner otherOwner{other.get(), &info, logicTable.get(), &listing};
  // A missing design file stops the run at the import, and the last recorded message is the
  // unattended import error.
  EXPECT_EQ(RunUnattendedImport(otherOwner, catalogue, link, "/nonexistent/design.xml", failed,
                                unattended),
            UnattendedOutcome::ImportFailed);
  ASSERT_FALSE(failed.entries.empty());
  EXPECT_EQ(failed.entries.back().text, kUnattendedImportErrorText);
}

// The automation never shows the editor, so nothing presses its OK: the
// compile runs only as part of the import, and the main window's logic
// table is not replaced.
TEST_F(ConfigurationWrite, UnattendedImportDoesNotCompileTwice) {
  const fs::path dir = fs::temp_directory_path() / ("vesk-unattended-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string design;
  {
    std::ifstream in(std::string(VESK_TEST_DATA_DIR) + "/examples/small.xml");
    design.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A logic input that lies in no range: the compiler says "Ошибка в файле".
  const std::string good = "InputList=\"O1,DIN1\"";
  ASSERT_NE(design.find(good), std::string::npos);
  // X9 is appended to the input list of an existing logic block so that the compile meets an input
  // outside every range.
  design.replace(design.find(good), good.size(), "InputList=\"O1,DIN1,X9\"");
  std::ofstream(dir / "bad.xml") << design;

  RecordingMessages catalogueMessages;
  Catalogue catalogue(std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", catalogueMessages);
  const auto fileErrors = [](const RecordingMessages& m) {
    return std::count_if(m.entries.begin(), m.entries.end(),
                         [](const auto& e) { return e.text == "Ошибка в файле"; });
  };
  // The import alone holds it back for the compile whose image is kept.
  RecordingMessages importOnly;
  {
    auto model = std::make_unique<DeviceModel>();
    ProjectInfo info;
    auto logicTable = std::make_unique<LogicTable>();
    std::vector<std::string> listing;
    // The editor callback returns false, as if OK were never pressed; the import alone then shows
    // no file error.
    importConfiguration({model.get(), &info, logicTable.get(), &listing}, catalogue,
                        dir / "bad.xml", importOnly, [](ConfigurationEditor&) { return false; });
  }
  EXPECT_EQ(fileErrors(importOnly), 0);

  auto fresh = std::make_unique<DeviceModel>();
  ProjectInfo info;
  auto logicTable = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  const auto port = makeSerialPort();
  TSprintM link(*port);
  UnattendedHooks noDevice;
  // With no device the run stops at NotConnected, but only after the import has built both images,
  // and the file error is still shown exactly once.
  noDevice.connectAutomatically = [] { return false; };
  EXPECT_EQ(RunUnattendedImport({fresh.get(), &info, logicTable.get(), &listing}, catalogue, link,
                                dir / "bad.xml", messages, noDevice),
            UnattendedOutcome::NotConnected);
  EXPECT_EQ(fileErrors(messages), 1);
  EXPECT_EQ(messages.entries.back().text, kPrintQuestionText);
  // The main window's logic table stays empty, while the model's own configuration and logic
  // images are filled.
  EXPECT_EQ(logicTable->count, 0);
  EXPECT_GT(fresh->configurationLength, 0);
  EXPECT_GT(fresh->logicLength, 0u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vesk
