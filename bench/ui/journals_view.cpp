// A full event journal (7,400 rows) shown on the real page offscreen in
// each order: the rows built, the grid's model reset, and the view laid out
// and painted. The decode itself is measured in bench_journals.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>
#include <memory>
#include <random>

#include "catalogue/catalogue.h"
#include "device/device_model.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "ui/journals/journal_sub_page.h"
#include "ui/journals/journals_page.h"

namespace {

using namespace vesk;

// Every fourth address holds a module with eight named inputs and outputs,
// and every slot changes all four of its signals: 7,400 items.
void fillJournal(DeviceModel& model, EventJournal& journal) {
  for (unsigned a = 1; a <= 125; a += 4) {
    BlockRecord& b = model.blocks[a - 1];
    b.address = static_cast<std::uint8_t>(a);
    b.typeCode = 64;
    b.inUse = 1;
    b.inputCount = 8;
    b.outputCount = 8;
    for (auto& in : b.inputs) in.description = "Датчик дуги отсека выключателя";
    for (auto& out : b.outputs) out.description = "Отключение выключателя ввода";
  }
  std::mt19937 random(7);
  for (std::size_t i = 0; i < kEventSlotCount; ++i) {
    std::uint8_t* s = journal.raw.data() + i * kEventSlotSize;
    const unsigned ms = random() % 1000;
    s[0] = 1;
    s[1] = static_cast<std::uint8_t>(ms & 0xFF);
    s[2] = static_cast<std::uint8_t>(ms >> 8);
    s[3] = static_cast<std::uint8_t>(random() % 60);
    s[4] = static_cast<std::uint8_t>(random() % 60);
    s[5] = static_cast<std::uint8_t>(random() % 24);
    s[6] = static_cast<std::uint8_t>(1 + random() % 28);
    s[7] = static_cast<std::uint8_t>(1 + random() % 12);
    s[8] = 24;
    s[9] = static_cast<std::uint8_t>(1 + random() % 125);
    s[10] = 0xF5;
  }
  journal.items = DecodeEventJournal(journal.raw, model.blocks);
  journal.empty = false;
}

void BM_ShowEventJournalInView(benchmark::State& state) {
  SilentMessages messages;
  Catalogue catalogue(std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", messages);
  auto model = std::make_unique<DeviceModel>();
  const auto port = makeSerialPort();
  TSprintM link(*port);
  ui::JournalsPage page(*model, link, catalogue, messages);
  page.resize(793, 600);
  page.show();
  fillJournal(*model, page.eventJournal());
  const auto order = static_cast<JournalOrder>(state.range(0));
  page.eventPage().orderButton(order)->setChecked(true);
  QTableView* grid = page.eventPage().grid();
  QApplication::processEvents();
  for (auto _ : state) {
    page.showJournals();
    grid->doItemsLayout();
    grid->viewport()->repaint();
    grid->verticalHeader()->length();
  }
  if (page.eventPage().table().rowCount() != static_cast<int>(kEventItemCapacity))
    state.SkipWithError("not every row shown");
  state.SetLabel(order == JournalOrder::Ascending    ? "ascending"
                 : order == JournalOrder::Descending ? "descending"
                                                     : "device");
}
BENCHMARK(BM_ShowEventJournalInView)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
