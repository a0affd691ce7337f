// "Диаграмма событий" on real widgets: opened from the event journal page,
// the lanes of the grid's range, the grid and the diagram following each
// other, the operation buttons, hidden lanes, and both exports.
#include "ui/journals/event_diagram_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "catalogue/catalogue.h"
#include "device/device_model.h"
#include "journals/journal_time.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "ui/journals/diagram_area.h"
#include "ui/journals/journal_sub_page.h"
#include "ui/journals/journals_page.h"

namespace vesk::ui {
namespace {

namespace fs = std::filesystem;

// Two four-input, four-output blocks and a journal of five records drive the diagram through the
// real journals page.
class EventDiagramWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random suffix keeps runs that share the temporary folder apart.
    dir = fs::temp_directory_path() / ("vesk-diagram-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    for (const std::uint8_t address : {3, 10}) {
      // Blocks are stored zero-based, so addresses 3 and 10 land in blocks[2] and blocks[9]. The
      // descriptions give the lane names, such as "[ВХОД01] Датчик 1".
      BlockRecord& b = model->blocks[address - 1];
      b.address = address;
      b.typeCode = 64;
      b.inUse = 1;
      b.name = address == 3 ? "Датчики" : "Реле";
      b.inputCount = 4;
      b.outputCount = 4;
      for (std::size_t i = 0; i < 4; ++i) {
        b.inputs[i].description = "Датчик " + std::to_string(i + 1);
        b.outputs[i].description = "Отключение " + std::to_string(i + 1);
      }
    }
    page = std::make_unique<JournalsPage>(*model, link, catalogue, messages);
    // Each file dialog is recorded, and the answer set by the test is returned. An empty optional
    // acts as a cancelled dialog.
    page->setFileChooser([this](const FileRequest& r) -> std::optional<fs::path> {
      requests.push_back(r);
      return answer;
    });
    page->resize(900, 600);
    page->show();
    // Device order: a burst at 10:00:00.000 (sensor, trip 12 ms later), a
    // release, and a day later a sensor alone; an unknown block's row.
    EventJournal& events = page->eventJournal();
    // As item() maps them, the records are: block 3 input 1 on at 0 ms, block 10 output 2 on at 12
    // ms, block 3 input 1 off at 500 ms, block 3 input 3 on a day later, and a record of block
    // 255.
    events.items = {item(0, 3, true, 0, 1), item(12, 10, false, 1, 1), item(500, 3, true, 0, 0),
                    item(86400000, 3, true, 2, 1), item(86400000 + 5, 255, false, 0, 1)};
    events.empty = false;
    page->showJournals();
  }
  void TearDown() override {
    page.reset();
    fs::remove_all(dir);
  }

  // Builds a record at 06.05.2024 10:00:00.000 plus ms. Address 255 marks an unknown block: block
  // and signal are stored as 255 and it is never an input. Example: item(12, 10, false, 1, 1)
  // gives block 9, signal 1, an output, state 1, at 10:00:00.012.
  static EventItem item(std::int64_t ms, std::uint8_t address, bool input, std::uint8_t n,
                        std::uint8_t state) {
    JournalTime base;
    base.year = 2024;
    base.month = 5;
    base.day = 6;
    base.hour = 10;
    EventItem i;
    i.time = journalTimeAt(journalMilliseconds(base) + ms);
    i.block = address == 255 ? 255 : static_cast<std::uint8_t>(address - 1);
    i.signal = address == 255 ? 255 : n;
    i.isInput = address != 255 && input ? 1 : 0;
    i.state = state;
    return i;
  }

  // Uses EXPECT rather than ASSERT because ASSERT cannot return a pointer. On failure it returns
  // null for the caller's ASSERT_NE. Waiting for exposure gives the area real geometry before lane
  // positions are used.
  EventDiagramWindow* open() {
    auto* button = page->eventPage().findChild<QPushButton*>(QStringLiteral("EventDiagramButton"));
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    EXPECT_EQ(button->text(), "Диаграмма событий");
    QTest::mouseClick(button, Qt::LeftButton);
    EventDiagramWindow* w = page->eventDiagram();
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    return w;
  }

