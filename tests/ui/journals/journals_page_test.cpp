// The page "Журналы" on real widgets against a real vesk-sim: both journals
// read through connect on demand, the orders and the date range switched on
// the page, journal files saved and reopened, a file that is no journal,
// and the CSV export of the shown rows.
#include "ui/journals/journals_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "cli/cli_process.h"
#include "device/device_model.h"
#include "journals/journal_csv.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "ui/journals/journal_sub_page.h"

namespace vesk::ui {
namespace {

namespace fs = std::filesystem;

// Counts of records passed to the simulator. The event grid may show more rows than this, because
// one record can change several signals.
constexpr unsigned kEvents = 120;
constexpr unsigned kFaults = 30;

// One simulator with a configuration from the example design and both
// journals filled, shared by the tests (they only read it).
class JournalsPageTest : public ::testing::Test {
 protected:
  // Runs once per suite. The example design is imported through the command-line tool, and the
  // simulator loads the result with both journals filled. If the import fails, sim_ stays null and
  // each SetUp stops at its ASSERT_NE.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("vesk-ui-journals-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const auto imported =
        test::runVesk(dir_, {"import", std::string(VESK_TEST_DATA_DIR) + "/examples/small.xml",
                             "-o", (dir_ / "a.kr5").string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // Owned through this raw pointer and deleted in TearDownTestSuite, so the simulator outlives
    // every test of the suite.
    sim_ = new test::SimProcess({"--name", "vesk-ui-journals", "--load", (dir_ / "a.kr5").string(),
                                 "--events", std::to_string(kEvents), "--faults",
                                 std::to_string(kFaults)});
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
    fs::remove_all(dir_);
  }

  // Each test gets a fresh page, model and link, so every test starts disconnected and without a
  // configuration.
  void SetUp() override {
    ASSERT_NE(sim_, nullptr);
    page = makePage(*model);
    // Connect on demand as the main window does it: the dialog's OK sets
    // the link's fields.
    page->setConnectOnDemand([this] {
      ++connectRequests;
      link.PortName = "(" + sim_->port() + ")Симулятор ВЕСК";
      link.LinkMode = kLinkUsb;
      link.Connected = 1;
      return true;
    });
  }

  // The page is 793 px wide, more than the 748 px the event column minimums add up to.
  std::unique_ptr<JournalsPage> makePage(DeviceModel& m) {
    auto p = std::make_unique<JournalsPage>(m, link, catalogue, messages);
    p->setFileChooser([this](const FileRequest& r) -> std::optional<fs::path> {
      requests.push_back(r);
      return answer;
    });
    p->resize(793, 600);
    p->show();
    return p;
  }

  // Reads only the rows the grid currently shows, in shown order.
  static std::vector<std::string> column(JournalSubPage& sub, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < sub.table().rowCount(); ++r)
      out.push_back(sub.table().cellText(r, c).toStdString());
    return out;
  }
  // One time key per shown row, for the sort checks.
  static std::vector<std::uint64_t> keys(JournalSubPage& sub) {
    std::vector<std::uint64_t> out;
    for (const auto& row : sub.table().rows()) out.push_back(row.time.key());
    return out;
  }

