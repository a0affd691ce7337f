// Reading only the used pieces of both images gives the same model, tree,
// lengths and bytes within the lengths as reading the whole memories: on
// the example designs through vesk-sim, and on generated images whose
// lengths fall on every place within a piece, in process. A length out of
// range falls back to the whole memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "catalogue/catalogue.h"
#include "config/configuration_image.h"
#include "device/device_load.h"
#include "device/device_tree.h"
#include "in_process_device.h"
#include "platform/serial_port_factory.h"
#include "project/configuration_write.h"
#include "project/device_backup.h"
#include "project/import_flow.h"
#include "project/project_file.h"
#include "sim_process.h"

namespace vesk::sim {
namespace {

namespace fs = std::filesystem;
using testing::InProcessLink;

// The data directory comes from the VESK_TEST_DATA_DIR macro.
fs::path dataDir() { return fs::path(VESK_TEST_DATA_DIR); }

struct Images {
  std::unique_ptr<ConfigurationImage> configuration = std::make_unique<ConfigurationImage>();
  std::unique_ptr<LogicImage> logic = std::make_unique<LogicImage>();
};

// A failed import only marks the test failed, and the images that come back are still copied from
// the model.
Images importDesign(const fs::path& design, Catalogue& catalogue) {
  auto model = std::make_unique<DeviceModel>();
  auto logicTable = std::make_unique<LogicTable>();
  ProjectInfo info;
  std::vector<std::string> listing;
  SilentMessages messages;
  const ConfigurationOwner owner{model.get(), &info, logicTable.get(), &listing};
  EXPECT_TRUE(importConfiguration(owner, catalogue, design, messages, acceptAtOnce(messages)));
  Images images;
  *images.configuration = model->configurationImage;
  *images.logic = model->logicImage;
  return images;
}

// The configuration's used length is the little-endian word at its start.
std::uint32_t word(const ConfigurationImage& image) { return image[0] | image[1] << 8; }

// Both loads agree on everything the model and a later write use.
void expectSameLoad(const DeviceModel& used, const DeviceModel& full) {
  EXPECT_EQ(formatDeviceTree(used), formatDeviceTree(full));
  EXPECT_EQ(used.configurationLength, full.configurationLength);
  EXPECT_EQ(used.blockCount, full.blockCount);
  EXPECT_EQ(used.logicLength, full.logicLength);
  // Bytes are compared only within the length the full read found, clamped to the memory size,
  // because the used read leaves zeros beyond it.
  const std::size_t configBytes =
      std::min<std::size_t>(full.configurationLength, kConfigurationImageSize);
  EXPECT_TRUE(std::equal(used.configurationImage.begin(),
                         used.configurationImage.begin() + configBytes,
                         full.configurationImage.begin()));
  const std::size_t logicBytes = std::min<std::size_t>(full.logicLength, kLogicImageSize);
  EXPECT_TRUE(std::equal(used.logicImage.begin(), used.logicImage.begin() + logicBytes,
                         full.logicImage.begin()));
  // Every block slot must agree on name and type code, used or not.
  for (std::size_t i = 0; i < kBlockCount; ++i) {
    EXPECT_EQ(used.blocks[i].name, full.blocks[i].name) << i;
    EXPECT_EQ(used.blocks[i].typeCode, full.blocks[i].typeCode) << i;
  }
}

TEST(UsedPiecesRead, ExamplesThroughTheSimulatorReadAsTheWholeMemory) {
  RecordingMessages messages;
  Catalogue catalogue(dataDir() / "zelvo_devs.xml", messages);
  for (const char* example : {"small.xml", "substation.xml", "large.xml"}) {
    SCOPED_TRACE(example);
    const Images images = importDesign(dataDir() / "examples" / example, catalogue);
    // The process id in the file name keeps test programs running side by side from sharing one
    // project file.
    const fs::path project =
        fs::temp_directory_path() / ("vesk-used-read-" + std::to_string(::getpid()) + ".kr5");
    {
      const auto bytes = projectFileBytes(*images.configuration, *images.logic, false, 0, 0);
      std::ofstream(project, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    }
    testing::SimProcess sim({"--load", project.string()});
    // The project file is removed once the simulator has been started with it.
    fs::remove(project);
    ASSERT_FALSE(sim.port().empty());
    const auto port = makeSerialPort();
    TSprintM link(*port);
    link.PortName = "(" + sim.port() + ")Симулятор ВЕСК";
    link.Connected = 1;

    auto used = std::make_unique<DeviceModel>();
    auto full = std::make_unique<DeviceModel>();
    // The used read runs first, then the full read over the same link.
    ASSERT_TRUE(LoadDeviceModel(*used, catalogue, messages, link, ImageReadMode::Used));
    ASSERT_TRUE(LoadDeviceModel(*full, catalogue, messages, link, ImageReadMode::Full));
    expectSameLoad(*used, *full);
    EXPECT_GT(used->logicLength, kMinLogicLength);  // the examples carry logic
    // Whatever the device holds beyond the lengths, the used read leaves zero.
    EXPECT_TRUE(std::all_of(
        used->configurationImage.begin() + piecesForLength(word(*images.configuration)) * 32,
        used->configurationImage.end(), [](auto b) { return b == 0; }));
  }
}

// Counts the pieces the link reads: every step of its progress bar.
class PieceCount final : public ProgressIndicator {
 public:
  void setMaximum(int maximum) override { maximum_ = maximum; }
  int maximum() const override { return maximum_; }
  void setPosition(int position) override {
    // Only a step of exactly one counts, so a reset to 0 or a jump does not add to steps.
    if (position == position_ + 1) ++steps;
    position_ = position;
  }
  int position() const override { return position_; }
  int steps = 0;

 private:
  int maximum_ = 0, position_ = 0;
};

TEST(UsedPiecesRead, AnEmptyDeviceAndOneWithoutLogicReadOnlyTheFirstPieceOfAnEmptyImage) {
  RecordingMessages messages;
  Catalogue catalogue(dataDir() / "zelvo_devs.xml", messages);
  const Images small = importDesign(dataDir() / "examples" / "small.xml", catalogue);
  const fs::path project =
      fs::temp_directory_path() / ("vesk-no-logic-" + std::to_string(::getpid()) + ".kr5");
  {
    auto noLogic = std::make_unique<LogicImage>();
    noLogic->fill(0);
    const auto bytes = projectFileBytes(*small.configuration, *noLogic, false, 0, 0);
    std::ofstream(project, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  struct Case {
    const char* what;
    std::vector<std::string> simArguments;
    int pieces;  // of both images
  };
  const int configurationPieces = static_cast<int>(piecesForLength(word(*small.configuration)));
  // An empty device reads one piece of each image; the configuration without logic reads its own
  // pieces plus one logic piece.
  for (const Case& c : std::vector<Case>{{"empty device", {}, 2},
                                         {"configuration without logic",
                                          {"--load", project.string()},
                                          configurationPieces + 1}}) {
    SCOPED_TRACE(c.what);
    testing::SimProcess sim(c.simArguments);
    ASSERT_FALSE(sim.port().empty());
    const auto port = makeSerialPort();
    TSprintM link(*port);
    link.PortName = "(" + sim.port() + ")Симулятор ВЕСК";
    link.Connected = 1;
    PieceCount count;
    link.Progress = &count;

    auto used = std::make_unique<DeviceModel>();
    auto full = std::make_unique<DeviceModel>();
    messages.entries.clear();
    ASSERT_TRUE(LoadDeviceModel(*used, catalogue, messages, link, ImageReadMode::Used));
    // The four node tables take four frames each.
    EXPECT_EQ(count.steps, c.pieces + 16);
    EXPECT_EQ(used->logicLength, 0u);
    EXPECT_TRUE(messages.contains(kLogicNotLoadedText));
    ASSERT_TRUE(LoadDeviceModel(*full, catalogue, messages, link, ImageReadMode::Full));
    expectSameLoad(*used, *full);
    EXPECT_TRUE(used->configurationImage == full->configurationImage);
    EXPECT_TRUE(used->logicImage == full->logicImage);

    // The backup before a write takes the same read.
    count.steps = 0;
    // The backup reads only the two images, without the node tables, so no 16 are added.
    const auto backup = ReadDeviceImages(link);
    ASSERT_TRUE(backup);
    EXPECT_EQ(count.steps, c.pieces);
    EXPECT_TRUE(backup->configuration == full->configurationImage);
    EXPECT_TRUE(backup->logic == full->logicImage);
  }
  fs::remove(project);
}

// A block table of random modules with names of random length.
std::unique_ptr<BlockTable> randomBlocks(std::mt19937& random) {
  // The module types that may be drawn.
  static constexpr std::uint8_t kTypes[] = {1, 2, 3, 5, 6, 10, 11, 18, 22, 23, 64, 66};
  auto blocks = std::make_unique<BlockTable>();
  std::uint8_t address = 1;
  const int count = std::uniform_int_distribution<int>(0, 12)(random);
  for (int n = 0; n < count; ++n) {
    const std::uint8_t type = kTypes[random() % std::size(kTypes)];
    const ModuleTypeTraits& traits = moduleTypeTraits(type);
    // Generation stops once a block would reach address 120.
    if (address + traits.addressSpan > 120) break;
    // Blocks are indexed by address - 1.
    BlockRecord& b = (*blocks)[address - 1];
    b.typeCode = type;
    b.address = address;
    b.inUse = 1;
    b.entryKind = 1;
    b.orderPosition = static_cast<std::uint8_t>(n + 1);
    b.name = std::string(random() % 30, 'a') + "Блок";
    // About two thirds of input slots get a description and about half of output slots; slots past
    // the table's entry counts are skipped.
    for (unsigned i = 0; i < traits.inputSlotsA + traits.inputSlotsB && i < kInputEntries; ++i)
      if (random() % 3 != 0) {
        b.inputs[i].entryKind = traits.inputSlotsA > 0 ? 2 : 3;
        b.inputs[i].orderPosition = static_cast<std::uint8_t>(random() % 200 + 1);
        b.inputs[i].description = std::string(random() % 40, 'x');
      }
    for (unsigned o = 0; o < traits.outputSlots && o < kOutputEntries; ++o)
      if (random() % 2 != 0) {
        b.outputs[o].entryKind = 4;
        b.outputs[o].orderPosition = static_cast<std::uint8_t>(random() % 200 + 1);
        b.outputs[o].description = "Выход " + std::to_string(o);
      }
    // The next block starts zero to two addresses after this one's span ends.
    address = static_cast<std::uint8_t>(address + traits.addressSpan + random() % 3);
  }
  return blocks;
}

TEST(UsedPiecesRead, GeneratedImagesOverOldContentsReadAsTheWholeMemory) {
  RecordingMessages messages;
  Catalogue catalogue(dataDir() / "zelvo_devs.xml", messages);
  std::mt19937 random(7);
  // One flag per remainder of a length modulo 32, so the end check can show every place within a
  // piece was hit.
  std::vector<bool> configRests(32, false), logicRests(32, false);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Images images;
    std::uint16_t length = 0;
    std::uint8_t built = 0;
    ASSERT_TRUE(buildImage(*randomBlocks(random), *images.configuration, length, built, messages));
    // A logic image of any length the builder can give, its bytes random.
    const std::uint32_t logicLength =
        kMinLogicLength + static_cast<std::uint32_t>(round * 37 % 3000);
    for (std::uint32_t i = 4; i < logicLength; ++i)
      (*images.logic)[i] = static_cast<std::uint8_t>(random());
    // The logic length is stored little-endian in the image's first four bytes, written after the
    // random fill so the fill cannot change it.
    for (int i = 0; i < 4; ++i)
      (*images.logic)[i] = static_cast<std::uint8_t>(logicLength >> (8 * i));
    configRests[word(*images.configuration) % 32] = true;
    logicRests[logicLength % 32] = true;

    // An earlier, larger configuration left its bytes behind the new one.
    SimulatedDevice device({});
    // Both memories are first filled with 0xA5 from a vector of the logic memory's size.
    std::vector<std::uint8_t> old(kLogicImageSize, 0xA5);
    device.load(old, old);
    device.load(
        std::span<const std::uint8_t>(images.configuration->data(), word(*images.configuration)),
        std::span<const std::uint8_t>(images.logic->data(), logicLength));
    InProcessLink in(device);
    auto used = std::make_unique<DeviceModel>();
    auto full = std::make_unique<DeviceModel>();
    ASSERT_TRUE(LoadDeviceModel(*used, catalogue, messages, in.link, ImageReadMode::Used));
    // The used read fetches length / 32 + 1 pieces; a configuration length of 100 gives 4 pieces,
    // bytes 0..127.
    EXPECT_EQ(in.port.configurationPiecesRead, word(*images.configuration) / 32 + 1);
    EXPECT_EQ(in.port.logicPiecesRead, logicLength / 32 + 1);
    ASSERT_TRUE(LoadDeviceModel(*full, catalogue, messages, in.link, ImageReadMode::Full));
    expectSameLoad(*used, *full);

    // The project saved from the used read puts the same bytes on a device
    // as the project saved from the whole read.
    std::vector<std::vector<std::uint8_t>> written;
    // Each model is saved as a project, reopened and written to a fresh device also filled with
    // 0xA5, and all bytes of both memories are gathered.
    for (const DeviceModel* source : {used.get(), full.get()}) {
      auto opened = std::make_unique<DeviceModel>();
      const auto bytes = projectFileBytes(source->configurationImage, source->logicImage, false,
                                          source->blockCount, source->logicLength);
      openProjectBytes(*opened, catalogue, bytes, messages);
      SimulatedDevice target({});
      target.load(old, old);
      InProcessLink out(target);
      ASSERT_EQ(WriteConfiguration(out.link, *opened, messages, WriteHooks{}, true),
                WriteOutcome::Written);
      written.emplace_back(target.configuration().begin(), target.configuration().end());
      written.back().insert(written.back().end(), target.logic().begin(), target.logic().end());
    }
    // Both projects must leave identical memories, 0xA5 leftovers included.
    EXPECT_TRUE(written[0] == written[1]);
    // The written configuration starts with the built image's first length + 2 bytes.
    EXPECT_TRUE(std::equal(images.configuration->begin(),
                           images.configuration->begin() + length + 2, written[0].begin()));
  }
  // Every remainder 0..31 occurred for both images across the 300 rounds.
  EXPECT_EQ(std::count(configRests.begin(), configRests.end(), true), 32);
  EXPECT_EQ(std::count(logicRests.begin(), logicRests.end(), true), 32);
}

TEST(UsedPiecesRead, ALengthOutOfRangeReadsTheWholeMemory) {
  RecordingMessages messages;
  Catalogue catalogue(dataDir() / "zelvo_devs.xml", messages);
  // 1024 configuration pieces and 4096 logic pieces mean the whole of each memory (32768 and
  // 131072 bytes in 32-byte pieces).
  struct Case {
    std::uint16_t configWord;
    std::uint32_t logicLength;
    unsigned configPieces, logicPieces;
  };
  // A length of 0 is nothing in use (an empty device); any other length
  // too small to be an image is damage, and the memory is read whole.
  for (const Case& c : std::vector<Case>{{0, 0, 1, 1},
                                         {1, 1, 1024, 4096},
                                         {0, 1261, 1, 4096},
                                         {256, 0, 1024, 1},
                                         {256, 1261, 1024, 4096},
                                         {0xFFFF, 0x20001, 1024, 4096},
                                         {257, 131072, 9, 4096},
                                         {32767, 1262, 1024, 40}}) {
    SCOPED_TRACE(c.configWord);
    // Filling with 0x11 and 0x22 shows afterwards whether a memory's last byte was read.
    std::vector<std::uint8_t> config(kConfigurationImageSize, 0x11), logic(kLogicImageSize, 0x22);
    config[0] = static_cast<std::uint8_t>(c.configWord);
    config[1] = static_cast<std::uint8_t>(c.configWord >> 8);
    for (int i = 0; i < 4; ++i) logic[i] = static_cast<std::uint8_t>(c.logicLength >> (8 * i));
    SimulatedDevice device({});
    device.load(config, logic);
    InProcessLink in(device);
    auto model = std::make_unique<DeviceModel>();
    LoadDeviceModel(*model, catalogue, messages, in.link);
    EXPECT_EQ(in.port.configurationPiecesRead, c.configPieces);
    EXPECT_EQ(in.port.logicPiecesRead, c.logicPieces);
    const bool configWhole = c.configPieces == 1024, logicWhole = c.logicPieces == 4096;
    // The last byte is the fill value only after a whole read; a shorter read leaves it zero.
    EXPECT_EQ(model->configurationImage.back(), configWhole ? 0x11 : 0);
    EXPECT_EQ(model->logicImage.back(), logicWhole ? 0x22 : 0);
  }
}

}  // namespace
}  // namespace vesk::sim
