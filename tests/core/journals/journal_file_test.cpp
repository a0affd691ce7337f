/*
 * Tests saving and loading journal files. SaveJournalFile writes a configuration image together
 * with an event or fault buffer, and LoadJournalFile reads one back. SaveEventJournalFile,
 * OpenEventJournalFile and OpenFaultJournalFile wrap the same files around a DeviceModel, a
 * Catalogue and a Messages sink. Every test works inside its own temporary directory, which the
 * JournalFiles fixture creates and deletes. The low-level calls report trouble by throwing
 * JournalFileError, while the commands return false and record a message. In both cases the data
 * already held must stay as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "catalogue/catalogue.h"
#include "config/configuration_image.h"
#include "device/device_load.h"
#include "device/device_tree.h"
#include "journal_fixture.h"
#include "journals/journal_file.h"
#include "journals/journal_file_commands.h"
#include "journals/journal_view.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

class JournalFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name joins the run's random seed and the current test's name, so each test in
    // a run gets its own directory.
    dir = fs::temp_directory_path() /
          ("vesk-journal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Anything left under the same name by an earlier aborted run is removed first, so the
    // file-existence checks start from nothing.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(JournalFiles, SizesAndRoundTrip) {
  ConfigurationImage image{};
  // Setting the first and last byte of the image and of the fault buffer, and the last event slot,
  // makes the round trip cover both ends of every part of the file.
  image[0] = 0x12;
  image[kConfigurationImageSize - 1] = 0x34;
  EventJournalBuffer events{};
  test::putEvent(events, kEventSlotCount - 1, test::Stamp{}, 3, 0x10);
  FaultJournalBuffer faults{};
  faults[kFaultJournalSize - 1] = 0x77;

  SaveJournalFile(dir / "a.ke5", image, events);
  SaveJournalFile(dir / "a.kf5", image, faults);
  // Exact sizes pin the file layout, so a change to the image or to either buffer size shows up
  // here. The cut-off file test below relies on 56818 being the event file size.
  EXPECT_EQ(fs::file_size(dir / "a.ke5"), 56818u);
  EXPECT_EQ(fs::file_size(dir / "a.kf5"), 42268u);
  // Saving goes through a sibling file with a .tmp suffix, and that file must be gone after a
  // successful save.
  EXPECT_FALSE(fs::exists(dir / "a.ke5.tmp"));

  ConfigurationImage readImage{};
  EventJournalBuffer readEvents{};
  LoadJournalFile(dir / "a.ke5", readImage, readEvents);
  EXPECT_EQ(readImage, image);
  EXPECT_EQ(readEvents, events);
  FaultJournalBuffer readFaults{};
  // readImage is reused from the event load and overwritten again here; only the fault buffer is
  // compared.
  LoadJournalFile(dir / "a.kf5", readImage, readFaults);
  EXPECT_EQ(readFaults, faults);
}

TEST_F(JournalFiles, EmptyJournalSavedAtStartDecodesToNothing) {
  EventJournal journal;
  ConfigurationImage image{};
  SaveJournalFile(dir / "empty.ke5", image, journal.raw);
  // Filling with 0xAA before loading proves that the load really replaces the buffer, rather than
  // the saved contents surviving by accident.
  journal.raw.fill(0xAA);
  LoadJournalFile(dir / "empty.ke5", image, journal.raw);
  BlockTable blocks{};
  // The buffer of a freshly constructed EventJournal decodes to no items, even against an empty
  // block table.
  EXPECT_TRUE(DecodeEventJournal(journal.raw, blocks).empty());
}

TEST_F(JournalFiles, ShortFileFillsOnlyTheBeginning) {
  {
    std::ofstream out(dir / "short.ke5", std::ios::binary);
    out << "AB";
  }
  ConfigurationImage image{};
  image.fill(0x55);
  EventJournalBuffer raw{};
  raw.fill(0x66);
  // LoadJournalFile does not throw on a two-byte file. It copies what is there from the start and
  // leaves the rest of the image and the whole journal buffer untouched.
  LoadJournalFile(dir / "short.ke5", image, raw);
  EXPECT_EQ(image[0], 'A');
  EXPECT_EQ(image[1], 'B');
  EXPECT_EQ(image[2], 0x55);
  EXPECT_EQ(raw[0], 0x66);
}

TEST_F(JournalFiles, FailuresThrowTheUserMessageAndKeepData) {
  ConfigurationImage image{};
  image[5] = 9;
  EventJournalBuffer raw{};
  try {
    LoadJournalFile(dir / "missing.ke5", image, raw);
    FAIL();
  } catch (const JournalFileError& e) {
    EXPECT_STREQ(e.what(), "Ошибка чтения файла");
  }
  // Passing the directory itself as the file is another read failure.
  EXPECT_THROW(LoadJournalFile(dir, image, raw), JournalFileError);
  // Neither failed load touched the image, so byte 5 still holds 9.
  EXPECT_EQ(image[5], 9);

  // A save that cannot complete leaves the previous file as it was.
  SaveJournalFile(dir / "keep.ke5", image, raw);
  fs::create_directories(dir / "keep.ke5.tmp");  // the temporary cannot be created
  try {
    // This save would write a zeroed image. Reading the old file afterwards shows byte 5 still
    // holds 9.
    SaveJournalFile(dir / "keep.ke5", ConfigurationImage{}, raw);
    FAIL();
  } catch (const JournalFileError& e) {
    EXPECT_STREQ(e.what(), "Ошибка при сохранении файла");
  }
  ConfigurationImage back{};
  LoadJournalFile(dir / "keep.ke5", back, raw);
  EXPECT_EQ(back[5], 9);
  // A missing parent directory makes the save throw as well.
  EXPECT_THROW(SaveJournalFile(dir / "no" / "such.ke5", image, raw), JournalFileError);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file in binary mode into one string, byte for byte.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A configuration with one 8-input sensor module at address 3 whose first
// input carries `name`.
std::unique_ptr<DeviceModel> modelWith(const std::string& blockName, const std::string& name,
                                       Messages& messages) {
  auto model = std::make_unique<DeviceModel>();
  // Table index 2 holds the block whose address is 3, the same index-to-address relation that
  // addBlock in the fixture uses.
  BlockRecord& b = model->blocks[2];
  b.typeCode = 64;
  b.address = 3;
  b.inUse = 1;
  b.entryKind = 1;
  b.orderPosition = 1;
  b.name = blockName;
  for (unsigned i = 0; i < 8; ++i) {
    b.inputs[i].entryKind = 2;
    b.inputs[i].orderPosition = static_cast<std::uint8_t>(i + 1);
    b.inputs[i].description = i == 0 ? name : "ВОД";
  }
  // The value written to built is not checked here; only the image, its length and the messages
  // matter.
  std::uint8_t built = 0;
  buildImage(model->blocks, model->configurationImage, model->configurationLength, built, messages);
  return model;
}

TEST_F(JournalFiles, OpenedFileNamesRecordsAfterItsOwnConfiguration) {
  RecordingMessages messages;
  Catalogue catalogue(std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", messages);
  auto a = modelWith("Ввод А", "Датчик А", messages);
  LoadDeviceModel(*a, catalogue, messages);
  EventJournal journal;
  test::putEvent(journal.raw, 0, test::Stamp{}, 3, 0x11);
  ASSERT_TRUE(SaveEventJournalFile(dir / "a.ke5", *a, journal, messages));

  auto b = modelWith("Ввод Б", "Датчик Б", messages);
  LoadDeviceModel(*b, catalogue, messages);
  b->offlineMode = false;
  EventJournal reopened;
  // Opening the file replaces b's configuration with the one saved from a. Block names and input
  // descriptions therefore come from the file, not from the model b was built with.
  ASSERT_TRUE(OpenEventJournalFile(dir / "a.ke5", *b, catalogue, reopened, messages));
  EXPECT_FALSE(b->offlineMode);  // the file does not change it
  EXPECT_EQ(b->blocks[2].name, "Ввод А");
  EXPECT_NE(formatDeviceTree(*b).find("Ввод А"), std::string::npos);
  EXPECT_FALSE(reopened.empty);
  // ShowEventJournal returns an optional, which holds rows here because the decoded journal is not
  // empty.
  const auto rows = ShowEventJournal(reopened, b->blocks);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].subject, "Датчик А");
  EXPECT_EQ((*rows)[0].description, "ПУСК");

  // A journal without records leaves the empty flag set; a missing file
  // says so and changes nothing.
  EventJournal none;
  ASSERT_TRUE(SaveEventJournalFile(dir / "none.ke5", *a, none, messages));
  EventJournal shown;
  ASSERT_TRUE(OpenEventJournalFile(dir / "none.ke5", *b, catalogue, shown, messages));
  EXPECT_TRUE(shown.empty);
  messages.entries.clear();
  FaultJournal faults;
  EXPECT_FALSE(OpenFaultJournalFile(dir / "missing.kf5", *b, catalogue, faults, messages));
  // The messages were cleared just before this, so exactly one entry shows a single report for the
  // missing file.
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Ошибка чтения файла");
  EXPECT_FALSE(SaveFaultJournalFile(dir / "no" / "such.kf5", *b, faults, messages));
  EXPECT_EQ(messages.entries.back().text, "Ошибка при сохранении файла");
}

TEST_F(JournalFiles, FileOfAnotherLengthIsNotOpenedAndChangesNothing) {
  RecordingMessages messages;
  Catalogue catalogue(std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", messages);
  auto a = modelWith("Ввод А", "Датчик А", messages);
  LoadDeviceModel(*a, catalogue, messages);
  EventJournal events;
  test::putEvent(events.raw, 0, test::Stamp{}, 3, 0x11);
  ASSERT_TRUE(SaveEventJournalFile(dir / "a.ke5", *a, events, messages));
  {
    std::ofstream out(dir / "text.ke5", std::ios::binary);
    out << "Номер события;Дата\r\n";
  }
  {
    std::ofstream out(dir / "cut.ke5", std::ios::binary);
    // One byte short of the 56818-byte event file written above.
    out << readAll(dir / "a.ke5").substr(0, 56817);
  }

  auto b = modelWith("Ввод Б", "Датчик Б", messages);
  LoadDeviceModel(*b, catalogue, messages);
  // The model image, a non-empty event view and a filled fault buffer are kept so that every
  // refused open can be checked for side effects.
  const ConfigurationImage before = b->configurationImage;
  EventJournal shownEvents;
  shownEvents.empty = false;
  shownEvents.items.resize(2);
  FaultJournal shownFaults;
  shownFaults.raw.fill(0x5A);
  messages.entries.clear();
  // A text file, a cut-off event file, and an event file opened as faults.
  EXPECT_FALSE(OpenEventJournalFile(dir / "text.ke5", *b, catalogue, shownEvents, messages));
  // Unlike LoadJournalFile, which accepts a short file, the open command refuses a file one byte
  // short.
  EXPECT_FALSE(OpenEventJournalFile(dir / "cut.ke5", *b, catalogue, shownEvents, messages));
  // A whole, valid event file is still refused when it is opened as a fault journal.
  EXPECT_FALSE(OpenFaultJournalFile(dir / "a.ke5", *b, catalogue, shownFaults, messages));
  ASSERT_EQ(messages.entries.size(), 3u);
  for (const auto& e : messages.entries) {
    EXPECT_EQ(e.title, "Ошибка");
    EXPECT_EQ(e.text, "Ошибка чтения файла");
  }
  EXPECT_EQ(b->configurationImage, before);
  EXPECT_EQ(b->blocks[2].name, "Ввод Б");
  EXPECT_EQ(shownEvents.items.size(), 2u);
  EXPECT_EQ(shownFaults.raw[0], 0x5A);
}

}  // namespace
}  // namespace vesk