  // Shared by all tests of the suite. The tests only read from the simulator, so its journals stay
  // the same between tests.
  static fs::path dir_;
  static test::SimProcess* sim_;
  RecordingMessages messages;
  Catalogue catalogue{std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", messages};
  std::unique_ptr<SerialPort> port = makeSerialPort();
  TSprintM link{*port};
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  std::unique_ptr<JournalsPage> page;
  int connectRequests = 0;
  std::vector<FileRequest> requests;
  std::optional<fs::path> answer;
};

fs::path JournalsPageTest::dir_;
test::SimProcess* JournalsPageTest::sim_ = nullptr;

// Before any read, the page stands as the window is created: events in device order, faults
// ascending, both showing all rows, with today as the range.
TEST_F(JournalsPageTest, StartsAsTheWindowIsCreated) {
  JournalSubPage& events = page->eventPage();
  JournalSubPage& faults = page->faultPage();
  EXPECT_EQ(page->tabs()->tabText(0), "Журнал событий");
  EXPECT_EQ(page->tabs()->tabText(1), "Журнал неисправностей");
  EXPECT_TRUE(events.orderButton(JournalOrder::Device)->isChecked());
  EXPECT_TRUE(faults.orderButton(JournalOrder::Ascending)->isChecked());
  EXPECT_EQ(faults.orderButton(JournalOrder::Descending)->text(), "по убыванию даты");
  for (JournalSubPage* sub : {&events, &faults}) {
    EXPECT_TRUE(sub->showAll()->isChecked());
    EXPECT_EQ(sub->fromDate()->date(), QDate::currentDate());
    EXPECT_EQ(sub->toDate()->date(), QDate::currentDate());
    EXPECT_EQ(sub->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(sub->grid()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  }
  const int eventWidths[] = {64, 85, 95, 437, 67};
  const int faultWidths[] = {64, 64, 111, 203, 283};
  // The form's widths at least; the column of texts takes the room left.
  for (int c = 0; c < 5; ++c) {
    // Subject in events and Description in faults stretch to take the room left, so only the other
    // columns are checked against a minimum.
    if (c != JournalTableModel::Subject) {
      EXPECT_GE(events.grid()->columnWidth(c), eventWidths[c]);
    }
    if (c != JournalTableModel::Description) {
      EXPECT_GE(faults.grid()->columnWidth(c), faultWidths[c]);
    }
  }
  EXPECT_EQ(events.grid()->horizontalHeader()->sectionResizeMode(JournalTableModel::Subject),
            QHeaderView::Stretch);
  EXPECT_EQ(faults.grid()->horizontalHeader()->sectionResizeMode(JournalTableModel::Description),
            QHeaderView::Stretch);
  EXPECT_EQ(events.table().headerData(4, Qt::Horizontal).toString(), "Описание события");
  EXPECT_EQ(faults.table().headerData(3, Qt::Horizontal).toString(), "Блок");
  // The two journals word their count label differently, and the value stays empty until a read.
  EXPECT_EQ(events.statisticsLabel(1)->text(), "Всего событий: ");
  EXPECT_EQ(faults.statisticsLabel(1)->text(), "Событий всего: ");
  EXPECT_EQ(events.statisticsLabel(4)->text(), "Начальная дата архива событий: Нет данных");
}

TEST_F(JournalsPageTest, ReadsBothJournalsAndSwitchesOrdersAndDates) {
  QSignalSpy shown(page.get(), &JournalsPage::showRequested);
  QSignalSpy replaced(page.get(), &JournalsPage::configurationReplaced);
  // The fault tab is made current first, to show that reading events switches back to tab 0.
  page->tabs()->setCurrentIndex(1);
  page->readEventJournal();
  EXPECT_EQ(connectRequests, 1);
  // gtest evaluates the streamed text only when the check fails, that is, only when an entry
  // exists to print.
  EXPECT_TRUE(messages.entries.empty()) << messages.entries[0].text;
  EXPECT_EQ(shown.count(), 1);
  // The model held no configuration, so the read fetched it first and emitted
  // configurationReplaced once.
  EXPECT_EQ(replaced.count(), 1);  // no configuration was held: it was read first
  EXPECT_NE(model->configurationLength, 0);
  EXPECT_EQ(page->tabs()->currentIndex(), 0);

  JournalSubPage& events = page->eventPage();
  // The count is padded to four digits, so 120 reads as 0120.
  EXPECT_EQ(events.statisticsLabel(1)->text(),
            QString("Всего событий: %1").arg(kEvents, 4, 10, QChar('0')));
  EXPECT_TRUE(events.statisticsLabel(2)->text().startsWith("Начальная дата текущих событий: "));
  const int all = events.table().rowCount();
  ASSERT_GE(all, static_cast<int>(kEvents));  // a record may change several signals
  EXPECT_EQ(static_cast<std::size_t>(all), page->eventJournal().items.size());
  // Device order: the numbers run 1, 2, 3 ...; names come from the configuration.
  const auto numbers = column(events, 0);
  for (int r = 0; r < all; ++r) EXPECT_EQ(numbers[r], std::to_string(r + 1));
  for (const auto& d : column(events, 4))
    EXPECT_TRUE(d == "ПУСК" || d == "СТОП" ||
                d == "Блок отсутствует в конфигурации ввиду ее изменения");
  // The date column uses the locale's short date format.
  EXPECT_EQ(events.table().cellText(0, 1),
            QLocale().toString(
                QDate(events.table().rows()[0].time.year, events.table().rows()[0].time.month,
                      events.table().rows()[0].time.day),
                QLocale::ShortFormat));

  QTest::mouseClick(events.orderButton(JournalOrder::Ascending), Qt::LeftButton);
  auto k = keys(events);
  ASSERT_EQ(k.size(), static_cast<std::size_t>(all));
  EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
  // Numbers stay with their records. The newest record, last in device order, is also last when
  // ascending.
  EXPECT_EQ(column(events, 0)[all - 1], std::to_string(all));
  QTest::mouseClick(events.orderButton(JournalOrder::Descending), Qt::LeftButton);
  k = keys(events);
  EXPECT_TRUE(std::is_sorted(k.rbegin(), k.rend()));

  // The date range: one calendar day, whatever the time of day; the numbers
  // keep counting the hidden rows.
  const JournalTime middle = events.table().rows()[all / 2].time;
  const QDate day(middle.year, middle.month, middle.day);
  std::size_t sameDay = 0;
  for (const auto& row : events.table().rows()) sameDay += row.time.dayKey() == middle.dayKey();
  events.fromDate()->setDate(day);
  events.toDate()->setDate(day);
  EXPECT_EQ(events.table().rowCount(), all);  // "Отображать все" still checked
  // A real mouse click on the left edge, at mid height, of the "show all" box.
  QTest::mouseClick(events.showAll(), Qt::LeftButton, {},
                    QPoint(4, events.showAll()->height() / 2));
  ASSERT_FALSE(events.showAll()->isChecked());
  EXPECT_EQ(events.table().rows().size(), sameDay);
  for (const auto& row : events.table().rows()) EXPECT_EQ(row.time.dayKey(), middle.dayKey());
  // Unless the day holds every row, some shown number exceeds sameDay, because filtered rows are
  // not renumbered. For example, with 40 of 120 rows on the day, the shown numbers cannot all fit
  // in 1..40.
  if (sameDay < static_cast<std::size_t>(all)) {
    EXPECT_TRUE(std::any_of(events.table().rows().begin(), events.table().rows().end(),
                            [&](const JournalRow& r) { return r.number > sameDay; }));
  }
  // An end date before the start date shows no rows.
  events.toDate()->setDate(day.addDays(-1));  // an empty range
  EXPECT_EQ(events.table().rowCount(), 0);

  // The link is still connected and the configuration is held, so the fault read asks for no
  // connection and replaces nothing.
  page->readFaultJournal();
  EXPECT_EQ(connectRequests, 1);  // already connected
  EXPECT_EQ(shown.count(), 2);
  EXPECT_EQ(replaced.count(), 1);  // the configuration is held now
  EXPECT_EQ(page->tabs()->currentIndex(), 1);
  JournalSubPage& faults = page->faultPage();
  EXPECT_EQ(faults.statisticsLabel(1)->text(),
            QString("Событий всего: %1").arg(kFaults, 4, 10, QChar('0')));
  ASSERT_EQ(faults.table().rowCount(), static_cast<int>(kFaults));
  k = keys(faults);
  EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
  // Each fault description starts with "[0x".
  for (const auto& d : column(faults, 4)) EXPECT_EQ(d.rfind("[0x", 0), 0u) << d;
  EXPECT_EQ(events.table().rowCount(), 0);  // the event grid kept its range
}

// When the connection is refused, each read asks once and then stops, with no message, no signal
// and no configuration.
TEST_F(JournalsPageTest, CancelledConnectionDoesNothing) {
  page->setConnectOnDemand([this] {
    ++connectRequests;
    return false;
  });
  QSignalSpy shown(page.get(), &JournalsPage::showRequested);
  QSignalSpy replaced(page.get(), &JournalsPage::configurationReplaced);
  page->readEventJournal();
  page->readFaultJournal();
  EXPECT_EQ(connectRequests, 2);
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_EQ(shown.count() + replaced.count(), 0);
  EXPECT_EQ(model->configurationLength, 0);
}

TEST_F(JournalsPageTest, SavedJournalsReopenWithTheSameRows) {
  page->readEventJournal();
  page->readFaultJournal();
  ASSERT_TRUE(messages.entries.empty());
  // Ascending order here and on the reopened page lets the columns be compared row by row.
  QTest::mouseClick(page->eventPage().orderButton(JournalOrder::Ascending), Qt::LeftButton);

  answer = dir_ / "saved.ke5";
  page->saveEventJournal();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].mode, FileRequest::Mode::Save);
  EXPECT_EQ(requests[0].filter, "Файл журнала событий ВЕСК|*.ke5");
  EXPECT_EQ(requests[0].suffix, "ke5");
  answer = dir_ / "saved.kf5";
  page->saveFaultJournal();
  EXPECT_EQ(requests[1].filter, "Файл журнала неисправностей ВЕСК|*.kf5");
  // These sizes hold for the journals that kEvents and kFaults produce. Changing either count
  // changes them.
  EXPECT_EQ(fs::file_size(dir_ / "saved.ke5"), 56818u);
  EXPECT_EQ(fs::file_size(dir_ / "saved.kf5"), 42268u);

  // Another page over an empty model: the file brings the configuration.
  auto other = std::make_unique<DeviceModel>();
  auto reopened = makePage(*other);
  QSignalSpy shown(reopened.get(), &JournalsPage::showRequested);
  QSignalSpy replaced(reopened.get(), &JournalsPage::configurationReplaced);
  QTest::mouseClick(reopened->eventPage().orderButton(JournalOrder::Ascending), Qt::LeftButton);
  answer = dir_ / "saved.ke5";
  reopened->openEventJournal();
  EXPECT_EQ(requests.back().mode, FileRequest::Mode::Open);
  answer = dir_ / "saved.kf5";
  reopened->openFaultJournal();
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_EQ(replaced.count(), 2);
  EXPECT_EQ(shown.count(), 0);  // opening a file does not switch pages
  EXPECT_EQ(reopened->tabs()->currentIndex(), 0);
  EXPECT_EQ(other->configurationImage, model->configurationImage);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(column(reopened->eventPage(), c), column(page->eventPage(), c)) << c;
    EXPECT_EQ(column(reopened->faultPage(), c), column(page->faultPage(), c)) << c;
  }
  // Opening does not touch the statistics: the file has no counters.
  EXPECT_EQ(reopened->eventPage().statisticsLabel(0)->text(), "Текущих событий: ");
}

// A file that does not parse as a journal gives one error message and leaves the configuration and
// the rows as they were.
TEST_F(JournalsPageTest, FileThatIsNoJournalChangesNothing) {
  page->readEventJournal();
  ASSERT_TRUE(messages.entries.empty());
  const ConfigurationImage image = model->configurationImage;
  const auto rows = column(page->eventPage(), 3);
  {
    std::ofstream out(dir_ / "notes.ke5", std::ios::binary);
    out << "Это не журнал\n";
  }
  QSignalSpy replaced(page.get(), &JournalsPage::configurationReplaced);
  answer = dir_ / "notes.ke5";
  page->openEventJournal();
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].title, "Ошибка");
  EXPECT_EQ(messages.entries[0].text, "Ошибка чтения файла");
  EXPECT_EQ(messages.entries[0].icon, MessageIcon::Error);
  EXPECT_EQ(replaced.count(), 0);
  EXPECT_EQ(model->configurationImage, image);
  EXPECT_EQ(column(page->eventPage(), 3), rows);

