/*
 * Exercises the main-window flows end to end: import, save, open, edit and cancel, and the
 * command-line tool when its path is configured. MainWindowState plays a freshly started window.
 * Its owner() hands pointers to the model, project info, logic table and listing to the import and
 * edit calls, and those calls rewrite that state in place. TempDir gives each test a private
 * folder that is removed afterwards. The tests check that round trips reproduce identical bytes
 * and tree text, and that failed or cancelled actions leave the earlier state as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_load.h"
#include "device/device_tree.h"
#include "project/import_flow.h"
#include "project/project_file.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

const fs::path kData = VESK_TEST_DATA_DIR;
// The three example designs that the loop tests run through in turn.
const char* const kExamples[] = {"small.xml", "substation.xml", "large.xml"};

// A freshly started main window: empty images, no logic, offline.
struct MainWindowState {
  // owner() returns raw pointers into these members, so the window state must outlive every call
  // that is given its owner.
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  ProjectInfo projectInfo;
  std::unique_ptr<LogicTable> logicTable = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  RecordingMessages messages;
  // Declared after messages so that messages is already constructed when the catalogue receives it
  // (members are initialized in declaration order).
  Catalogue catalogue{kData / "zelvo_devs.xml", messages};

  ConfigurationOwner owner() { return {model.get(), &projectInfo, logicTable.get(), &listing}; }
  bool importFile(const fs::path& file) {
    // acceptAtOnce is passed as the editor's review callback. Other tests pass a lambda that
    // returns false, which cancels the action.
    return importConfiguration(owner(), catalogue, file, messages, acceptAtOnce(messages));
  }
};

class TempDir {
 public:
  TempDir() {
    // The random seed and the test name keep concurrent runs and different tests out of each
    // other's folders. remove_all clears anything left behind by an earlier run with the same
    // seed.
    path_ = fs::temp_directory_path() /
            ("vesk-project-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::vector<std::uint8_t> readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened yields an empty vector, because the stream iterator starts at its
  // end.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  // No error is checked. The helper only seeds input files for the tests.
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t logicLengthInImage(const LogicImage& image) {
  // Little-endian over bytes 0 to 3. The top byte is cast before the shift of 24 so that the shift
  // is done unsigned rather than in a promoted int.
  return image[0] | image[1] << 8 | image[2] << 16 | static_cast<std::uint32_t>(image[3]) << 24;
}

TEST(ProjectFlow, EveryExampleSurvivesImportSaveOpenAndSaveAgain) {
  TempDir dir;
  for (const char* example : kExamples) {
    SCOPED_TRACE(example);
    MainWindowState window;
    ASSERT_TRUE(window.importFile(kData / "examples" / example));
    // The streamed message is only evaluated when the expectation fails, that is when entries is
    // non-empty, so entries[0] exists whenever it is read.
    EXPECT_TRUE(window.messages.entries.empty()) << window.messages.entries[0].text;
    EXPECT_EQ(window.model->logicPresent, 1);
    EXPECT_GT(window.model->logicLength, 1262u);
    // The model's logic length must agree with the 32-bit length stored at the start of its logic
    // image.
    EXPECT_EQ(window.model->logicLength, logicLengthInImage(window.model->logicImage));
    EXPECT_FALSE(window.listing.empty());
    EXPECT_GT(window.logicTable->count, 0);
    EXPECT_NE(window.projectInfo.client, "");
    const std::string tree = formatDeviceTree(*window.model);

    const fs::path file = dir / (std::string(example) + ".kr5");
    ASSERT_TRUE(saveProject(*window.model, file, window.messages));
    const auto saved = readAll(file);
    ASSERT_EQ(saved.size(), kProjectFileSize);
    // The block count byte in the file must equal byte 254 of the configuration image.
    EXPECT_EQ(saved[kProjectBlockCountOffset], window.model->configurationImage[254]);

    MainWindowState reopened;
    ASSERT_TRUE(openProject(*reopened.model, reopened.catalogue, file, reopened.messages));
    EXPECT_TRUE(reopened.messages.entries.empty());
    EXPECT_EQ(reopened.model->logicPresent, 1);
    EXPECT_EQ(reopened.model->logicLength, window.model->logicLength);
    EXPECT_EQ(reopened.model->configurationLength, window.model->configurationLength);
    // Opening must rebuild exactly the tree text the import showed.
    EXPECT_EQ(formatDeviceTree(*reopened.model), tree);

    const fs::path again = dir / (std::string(example) + "-again.kr5");
    ASSERT_TRUE(saveProject(*reopened.model, again, reopened.messages));
    // A second save from the reopened model must match the first byte for byte, so saving and
    // opening lose nothing.
    EXPECT_EQ(readAll(again), saved);
  }
}

#ifdef VESK_CLI_PATH
std::string runAndCapture(const std::string& command) {
  std::string out;
  // The command runs through the shell, and its standard output is read in 4096-byte chunks. If
  // popen itself fails, an empty string comes back and no failure is recorded.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // A non-zero exit status fails the test and names the command.
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  return out;
}

// `vesk import` saves what the window saves after the import, OK and
// "Сохраниь проект"; `vesk tree` shows what "Открыть проект" shows.
TEST(ProjectFlow, CommandLineImportAndTreeMatchTheWindowFlow) {
  TempDir dir;
  const std::string catalogue = (kData / "zelvo_devs.xml").string();
  for (const char* example : kExamples) {
    SCOPED_TRACE(example);
    MainWindowState window;
    ASSERT_TRUE(window.importFile(kData / "examples" / example));
    const fs::path file = dir / (std::string(example) + ".kr5");
    // Single quotes keep each path a single shell argument even when it contains spaces.
    runAndCapture(std::string(VESK_CLI_PATH) + " import '" +
                  (kData / "examples" / example).string() + "' -o '" + file.string() +
                  "' --catalogue '" + catalogue + "'");
    // The expected file is built directly from the window's images, with logic marked present, so
    // the command must write what a save after import writes.
    EXPECT_EQ(readAll(file),
              projectFileBytes(window.model->configurationImage, window.model->logicImage, true,
                               window.model->blockCount, window.model->logicLength));
    EXPECT_EQ(runAndCapture(std::string(VESK_CLI_PATH) + " tree '" + file.string() +
                            "' --catalogue '" + catalogue + "'"),
              formatDeviceTree(*window.model));
  }
}
#endif

TEST(ProjectFile, WithoutLogicTheFileIsShortAndOpeningWarns) {
  TempDir dir;
  MainWindowState window;
  ASSERT_TRUE(window.importFile(kData / "examples" / "small.xml"));
  // With logic marked absent, only the two images are written, giving the shorter file size.
  window.model->logicPresent = 0;  // as after reading the device
  const fs::path file = dir / "device.kr5";
  ASSERT_TRUE(saveProject(*window.model, file, window.messages));
  EXPECT_EQ(fs::file_size(file), kProjectImagesSize);

  MainWindowState reopened;
  // A stale length is planted so that the test can show opening replaces it rather than keeping
  // it.
  reopened.model->logicLength = 4242;
  ASSERT_TRUE(openProject(*reopened.model, reopened.catalogue, file, reopened.messages));
  // The only message is the warning that no logic was loaded, yet the logic image and its length
  // are still taken from the file.
  ASSERT_EQ(reopened.messages.entries.size(), 1u);
  EXPECT_EQ(reopened.messages.entries[0].title, "Предупреждение");
  EXPECT_EQ(reopened.messages.entries[0].text, "Данные логики работы устройства не были загружены");
  EXPECT_EQ(reopened.model->logicPresent, 0);
  // The logic length comes with the opened logic image.
  EXPECT_EQ(reopened.model->logicLength, window.model->logicLength);
  EXPECT_EQ(reopened.model->logicImage, window.model->logicImage);
}

TEST(ProjectFile, PartialFilesReplaceOnlyWhatTheyHold) {
  auto configuration = std::make_unique<ConfigurationImage>();
  auto logic = std::make_unique<LogicImage>();
  struct Case {
    std::size_t size;
    bool extended;
    bool logicLength;
    std::size_t configurationBytes;
    std::size_t logicBytes;
  };
  const Case cases[] = {
      {100, false, false, 100, 0},
      {40000, false, false, kConfigurationImageSize, 40000 - kConfigurationImageSize},
      {kProjectImagesSize, false, false, kConfigurationImageSize, kLogicImageSize},
      {kProjectImagesSize + 1, true, false, kConfigurationImageSize, kLogicImageSize},
      {kProjectLogicLengthOffset + 3, true, false, kConfigurationImageSize, kLogicImageSize},
      {kProjectLogicLengthOffset + 4, true, true, kConfigurationImageSize, kLogicImageSize},
      {kProjectFileSize + 50, true, true, kConfigurationImageSize, kLogicImageSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // The file bytes are 0x11 and both images are pre-filled with 0xEE, so every byte shows
    // whether it was copied. 100 bytes fill only the first 100 configuration bytes. 40000 bytes
    // fill the whole configuration and spill the rest into logic. Any size beyond the two images
    // sets extendedSection. The length is read only once all four of its bytes exist, and bytes
    // past the full file size are ignored.
    std::vector<std::uint8_t> bytes(c.size, 0x11);
    // Stores 0x1234 little-endian with zero upper bytes, and only when the file is long enough to
    // hold all four length bytes.
    if (c.size >= kProjectLogicLengthOffset + 4) {
      bytes[kProjectLogicLengthOffset] = 0x34;
      bytes[kProjectLogicLengthOffset + 1] = 0x12;
      bytes[kProjectLogicLengthOffset + 2] = bytes[kProjectLogicLengthOffset + 3] = 0;
    }
    configuration->fill(0xEE);
    logic->fill(0xEE);
    const ProjectFileContents contents = readProjectFileBytes(bytes, *configuration, *logic);
    EXPECT_EQ(contents.extendedSection, c.extended);
    EXPECT_EQ(contents.logicLength.has_value(), c.logicLength);
    if (c.logicLength) {
      EXPECT_EQ(*contents.logicLength, 0x1234u);
    }
    EXPECT_EQ((*configuration)[0], 0x11);
    // The last byte a case should fill must be copied, and the byte just after it must still hold
    // 0xEE.
    EXPECT_EQ((*configuration)[c.configurationBytes - 1], 0x11);
    if (c.configurationBytes < kConfigurationImageSize) {
      EXPECT_EQ((*configuration)[c.configurationBytes], 0xEE);
    }
    if (c.logicBytes > 0) {
      EXPECT_EQ((*logic)[c.logicBytes - 1], 0x11);
    }
    if (c.logicBytes < kLogicImageSize) {
      EXPECT_EQ((*logic)[c.logicBytes], 0xEE);
    }
  }
}

TEST(ProjectFile, ReadAndWriteFailuresAreReportedAndLoseNothing) {
  TempDir dir;
  MainWindowState window;
  ASSERT_TRUE(window.importFile(kData / "examples" / "small.xml"));
  const auto imageBefore = window.model->configurationImage;

  // Opening a missing file fails with one error and leaves the configuration image alone, but it
  // clears logicPresent. The next line sets it back so the later saves write the full file.
  ASSERT_FALSE(openProject(*window.model, window.catalogue, dir / "missing.kr5", window.messages));
  ASSERT_EQ(window.messages.entries.size(), 1u);
  EXPECT_EQ(window.messages.entries[0].title, "Ошибка");
  EXPECT_EQ(window.messages.entries[0].text, "Ошибка при чтении файла");
  EXPECT_EQ(window.model->logicPresent, 0);
  EXPECT_EQ(window.model->configurationImage, imageBefore);
  window.model->logicPresent = 1;

  window.messages.entries.clear();
  // A missing folder makes the save fail with its own error message.
  EXPECT_FALSE(saveProject(*window.model, dir / "no-such-folder" / "p.kr5", window.messages));
  ASSERT_EQ(window.messages.entries.size(), 1u);
  EXPECT_EQ(window.messages.entries[0].text, "Ошибка сохранения файла");

  // A save that cannot complete leaves the previous file as it was.
  const fs::path file = dir / "kept.kr5";
  writeAll(file, {1, 2, 3});
  // A directory sitting at the .tmp name makes the save fail, and the old three-byte file must
  // survive. Once it is removed, the save succeeds and no .tmp is left behind.
  fs::create_directory(dir / "kept.kr5.tmp");
  window.messages.entries.clear();
  EXPECT_FALSE(saveProject(*window.model, file, window.messages));
  EXPECT_EQ(readAll(file), (std::vector<std::uint8_t>{1, 2, 3}));
  fs::remove(dir / "kept.kr5.tmp");
  EXPECT_TRUE(saveProject(*window.model, file, window.messages));
  EXPECT_EQ(fs::file_size(file), kProjectFileSize);
  EXPECT_FALSE(fs::exists(dir / "kept.kr5.tmp"));
}

TEST(ImportFlow, CancelledOrFailedImportsLeaveTheConfigurationAsItWas) {
  TempDir dir;
  MainWindowState window;
  ASSERT_TRUE(window.importFile(kData / "examples" / "small.xml"));
  const auto image = window.model->configurationImage;
  const auto logic = window.model->logicImage;
  const auto length = window.model->configurationLength;
  const auto listing = window.listing;
  const std::string tree = formatDeviceTree(*window.model);

  // Three failures in turn: a review that cancels, truncated XML and a missing file. None of them
  // may touch the state captured above.
  EXPECT_EQ(importConfigurationOutcome(window.owner(), window.catalogue,
                                       kData / "examples" / "substation.xml", window.messages,
                                       [](ConfigurationEditor&) { return false; }),
            ImportOutcome::Cancelled);
  writeAll(dir / "broken.xml", {'<', 'P', 'r'});
  EXPECT_FALSE(window.importFile(dir / "broken.xml"));
  EXPECT_TRUE(window.messages.contains("Ошибка чтения файла"));
  // A missing file is reported as NotImported, which is kept distinct from Cancelled.
  EXPECT_EQ(importConfigurationOutcome(window.owner(), window.catalogue, dir / "absent.xml",
                                       window.messages, acceptAtOnce(window.messages)),
            ImportOutcome::NotImported);

  EXPECT_EQ(window.model->configurationImage, image);
  EXPECT_EQ(window.model->logicImage, logic);
  EXPECT_EQ(window.model->configurationLength, length);
  EXPECT_EQ(window.listing, listing);
  EXPECT_EQ(formatDeviceTree(*window.model), tree);
}

TEST(ImportFlow, ASecondImportStartsFromAnEmptyLogicTable) {
  MainWindowState window;
  ASSERT_TRUE(window.importFile(kData / "examples" / "small.xml"));
  const std::int32_t count = window.logicTable->count;
  const auto logic = window.model->logicImage;
  ASSERT_TRUE(window.importFile(kData / "examples" / "small.xml"));
  // Importing the same file twice must give the same entry count and logic image. A table carried
  // over from the first import would make them differ.
  EXPECT_EQ(window.logicTable->count, count);
  EXPECT_EQ(window.model->logicImage, logic);
}

TEST(ImportFlow, ADesignWithoutLogicLeavesNoEarlierLogicBehind) {
  TempDir dir;
  MainWindowState window;
  ASSERT_TRUE(window.importFile(kData / "examples" / "substation.xml"));
  writeAll(dir / "plain.xml", [] {
    // A minimal design with one device and no logic, imported after a design that has logic.
    const std::string xml = "<Project><device type=\"6\" name=\"Реле\" number=\"1\"/></Project>";
    return std::vector<std::uint8_t>(xml.begin(), xml.end());
  }());
  ASSERT_TRUE(window.importFile(dir / "plain.xml"));
  EXPECT_EQ(window.model->logicPresent, 0);
  EXPECT_EQ(window.model->logicLength, 0u);
  EXPECT_EQ(window.model->logicImage, LogicImage{});
  ASSERT_TRUE(saveProject(*window.model, dir / "plain.kr5", window.messages));
  // Without logic the saved file holds only the two images.
  EXPECT_EQ(fs::file_size(dir / "plain.kr5"), kProjectImagesSize);
}

TEST(EditFlow, EditingAnImportedConfigurationWithoutChangesGivesTheSameImages) {
  for (const char* example : kExamples) {
    SCOPED_TRACE(example);
    MainWindowState window;
    ASSERT_TRUE(window.importFile(kData / "examples" / example));
    const auto image = window.model->configurationImage;
    const auto logic = window.model->logicImage;
    const std::uint32_t logicLength = window.model->logicLength;
    const std::string tree = formatDeviceTree(*window.model);

    ASSERT_TRUE(editConfiguration(window.owner(), window.messages, acceptAtOnce(window.messages)));
    EXPECT_EQ(window.model->configurationImage, image);
    // The builder's length leaves out the checksum.
    EXPECT_EQ(window.model->configurationLength + 2, image[0] | image[1] << 8);
    EXPECT_EQ(window.model->logicImage, logic);
    EXPECT_EQ(window.model->logicLength, logicLength);
    // The tree is rebuilt from the same records: the same nodes (unused
    // signal entries lose the load's "Нет данных" text with the rebuild).
    const std::string edited = formatDeviceTree(*window.model);
    // Only line counts are compared, because the text of unused signal entries changes with the
    // rebuild.
    EXPECT_EQ(std::count(edited.begin(), edited.end(), '\n'),
              std::count(tree.begin(), tree.end(), '\n'));
  }
}

// "Загрузить конфигурацию" keeps signal numbers as the entries' 0-based
// positions, the import 1-based. The device holds what an import wrote; it
// is loaded back and edited: unchanged, or with one block moved to a free
// CAN address. Every compile (the CAN address dialog's and the one at OK)
// drives the relays the same configuration drives when edited straight
// after its import.
TEST(EditFlow, AfterADeviceLoadTheEditorCompilesTheSameRelays) {
  // The editor's review: moves the first block to the first free address
  // (when `move`), keeps the logic image the move compiled, accepts.
  const auto review = [](Messages& messages, bool move, LogicImage& afterMove) {
    // Captures messages and afterMove by reference, so both must outlive editConfiguration, which
    // they do inside the loop body.
    return [&messages, move, &afterMove](ConfigurationEditor& e) {
      if (move) {
        const auto occupancy = addressOccupancy(*e.links.blocks);
        const auto free =
            std::find(occupancy.begin(), occupancy.end(), 127) - occupancy.begin() + 1;
        EXPECT_EQ(editAddress(e, 1, std::to_string(free), messages), CanAddressResult::Ok);
        // Copies the logic image that the address dialog's compile left, before accept compiles
        // again.
        afterMove = *e.links.logicImage;
        EXPECT_EQ(e.logicRefusal, "");
      }
      return accept(e, messages);
    };
  };
  for (const char* example : kExamples) {
    for (const bool move : {false, true}) {
      SCOPED_TRACE(std::string(example) + (move ? ", one block moved" : ", unchanged"));
      MainWindowState straight;
      ASSERT_TRUE(straight.importFile(kData / "examples" / example));
      // The logic image as the import wrote it, which stands for what the device holds.
      const LogicImage device = straight.model->logicImage;
      auto straightAfterMove = std::make_unique<LogicImage>();
      ASSERT_TRUE(editConfiguration(straight.owner(), straight.messages,
                                    review(straight.messages, move, *straightAfterMove)));

      MainWindowState loaded;
      ASSERT_TRUE(loaded.importFile(kData / "examples" / example));
      // Reloads the model from its own images as a device read does, which changes how signal
      // numbers are kept, before editing.
      ASSERT_TRUE(LoadDeviceModel(*loaded.model, loaded.catalogue, loaded.messages));
      auto afterMove = std::make_unique<LogicImage>();
      ASSERT_TRUE(editConfiguration(loaded.owner(), loaded.messages,
                                    review(loaded.messages, move, *afterMove)));
      // Whichever way the configuration reached the editor, the compiled logic must be the same.
      EXPECT_EQ(loaded.model->logicImage, straight.model->logicImage);
      if (move) {
        // The dialog's compile gives the image OK then keeps.
        EXPECT_EQ(*afterMove, loaded.model->logicImage);
      } else {
        // An unchanged edit must reproduce the imported logic exactly.
        EXPECT_EQ(loaded.model->logicImage, device);
      }
    }
  }
}

TEST(EditFlow, CancelKeepsTheImageOfTheRecordsAndEmptiesTheLogic) {
  MainWindowState window;
  ASSERT_TRUE(window.importFile(kData / "examples" / "substation.xml"));
  const auto image = window.model->configurationImage;
  EXPECT_FALSE(editConfiguration(window.owner(), window.messages,
                                 [](ConfigurationEditor&) { return false; }));
  EXPECT_EQ(window.model->configurationImage, image);
  // Cancelling keeps the configuration image but empties the logic length and the listing.
  EXPECT_EQ(window.model->logicLength, 0u);
  EXPECT_TRUE(window.listing.empty());
}

TEST(EditFlow, CancelTakesBackABlockMovedToAnotherAddress) {
  MainWindowState window;
  ASSERT_TRUE(window.importFile(kData / "examples" / "substation.xml"));
  const auto image = window.model->configurationImage;
  const std::string tree = formatDeviceTree(*window.model);
  std::string moved;
  int free = 0;
  EXPECT_FALSE(editConfiguration(window.owner(), window.messages, [&](ConfigurationEditor& e) {
    const BlockTable& blocks = *e.links.blocks;
    const auto occupancy = addressOccupancy(blocks);
    const auto firstFree = std::find(occupancy.begin(), occupancy.end(), 127);
    free = static_cast<int>(firstFree - occupancy.begin()) + 1;
    moved = blocks[0].name;
    EXPECT_EQ(editAddress(e, 1, std::to_string(free), window.messages), CanAddressResult::Ok);
    // Inside the editor the moved record already sits in the slot of its new address.
    EXPECT_EQ(blocks[free - 1].name, moved);
    return false;
  }));
  ASSERT_FALSE(moved.empty());
  // After cancel the model's block is back in slot 0 at address 1, and the slot it moved to is
  // unused again.
  EXPECT_EQ(window.model->blocks[0].name, moved);
  EXPECT_EQ(window.model->blocks[0].address, 1);
  // Guards the slot index used on the next line.
  ASSERT_LE(free, 125);
  EXPECT_EQ(window.model->blocks[free - 1].inUse, 0);
  EXPECT_EQ(window.model->configurationImage, image);
  EXPECT_EQ(window.model->configurationLength + 2, image[0] | image[1] << 8);
  EXPECT_EQ(window.model->logicLength, 0u);
  EXPECT_EQ(window.model->logicImage, LogicImage{});
  EXPECT_TRUE(window.listing.empty());
  EXPECT_EQ(formatDeviceTree(*window.model), tree);
}

}  // namespace
}  // namespace vesk::test
