// Reading the two journals over the configurator's real link from an
// emulated control unit: the configuration is fetched first when none is
// held, the statistics texts, the empty journal and a failed read.
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/catalogue.h"
#include "config/configuration_image.h"
#include "device/device_load.h"
#include "journals/journal_reading.h"
#include "platform/serial_port_factory.h"
#include "served_device.h"

namespace vesk {
namespace {

using test::ServedDevice;

class JournalReading : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensureApplication();
    // The device's configuration: an 8-input sensor module at 5 and an
    // output module at 20.
    for (auto [address, type] : {std::pair<std::uint8_t, std::uint8_t>{5, 64}, {20, 5}}) {
      // Blocks are indexed by address minus one, so the module at address 5 lands in blocks[4],
      // which the first test reads back by its name "Блок 5".
      BlockRecord& b = configured->blocks[address - 1];
      b.typeCode = type;
      b.address = address;
      b.inUse = 1;
      b.entryKind = 1;
      b.orderPosition = address;
      b.name = "Блок " + std::to_string(address);
      // The loop bounds come from moduleTypeTraits of the type code, so each module gets exactly
      // as many described inputs and outputs as its type has slots.
      for (unsigned i = 0; i < moduleTypeTraits(type).inputSlotsA; ++i) {
        b.inputs[i].entryKind = 2;
        b.inputs[i].orderPosition = static_cast<std::uint8_t>(i + 1);
        b.inputs[i].description = "ВОД " + std::to_string(i + 1);
      }
      for (unsigned i = 0; i < moduleTypeTraits(type).outputSlots; ++i) {
        b.outputs[i].entryKind = 4;
        b.outputs[i].orderPosition = static_cast<std::uint8_t>(i + 1);
        b.outputs[i].description = "Реле " + std::to_string(i + 1);
      }
    }
    std::uint8_t built = 0;
    // buildImage packs the configured blocks into the configured model's image and length; a
    // failure stops SetUp here, and no test then runs on a half-built image.
    ASSERT_TRUE(buildImage(configured->blocks, configured->configurationImage,
                           configured->configurationLength, built, messages));
  }
  // Produces a device setup whose two journals start with the given numbers of event and fault
  // records.
  sim::DeviceSetup withJournals(unsigned events, unsigned faults) {
    sim::DeviceSetup setup;
    setup.events = events;
    setup.faults = faults;
    return setup;
  }
  RecordingMessages messages;
  // configured holds the built configuration the device is loaded with, while model starts blank,
  // so a read into model must fetch the configuration from the device before the journal.
  std::unique_ptr<DeviceModel> configured = std::make_unique<DeviceModel>();
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  Catalogue catalogue{std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", messages};
};

TEST_F(JournalReading, ReadsConfigurationThenBothJournals) {
  ServedDevice served({}, withJournals(30, 9));
  // Loading the device with the configured image is what lets the configuration read hand back the
  // block names checked below.
  served.device.load(configured->configurationImage, {});
  const auto port = makeSerialPort();
  TSprintM link(*port);
  test::connectLink(link, served);

  auto events = std::make_unique<EventJournal>();
  JournalStatistics statistics;
  // The model holds no configuration length, so ReadEventJournal reads the configuration from the
  // device before the journal itself.
  ASSERT_EQ(ReadEventJournal(link, *model, catalogue, *events, statistics, messages),
            JournalReadOutcome::Read);
  // No configuration was held: it came from the device first.
  EXPECT_EQ(model->blocks[4].name, "Блок 5");
  EXPECT_FALSE(events->empty);
  EXPECT_FALSE(events->items.empty());
  // Counts are padded to four digits: 30 records give "0030".
  EXPECT_EQ(statistics.countLabels[1], "Всего событий: 0030");
  EXPECT_EQ(statistics.dateLabels[3].rfind("Конечная дата текущих событий: ", 0), 0u);

  auto faults = std::make_unique<FaultJournal>();
  ASSERT_EQ(ReadFaultJournal(link, *model, catalogue, *faults, statistics, messages),
            JournalReadOutcome::Read);
  // The same statistics object is reused, and the fault read overwrites countLabels[1] with the
  // fault journal's own wording.
  EXPECT_EQ(statistics.countLabels[1], "Событий всего: 0009");
  // Stopping the served thread first means the device's records are inspected only once nothing
  // answers the link any more.
  served.stop();

  const auto& raw = served.device.eventJournal().records;
  // The raw records kept by the event journal match the device's own records one for one, in the
  // same order.
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), events->raw.begin()));
  EXPECT_EQ(faults->items.size(), 9u);
  const auto rows = ShowEventJournal(*events, model->blocks);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->size(), events->items.size());
}

TEST_F(JournalReading, EmptyJournalAndFailedRead) {
  {
    ServedDevice served({}, withJournals(0, 0));
    const auto port = makeSerialPort();
    TSprintM link(*port);
    test::connectLink(link, served);
    // A non-zero configuration length marks the configuration as held, so only the journal header
    // and counters are requested, which gives the count of two checked below.
    model->configurationLength = configured->configurationLength;  // held: not read again
    auto events = std::make_unique<EventJournal>();
    // Set to false beforehand, so the check below shows that the read itself marks the journal
    // empty.
    events->empty = false;
    JournalStatistics statistics;
    EXPECT_EQ(ReadEventJournal(link, *model, catalogue, *events, statistics, messages),
              JournalReadOutcome::Empty);
    EXPECT_TRUE(events->empty);
    EXPECT_EQ(statistics.countLabels[0], "Текущих событий: 0000");
    EXPECT_EQ(statistics.dateLabels[0], "Начальная дата архива событий: Нет данных");
    served.stop();
    EXPECT_EQ(served.line.requestCount(), 2u);  // header and counters only
  }
  {
    sim::FaultPlan refuse;
    // With status1Every at 1, every reply carries the refusing status.
    refuse.status1Every = 1;
    ServedDevice served(refuse, withJournals(5, 5));
    const auto port = makeSerialPort();
    TSprintM link(*port);
    test::connectLink(link, served);
    auto faults = std::make_unique<FaultJournal>();
    JournalStatistics statistics;
    // A preset label shows that a failed read leaves the earlier statistics untouched.
    statistics.dateLabels[0] = "прежний текст";
    EXPECT_EQ(ReadFaultJournal(link, *model, catalogue, *faults, statistics, messages),
              JournalReadOutcome::Failed);
    // The fixture's model still holds the configuration length set in the first block, so the
    // failure comes from the journal read and is reported with the journal error text.
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].title, "Ошибка");
    EXPECT_EQ(messages.entries[0].text, kJournalReadErrorText);
    EXPECT_EQ(statistics.dateLabels[0], "прежний текст");
  }
  {
    // No configuration held and a device that refuses everything (a wrong
    // password): the configuration's failure is the one message.
    sim::FaultPlan refuse;
    refuse.status1Every = 1;
    ServedDevice served(refuse, withJournals(5, 5));
    const auto port = makeSerialPort();
    TSprintM link(*port);
    test::connectLink(link, served);
    // A fresh model has no configuration length, so the configuration read comes first; it fails
    // and its message is the only one.
    auto blank = std::make_unique<DeviceModel>();
    auto events = std::make_unique<EventJournal>();
    JournalStatistics statistics;
    // Cleared because the previous block left its own error entry behind.
    messages.entries.clear();
    EXPECT_EQ(ReadEventJournal(link, *blank, catalogue, *events, statistics, messages),
              JournalReadOutcome::Failed);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, kDeviceReadErrorText);
  }
}

}  // namespace
}  // namespace vesk
