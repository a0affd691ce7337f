// The configurator's own device load and journal decoding against vesk-sim:
// what the simulator puts on its bus and in its journals reads back as the
// configuration's blocks and signals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_load.h"
#include "journals/event_journal.h"
#include "journals/fault_journal.h"
#include "link/link.h"
#include "platform/qt_serial_port.h"
#include "sim_process.h"
#include "test_images.h"

namespace vesk::sim {
namespace {

using testing::SimProcess;

// A project image is written to a temporary file and loaded into the simulator with extra,
// conflicting and unhealthy blocks. The model is then loaded over a QSerialPort, and both journals
// are read and decoded against its blocks.
TEST(DeviceReadAgainstSim, BusAndJournalsReadBackAsTheConfiguration) {
  // Entries give address, type and name: blocks at 5, 25 and 40 with types 1, 23 and 18.
  const auto image = testing::buildConfigurationImage({{5, 1, "Ввод"}, {25, 23, "Реле"}, {40, 18, "Датчики"}});
  // The process id in the name keeps concurrent runs from sharing a file.
  const auto project = std::filesystem::temp_directory_path() / ("vesk-sim-read-" + std::to_string(::getpid()) + ".kr5");
  std::ofstream(project, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                 static_cast<std::streamsize>(image.size()));
  SimProcess sim({"--load", project.string(), "--events", "400", "--faults", "60", "--seed", "3", "--extra",
                  "70:3", "--conflict", "40:19", "--unhealthy", "5:1"});
  ASSERT_FALSE(sim.port().empty());
  // Removed only after the port is known, that is, once the simulator has started with the file.
  std::filesystem::remove(project);

  QtSerialPort port;
  TSprintM link(port);
  link.PortName = "(" + sim.port() + ")Симулятор ВЕСК";
  link.Connected = 1;
  SilentMessages messages;
  Catalogue catalogue(std::filesystem::path(VESK_TEST_DATA_DIR) / "zelvo_devs.xml", messages);
  auto model = std::make_unique<DeviceModel>();
  ASSERT_TRUE(LoadDeviceModel(*model, catalogue, messages, link));

  const auto& blocks = model->blocks;
  // blocks is indexed by address minus one. blocks[39] is address 40, which --conflict 40:19 makes
  // report 19 against its configured 18. blocks[69] is the unconfigured module from --extra 70:3.
  EXPECT_EQ(blocks[4].address, 5);
  EXPECT_EQ(blocks[4].inputCount, 2);
  EXPECT_EQ(blocks[24].outputCount, 6);
  EXPECT_TRUE(blocks[39].conflict);
  EXPECT_EQ(blocks[39].reportedType, 19);
  EXPECT_TRUE(blocks[69].unconfigured);
  EXPECT_EQ(blocks[69].reportedType, 3);
  EXPECT_TRUE(model->outsideOrConflictBlocks);
  // Input 1 of block 5 is unhealthy: its tree node carries the error icon.
  bool sawInputError = false;
  // The loop keeps the state of the last matching node, not the first.
  for (const TreeNode& node : model->tree)
    if (node.data.kind == NodeKind::InputSignal && node.data.address == 5 && node.data.entry == 0)
      sawInputError = node.state == StateIcon::Error;
  EXPECT_TRUE(sawInputError);

  std::vector<std::uint8_t> events(kEventJournalSize);
  ASSERT_EQ(link.ReadEventRecords(events), kSuccess);
  const auto items = DecodeEventJournal(events, blocks);
  std::size_t known = 0;
  for (const EventItem& item : items) {
    if (item.block == kUnknownJournalEntry) continue;
    ++known;
    const BlockRecord& owner = blocks[item.block];
    // A decoded signal index must fall inside its owner block's input or output count.
    EXPECT_LT(item.signal, item.isInput ? owner.inputCount : owner.outputCount);
  }
  EXPECT_GE(items.size(), 380u);
  // Integer arithmetic: with 400 items, known must exceed 360.
  EXPECT_GT(known, items.size() * 9 / 10);

  std::vector<std::uint8_t> faults(kFaultJournalSize);
  ASSERT_EQ(link.ReadFaultRecords(faults), kSuccess);
  const auto faultItems = DecodeFaultJournal(faults, blocks);
  ASSERT_EQ(faultItems.size(), 60u);
  std::size_t explained = 0, unknownNode = 0;
  for (const FaultItem& item : faultItems) {
    sDDFError record;
    char text[8];
    // Renders the code as 0x plus four uppercase hex digits, e.g. 26 gives "0x001A". That is seven
    // characters plus the terminator, which fits text[8].
    std::snprintf(text, sizeof text, "0x%04X", item.code);
    explained += catalogue.FindError(text, record) == 1;
    unknownNode += item.block == 255;
  }
  // Between 41 and 59 explained codes means some fault codes are in the catalogue and some are
  // not; the unknownNode check then needs at least one fault from node 255.
  EXPECT_GT(explained, 40u);
  EXPECT_LT(explained, 60u);
  EXPECT_GT(unknownNode, 0u);
}

}  // namespace
}  // namespace vesk::sim
