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

#include "../full_journal.h"
#include "catalogue/catalogue.h"
#include "device/device_model.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "ui/journals/journal_sub_page.h"
#include "ui/journals/journals_page.h"

namespace {

using namespace vesk;

// Fills the raw journal and decodes it against the model's blocks before timing starts, so the
// loop measures only rows, model reset, layout and paint.
void fillJournal(DeviceModel& model, EventJournal& journal) {
  bench::fillFullEventJournal(model.blocks, journal);
  journal.items = DecodeEventJournal(journal.raw, model.blocks);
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
  // Args 0, 1 and 2 are cast straight to JournalOrder; the order is picked by checking its radio
  // button, as a user would.
  const auto order = static_cast<JournalOrder>(state.range(0));
  page.eventPage().orderButton(order)->setChecked(true);
  QTableView* grid = page.eventPage().grid();
  QApplication::processEvents();
  // showJournals rebuilds the rows and resets the grid's model; doItemsLayout and the synchronous
  // repaint force the layout and painting a shown view would do, and header length makes the row
  // sizes be computed.
  for (auto _ : state) {
    page.showJournals();
    grid->doItemsLayout();
    grid->viewport()->repaint();
    grid->verticalHeader()->length();
  }
  // A table missing rows would time a smaller job, so the result is dropped unless every one of
  // the kEventItemCapacity rows is there.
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