  // A cancelled dialog: nothing at all.
  answer.reset();
  page->openFaultJournal();
  page->saveFaultJournal();
  page->exportCsv();
  EXPECT_EQ(messages.entries.size(), 1u);
}

TEST_F(JournalsPageTest, CsvExportOfTheShownRows) {
  page->readFaultJournal();
  ASSERT_TRUE(messages.entries.empty());
  QTest::mouseClick(page->faultPage().orderButton(JournalOrder::Descending), Qt::LeftButton);
  answer = dir_ / "faults.csv";
  // The export takes the current sub-page's shown rows, in shown order, so the descending order
  // reaches the file.
  page->exportCsv();  // the fault sub-page is the current one after the read
  EXPECT_EQ(requests.back().filter, "CSV|*.csv");
  EXPECT_EQ(requests.back().suffix, "csv");
  const std::string text = test::readWhole(dir_ / "faults.csv");
  // A byte-order mark first, so that a spreadsheet in a Russian locale takes
  // the file as UTF-8; then the rows as standard output has them.
  EXPECT_EQ(text, journalCsvFile(kFaultJournalTitles, page->faultPage().table().rows()));
  // Fields are separated by semicolons and lines end in CRLF.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBFНомер события;Дата;Время;Блок;Описание ошибки\r\n", 0), 0u);
  // One title line plus one line per fault.
  EXPECT_EQ(test::lines(text).size(), kFaults + 1);

  // Nothing was read into the event grid, so the file holds only the byte-order mark and the title
  // line.
  page->tabs()->setCurrentIndex(0);  // nothing read there: the title line alone
  answer = dir_ / "events.csv";
  page->exportCsv();
  EXPECT_EQ(test::readWhole(dir_ / "events.csv"),
            "\xEF\xBB\xBFНомер события;Дата;Время;События;Описание события\r\n");

  // The folder does not exist, so saving fails with a single error message.
  answer = dir_ / "no" / "such" / "events.csv";
  page->exportCsv();
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Ошибка при сохранении файла");
}

}  // namespace
}  // namespace vesk::ui