  fs::path dir;
  RecordingMessages messages;
  Catalogue catalogue{std::string(VESK_TEST_DATA_DIR) + "/zelvo_devs.xml", messages};
  std::unique_ptr<SerialPort> port = makeSerialPort();
  // The link keeps a reference to *port. That is valid only because port is declared, and so
  // constructed, before link.
  TSprintM link{*port};
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  std::unique_ptr<JournalsPage> page;
  std::vector<FileRequest> requests;
  std::optional<fs::path> answer;
};

TEST_F(EventDiagramWindowTest, OpensFromThePageWithTheGridsLanesAndFollowsTheRange) {
  EventDiagramWindow* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isWindow());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "Диаграмма событий");
  QTreeWidget* lanes = w->laneList();
  // Only blocks 3 and 10 get lanes. The record of block 255 is counted in the leftOut label
  // instead.
  ASSERT_EQ(lanes->topLevelItemCount(), 2);  // the blocks
  EXPECT_EQ(lanes->topLevelItem(0)->text(0), "[003] Датчики");
  // Block 3 has lanes only for the two inputs that change: 1 and 3. laneItem numbers lanes across
  // blocks, so 0 is input 1, 1 is input 3, and 2 is block 10 output 2.
  ASSERT_EQ(lanes->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(w->laneItem(0)->text(0), "[ВХОД01] Датчик 1");
  EXPECT_EQ(w->laneItem(0)->data(0, Qt::AccessibleTextRole).toString(),
            "[003] Датчики [ВХОД01] Датчик 1");
  // Input 1 changes twice: on at 0 ms and off at 500 ms.
  EXPECT_EQ(w->laneItem(0)->data(0, Qt::AccessibleDescriptionRole).toString(), "Изменений: 2");
  EXPECT_EQ(w->laneItem(2)->data(0, Qt::AccessibleTextRole).toString(),
            "[010] Реле [ВЫХОД02] Отключение 2");
  EXPECT_EQ(w->leftOut()->text(), "Не показаны события неизвестных блоков: 1");
  EXPECT_FALSE(w->readout()->accessibleName().isEmpty());

  // The grid's date range is the diagram's: the second day alone.
  JournalSubPage& sub = page->eventPage();
  // The dates alone change nothing while "show all" is checked. Unchecking it applies the range,
  // which keeps only the next day's input 3.
  sub.fromDate()->setDate(QDate(2024, 5, 7));
  sub.toDate()->setDate(QDate(2024, 5, 7));
  sub.showAll()->setChecked(false);
  ASSERT_EQ(w->diagram().lanes.size(), 1u);
  EXPECT_EQ(w->laneItem(0)->text(0), "[ВХОД03] Датчик 3");
  EXPECT_FALSE(w->laneItem(1));

  // Opening again brings the same window back.
  w->close();
  // The page keeps one diagram window, so a closed window is shown again rather than rebuilt.
  EXPECT_EQ(open(), w);
}

TEST_F(EventDiagramWindowTest, GridAndDiagramFollowEachOther) {
  EventDiagramWindow* w = open();
  ASSERT_NE(w, nullptr);
  QTableView* grid = page->eventPage().grid();
  // Row 2 of the grid (device order) is the release at 10:00:00.500.
  grid->selectRow(2);
  DiagramArea* area = w->area();
  ASSERT_TRUE(area->view().cursorA);
  EXPECT_EQ(diagramTimeText(*area->view().cursorA), "06.05.2024 10:00:00.500");
  EXPECT_NE(w->readout()->text().indexOf("A: 06.05.2024 10:00:00.500"), -1);

  // A click near the trip on its lane puts A there and chooses its row.
  area->view().msPerPixel = 1;
  area->view().leftMs = static_cast<double>(*area->view().cursorA) - 600;
  area->viewChanged();
  const auto y = area->laneCentre(2);
  ASSERT_TRUE(y);
  const std::int64_t trip = w->diagram().lanes[2].changes[0].ms;
  // The click lands 3 px right of the trip on lane 2 and snaps to that change. The grid then
  // selects row 1, the trip's record.
  QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(area->xOfTime(trip) + 3, *y));
  EXPECT_EQ(area->view().cursorA, trip);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  // Ctrl + click on no lane puts B on the nearest change of any lane.
  QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(area->xOfTime(trip + 480), 2));
  EXPECT_EQ(area->view().cursorB, trip + 488);
  EXPECT_NE(w->readout()->text().indexOf("Δ = 488 мс"), -1);
}

