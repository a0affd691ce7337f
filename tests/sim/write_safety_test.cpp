// What guards "Записать конфигурацию": the backup of what the device held,
// the list of changes in the question's details, and the read-back check,
// against the emulated control unit in process.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "catalogue/catalogue.h"
#include "config/configuration_image.h"
#include "in_process_device.h"
#include "project/configuration_write.h"
#include "project/device_backup.h"
#include "project/import_flow.h"
#include "project/project_file.h"

namespace vesk::sim {
namespace {

namespace fs = std::filesystem;
using testing::InProcessLink;

// Each test gets its own backup folder, a device that already holds the small design (held) and a
// larger design (project) ready to write over it.
class WriteSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs and tests from sharing a folder, since
    // backups() counts every file found there.
    folder = fs::temp_directory_path() /
             ("vesk-backups-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier run would otherwise count toward the backup checks. The folder is
    // not created here, so a test that never saves a backup leaves it absent.
    fs::remove_all(folder);
    // held is imported and loaded first so that the device starts from small.xml's images. Writing
    // project then has changes to list against it.
    held = importDesign("small.xml");
    project = importDesign("substation.xml");
    device.load(held->configurationImage, held->logicImage);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs an example design through the import flow, with quiet messages and an acceptance given at
  // once. EXPECT_TRUE is used because gtest's ASSERT macros only work in functions returning void.
  std::unique_ptr<DeviceModel> importDesign(const char* name) {
    auto model = std::make_unique<DeviceModel>();
    LogicTable table;
    std::vector<std::string> listing;
    SilentMessages quiet;
    // table and listing are locals and end with this call. info belongs to the fixture and is
    // shared by both imports, so after SetUp it holds whatever the second import (substation.xml)
    // left in it.
    const ConfigurationOwner owner{model.get(), &info, &table, &listing};
    EXPECT_TRUE(importConfiguration(owner, catalogue,
                                    fs::path(VESK_TEST_DATA_DIR) / "examples" / name, quiet,
                                    acceptAtOnce(quiet)));
    return model;
  }
  // Lists every entry in the folder. The error_code form turns a missing folder into an empty list
  // instead of an exception, which the silent-device test relies on.
  std::vector<fs::path> backups() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      files.push_back(it->path());
    return files;
  }
  // Backups go to the fixture's folder and are named from info's order and serial texts. onFailure
  // chooses between Stop (an error box and no write) and Ask (a Yes/No question).
  WriteHooks hooks(BackupFailure onFailure) {
    WriteHooks h;
    h.backupFolder = folder;
    h.onBackupFailure = onFailure;
    h.orderNumber = info.orderNumber;
    h.serialNumber = info.serialNumber;
    h.catalogue = &catalogue;
    return h;
  }