TEST_F(EventDiagramWindowTest, OperationsHiddenLanesAndExports) {
  EventDiagramWindow* w = open();
  ASSERT_NE(w, nullptr);
  // The first operation pairs input 1 at 0 ms with output 2 at 12 ms and puts the cursors 12 ms
  // apart.
  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("FirstOperationButton")),
                    Qt::LeftButton);
  EXPECT_EQ(w->operation()->text(),
            "Время срабатывания: 12 мс ([003] Датчики "
            "[ВХОД01] Датчик 1 → [010] Реле [ВЫХОД02] "
            "Отключение 2)");
  EXPECT_NE(w->operation()->toolTip().indexOf("1 мс"), -1);
  EXPECT_EQ(w->area()->view().delta(), 12);
  auto* next = w->findChild<QPushButton*>(QStringLiteral("NextOperationButton"));
  QTest::mouseClick(next, Qt::LeftButton);
  // The next day's input 3 has no output after it. One more step finds no further operation.
  EXPECT_EQ(w->operation()->text(),
            "Срабатывание без активации выхода: [003] Датчики [ВХОД03] Датчик 3");
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(w->operation()->text(), "Следующих срабатываний нет");

  // A hidden lane leaves the picture and stays hidden over a rebuild.
  w->laneItem(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(w->area()->laneCentre(1));
  EXPECT_TRUE(w->area()->laneCentre(0));
  // showJournals rebuilds the diagram, and the unchecked state must survive the rebuild.
  page->showJournals();
  EXPECT_EQ(w->laneItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_FALSE(w->area()->laneCentre(1));
  // A block's box hides all its lanes.
  w->laneList()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(w->area()->laneCentre(2));
  w->laneList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(w->area()->laneCentre(2));

  // COMTRADE between the cursors (the first operation): two channels' rows.
  QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("FirstOperationButton")),
                    Qt::LeftButton);
  // The export asks for a .cfg file and writes trip.cfg and trip.dat, whatever extension the
  // answer has.
  answer = dir / "trip.txt";
  w->exportComtrade();
  EXPECT_EQ(requests.back().suffix, "cfg");
  std::ifstream cfg(dir / "trip.cfg", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(cfg)), {});
  // As COMTRADE lays it out, line one names the station, the device and the revision year, and
  // line two says 2 channels: 0 analog and 2 digital.
  EXPECT_EQ(text.rfind("ВЕСК,ВЕСК,2013\r\n2,0A,2D\r\n", 0), 0u) << text;
  EXPECT_TRUE(fs::exists(dir / "trip.dat"));

  // The format follows the extension of the chosen name. The file starts with the standard PNG
  // signature here and with %PDF- below.
  answer = dir / "diagram.png";
  w->saveImage();
  std::ifstream png(dir / "diagram.png", std::ios::binary);
  std::string head(8, '\0');
  png.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1A\n");
  answer = dir / "diagram.pdf";
  w->saveImage();
  std::ifstream pdf(dir / "diagram.pdf", std::ios::binary);
  std::string pdfHead(5, '\0');
  pdf.read(pdfHead.data(), 5);
  EXPECT_EQ(pdfHead, "%PDF-");
  EXPECT_TRUE(messages.entries.empty());

  // The folder does not exist, so saving fails. That gives exactly one error message, and nothing
  // is written.
  answer = dir / "no" / "such" / "x.png";
  w->saveImage();
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Ошибка при сохранении файла");
}

}  // namespace
}  // namespace vesk::ui