  RecordingMessages messages;
  // Members initialise in declaration order, so messages must stay above catalogue, which takes it
  // in its constructor.
  Catalogue catalogue{fs::path(VESK_TEST_DATA_DIR) / "zelvo_devs.xml", messages};
  ProjectInfo info;
  std::unique_ptr<DeviceModel> held;
  std::unique_ptr<DeviceModel> project;
  SimulatedDevice device{{}};
  fs::path folder;
};

TEST_F(WriteSafety, TheBackupHoldsWhatTheDeviceHeldAndWritesBack) {
  InProcessLink in(device);
  // The last argument is true here. In the tests below, false makes the write ask its confirmation
  // question first.
  ASSERT_EQ(WriteConfiguration(in.link, *project, messages, hooks(BackupFailure::Stop), true),
            WriteOutcome::Written);
  const auto files = backups();
  ASSERT_EQ(files.size(), 1u);
  // Named by date, time and the project's order and serial texts.
  EXPECT_NE(files[0].filename().string().find("_ДЗ-2024_117_2318-07.kr5"), std::string::npos)
      << files[0];
  EXPECT_TRUE(std::equal(project->configurationImage.begin(), project->configurationImage.end(),
                         device.configuration().begin()));

  // The backup is a project: opened and written, the device holds again
  // what it held.
  auto backup = std::make_unique<DeviceModel>();
  ASSERT_TRUE(openProject(*backup, catalogue, files[0], messages));
  // The backup's images match what SetUp loaded into the device, byte for byte, not the project
  // just written.
  EXPECT_TRUE(backup->configurationImage == held->configurationImage);
  EXPECT_TRUE(backup->logicImage == held->logicImage);
  // Default hooks still check by read-back, as the lost-piece test shows.
  ASSERT_EQ(WriteConfiguration(in.link, *backup, messages, WriteHooks{}, true),
            WriteOutcome::Written);
  // Up to its lengths: beyond them the larger configuration's bytes stay,
  // as after any write, and nothing reads them.
  const std::size_t configBytes = held->configurationImage[0] | held->configurationImage[1] << 8;
  EXPECT_TRUE(std::equal(held->configurationImage.begin(),
                         held->configurationImage.begin() + configBytes,
                         device.configuration().begin()));
  // Only the first logicLength bytes of logic are compared, for the same reason.
  EXPECT_TRUE(std::equal(held->logicImage.begin(), held->logicImage.begin() + held->logicLength,
                         device.logic().begin()));
  // Neither the backup, the restore nor the write may have raised an error box.
  for (const auto& e : messages.entries) EXPECT_NE(e.icon, MessageIcon::Error) << e.text;
}

TEST_F(WriteSafety, ASilentDeviceGetsNoBackupAndNoWrite) {
  const auto before =
      std::vector<std::uint8_t>(device.configuration().begin(), device.configuration().end());
  InProcessLink in(device);
  // With the port silent, the device answers nothing, so reading the backup fails before any piece
  // is sent.
  in.port.silent = true;
  EXPECT_EQ(WriteConfiguration(in.link, *project, messages, hooks(BackupFailure::Stop), true),
            WriteOutcome::BackupFailed);
  EXPECT_TRUE(backups().empty());
  EXPECT_EQ(in.port.piecesWritten, 0u);
  // Stop gives exactly one error box, with no question before it.
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].title, "Ошибка");
  EXPECT_EQ(messages.entries[0].text, kBackupReadErrorText);

  // The window asks instead; "No" writes nothing either.
  messages.entries.clear();
  messages.answers = {MessageAnswer::No};
  // With Ask and false, the Yes/No question replaces the error box, and the queued No ends the
  // command with no write.
  EXPECT_EQ(WriteConfiguration(in.link, *project, messages, hooks(BackupFailure::Ask), false),
            WriteOutcome::BackupFailed);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, kBackupReadQuestionText);
  EXPECT_EQ(messages.entries[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(in.port.piecesWritten, 0u);
  // The device's configuration is unchanged byte for byte from the snapshot.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), device.configuration().begin()));
}

TEST_F(WriteSafety, TheQuestionListsTheChangesAgainstTheDevice) {
  InProcessLink in(device);
  // Cancel answers the confirmation question, so the write stops after the backup has already been
  // saved.
  messages.answers = {MessageAnswer::Cancel};
  EXPECT_EQ(WriteConfiguration(in.link, *project, messages, hooks(BackupFailure::Ask), false),
            WriteOutcome::Cancelled);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Записать данные конфигурации в устройство?");
  EXPECT_EQ(messages.entries[0].title, "Подтверждение начала загрузки");
  // The question's details list the differences from the device, here at least one added block.
  EXPECT_NE(messages.entries[0].details.find("Добавлен блок"), std::string::npos);
  EXPECT_EQ(in.port.piecesWritten, 0u);
  EXPECT_EQ(backups().size(), 1u);  // the backup is taken before the question

  messages.entries.clear();
  // Writing the held design back to a device that holds it lists no changes. The two entries are
  // the question and the completion notice.
  EXPECT_EQ(WriteConfiguration(in.link, *held, messages, hooks(BackupFailure::Ask), false),
            WriteOutcome::Written);
  ASSERT_EQ(messages.entries.size(), 2u);
  EXPECT_EQ(messages.entries[0].details, "Нет изменений");
  EXPECT_EQ(messages.entries[1].text, "Запись завершена");
}

TEST_F(WriteSafety, ALostPieceIsFoundByTheReadBack) {
  InProcessLink in(device);
  in.port.loseConfigurationWriteAt = 0;  // the length word differs
  // Default hooks verify, so the read-back finds that the length word differs and the outcome is
  // VerifyFailed, not Written.
  EXPECT_EQ(WriteConfiguration(in.link, *project, messages, WriteHooks{}, false),
            WriteOutcome::VerifyFailed);
  ASSERT_EQ(messages.entries.size(), 2u);  // the question, then the error
  EXPECT_EQ(messages.entries[1].title, "Ошибка");
  EXPECT_EQ(messages.entries[1].text, "Данные записаны с ошибкой. Повторите запись");
  EXPECT_FALSE(messages.contains("Запись завершена"));

  // Without the check the same loss goes unnoticed.
  messages.entries.clear();
  WriteHooks unchecked;
  unchecked.verify = false;
  // With verify off and no question asked, the same lost piece still reports Written.
  EXPECT_EQ(WriteConfiguration(in.link, *project, messages, unchecked, true),
            WriteOutcome::Written);
}

TEST(DeviceBackup, NamesAreSafeAndOnlyTheNewest100BackupsStay) {
  struct Case {
    const char* text;
    const char* part;
  };
  // In the first two cases the label up to ": " is dropped, while the bare colons in the third
  // case become underscores, as every listed unsafe character does. A text of only spaces and
  // dots, or an empty one, gives "". A control byte is dropped and a tab becomes an underscore.
  for (const Case& c : {Case{"№ заказа: З-2291", "З-2291"}, Case{"Зав.№: 01/42", "01_42"},
                        Case{"a:b*c?d<e>f|g\"h\\i", "a_b_c_d_e_f_g_h_i"}, Case{"  ..  ", ""},
                        Case{"", ""}, Case{"\x01x\ty", "x_y"}})
    EXPECT_EQ(fileNamePart(c.text), c.part) << c.text;
  // Names are cut to 40 characters: 60 'z' give 40.
  EXPECT_EQ(fileNamePart(std::string(60, 'z')).size(), 40u);
  std::string letters;
  // Each "ж" is two bytes in UTF-8, so letters is 60 bytes long.
  for (int i = 0; i < 30; ++i) letters += "ж";
  // Cut between whole letters: 30 + 10 characters.
  EXPECT_EQ(fileNamePart(std::string(30, 'z') + letters),
            std::string(30, 'z') + letters.substr(0, 20));

  const fs::path folder = fs::temp_directory_path() / ("vesk-prune-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // 105 files shaped like backup names. i % 60 repeats the seconds, and the index keeps each name
  // distinct. A project file named by hand sits beside them.
  for (int i = 0; i < 105; ++i)
    std::ofstream(folder / fmt::format("2025-01-01_00-00-{:02d}_{}.kr5", i % 60, i)) << "x";
  std::ofstream(folder / "my project.kr5") << "x";
  auto images = std::make_unique<DeviceImages>();
  const auto now = std::chrono::system_clock::now();
  // Empty order and serial texts still give a valid name. Saving a 106th backup-shaped file prunes
  // the folder to 100, removing 6.
  const auto saved = SaveBackup(*images, folder, "", "", now);
  ASSERT_TRUE(saved);
  EXPECT_EQ(fs::file_size(*saved), kProjectImagesSize);
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    count += entry.path() != folder / "my project.kr5";
  EXPECT_EQ(count, 100u);
  // A file whose name does not look like a backup survives pruning.
  EXPECT_TRUE(fs::exists(folder / "my project.kr5"));
  // The newest file, the one just saved, is among those kept.
  EXPECT_TRUE(fs::exists(*saved));
  // A second backup within the same second gets a name of its own.
  const auto second = SaveBackup(*images, folder, "", "", now);
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *saved);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vesk::sim
