// Every window at its default size, with the data an engineer sees in it,
// walked widget by widget: no caption, column title, button, tab, group
// title or choice is cut. CTest runs the same tests again at the scale
// factors 1.5 and 2. A new window is checked by one more EXPECT_TRUE line.
#include "ui/layout/text_fit.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTableView>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "cli/cli_process.h"
#include "common/messages.h"
#include "config/configuration_editor.h"
#include "device/clock_record.h"
#include "modules/ini_file.h"
#include "platform/serial_port_factory.h"
#include "project/import_flow.h"
#include "ui/app/about_box.h"
#include "ui/app/main_window.h"
#include "ui/app/window_test_support.h"
#include "ui/config/configuration_editor_window.h"
#include "ui/config/node_id_dialog.h"
#include "ui/device/date_time_editor.h"
#include "ui/device/device_view.h"
#include "ui/device/string_editor.h"
#include "ui/help/help_window.h"
#include "ui/journals/event_diagram_window.h"
#include "ui/journals/journal_sub_page.h"
#include "ui/journals/journals_page.h"
#include "ui/link/connection_dialog.h"
#include "ui/link/exchange_monitor.h"
#include "ui/link/line_scan_dialog.h"
#include "ui/link/password_dialog.h"
#include "ui/logic/logic_writer_dialog.h"
#include "ui/modules/module_setup_dialog.h"
#include "ui/reports/report_window.h"

namespace vesk::ui {
namespace {

namespace fs = std::filesystem;
using testing::ModalWatcher;
using testing::textsFit;
using testing::waitFor;

// Build-time test data folder; the substation example and the catalogue are read from it.
const fs::path kData = VESK_TEST_DATA_DIR;
// Simulator name that SetUp also puts into kPreselectPortVariable, so every connection dialog of
// these tests picks this one simulator's port.
constexpr const char* kSimName = "ui-texts";

// One simulator holding the substation example with both journals filled,
// shared by the tests of the main window and of the dialogs that talk to it.
class TextsFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder carries the process id, so the runs CTest makes at other scale factors each work
    // in their own folder.
    dir_ = fs::temp_directory_path() / ("vesk-ui-texts-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const auto imported =
        test::runVesk(dir_, {"import", (kData / "examples" / "substation.xml").string(), "-o",
                             (dir_ / "substation.kr5").string()});
    // A failed ASSERT here returns from SetUpTestSuite before sim_ is set; each test's SetUp then
    // fails on the null sim_ rather than running without a simulator.
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    // Heap-held so it outlives every test of the suite; the simulator loads the .kr5 file just
    // imported into dir_, so it can only start after the import succeeded.
    sim_ = new test::SimProcess({"--name", kSimName, "--load", (dir_ / "substation.kr5").string(),
                                 "--events", "300", "--faults", "60", "--trip", "--current"});
  }
  static void TearDownTestSuite() {
    // The simulator is deleted before its folder is removed, and the pointer is reset so the suite
    // could be set up again.
    delete sim_;
    sim_ = nullptr;
    // The error_code overload of remove_all reports a failed removal through ec instead of
    // throwing, so a leftover folder does not fail the suite.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void SetUp() override {
    // setenv runs only when the suite's simulator started; overwrite is 1, and TearDown unsets the
    // variable again after each test.
    ASSERT_NE(sim_, nullptr);
    ::setenv(kPreselectPortVariable, kSimName, 1);
  }
  void TearDown() override { ::unsetenv(kPreselectPortVariable); }

  static MainWindowOptions options() {
    MainWindowOptions o;
    o.programDir = VESK_BUILD_DIR;
    // Backups go under dir_, so TearDownTestSuite removes them along with everything else.
    o.backupFolder = dir_ / "backups";
    return o;
  }

  // The node of `kind` with the longest text: its rows are the widest.
  static int longestNode(const DeviceModel& model, NodeKind kind) {
    // found stays -1 when the tree holds no node of kind. The >= test lets a later node win a tie:
    // texts of 5, 9 and 9 characters give the index of the second 9.
    int found = -1;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < model.tree.size(); ++i)
      if (model.tree[i].data.kind == kind && model.tree[i].text.size() >= longest) {
        longest = model.tree[i].text.size();
        found = static_cast<int>(i);
      }
    return found;
  }

  static fs::path dir_;
  static test::SimProcess* sim_;
  // Collects every message the windows of one test raise; a fresh fixture per test means each test
  // starts with it empty.
  RecordingMessages messages;
};

fs::path TextsFit::dir_;
test::SimProcess* TextsFit::sim_ = nullptr;

std::string texts(const RecordingMessages& messages) {
  // Joins the recorded texts one per line for failure output; with no messages it is empty.
  std::string all;
  for (const auto& e : messages.entries) all += e.text + "\n";
  return all;
}

void pressOk(QDialog& d) {
  // Handler for modal dialogs: a connection dialog runs its OK step and connects, any other modal
  // dialog is rejected so the flow does not wait on it.
  if (auto* dialog = qobject_cast<TForm2*>(&d))
    dialog->okStep();
  else
    d.reject();
}

TEST_F(TextsFit, MainWindowWithTheDeviceAndBothJournalsLoaded) {
  TForm1 window(messages, options());
  window.show();
  {
    // The watcher lives only for this block, so only dialogs opened by loadConfiguration are
    // answered.
    ModalWatcher ok(pressOk);
    window.loadConfiguration();
  }
  // Without a connection nothing below is filled; the recorded messages explain why on failure.
  ASSERT_EQ(window.link().Connected, 1) << texts(messages);
  window.toolAction(7)->trigger();
  window.toolAction(10)->trigger();
  // The check needs rows in the event journal table, so its columns are measured against real data
  // rather than an empty table.
  ASSERT_GT(window.journalsPage()->eventPage().table().rowCount(), 0);

  // Each selection changes what the parameter grid shows, so the window is checked again after
  // each; the node with the longest text gives the widest rows.
  window.deviceView()->selectNode(longestNode(window.model(), NodeKind::ConfiguredBlock));
  EXPECT_TRUE(textsFit(window));
  window.deviceView()->selectNode(longestNode(window.model(), NodeKind::InputSignal));
  EXPECT_TRUE(textsFit(window));
  window.deviceView()->selectNode(longestNode(window.model(), NodeKind::ControlUnit));
  EXPECT_TRUE(textsFit(window));

  // "Диаграмма событий" over the journal just read, with an operation shown.
  window.journalsPage()->showEventDiagram();
  // The diagram may not exist, and it is measured only once its window is exposed and laid out.
  EventDiagramWindow* diagram = window.journalsPage()->eventDiagram();
  ASSERT_NE(diagram, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(diagram));
  diagram->firstOperation();
  EXPECT_TRUE(textsFit(*diagram));
  // The whole flow, load through diagram, must raise no message.
  EXPECT_TRUE(messages.entries.empty()) << texts(messages);
}

TEST_F(TextsFit, DialogsOfTheLinkAndTheDevice) {
  // The window stays hidden; it only parents the dialogs and holds the link and the model.
  TForm1 window(messages, options());
  {
    // Before connecting, the dialog shows its full list of ports.
    TForm2 connection(window.link(), messages, /*automaticPortChoice=*/false, &window);
    EXPECT_TRUE(textsFit(connection));
  }
  {
    TPasswordDlg password(&window);
    EXPECT_TRUE(textsFit(password));
  }
  {
    ModalWatcher ok(pressOk);
    // The watcher's pressOk confirms the connection dialog this button opens.
    window.connectionButton();
  }
  ASSERT_EQ(window.link().Connected, 1) << texts(messages);
  {
    // While connected the dialog offers only the link's port, a different layout worth checking.
    TForm2 connected(window.link(), messages, /*automaticPortChoice=*/false, &window);
    EXPECT_TRUE(textsFit(connected));
  }
  {
    TDateTimeEditor clock(window.link(), messages, &window);
    EXPECT_TRUE(textsFit(clock));
    auto* line = clock.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(line, nullptr);
    // The device's own clock line, and the widest one a year can show.
    ASSERT_TRUE(waitFor([&] { return line->text().startsWith(QStringLiteral("Время:")); }, 5000));
    EXPECT_TRUE(textsFit(clock));
    ClockRecord widest{9999, 59, 59, 23, 30, 9, 99};
    // Replacing the label with the text of a fixed record makes the last check independent of the
    // device's current time.
    line->setText(QString::fromStdString(clockText(widest)));
    EXPECT_TRUE(textsFit(clock));
  }
  {
    TStringEditor text(&window);
    // A typical block name, so the editor is measured with its field filled.
    text.setText(QStringLiteral("Блок управления ЦМК"));
    EXPECT_TRUE(textsFit(text));
  }
  {
    TForm5 logic(window.link(), messages, &window);
    EXPECT_TRUE(textsFit(logic));
  }
  {
    TForm3 report(window.model(), window.projectInfo(), messages, &window);
    EXPECT_TRUE(textsFit(report));
  }
  {
    TAboutBox about(&window);
    EXPECT_TRUE(textsFit(about));
  }
  {
    // A module folder deep down: its path is shortened, not cut.
    const fs::path programDir = dir_ / "module-setup";
    // Only the setting is written: the twelve nested folders of the path are never created.
    fs::create_directories(programDir);
    fs::path deep = dir_;
    // Twelve levels of a long Cyrillic folder name make the path far wider than the dialog.
    for (int i = 0; i < 12; ++i) deep /= "папка_с_файлами_модуля_" + std::to_string(i);
    writeIniValue(programDir / "config.dat", "MainParams", "DevFilesPath", deep.string());
    TAddUnitConf modules(messages, programDir, &window);
    EXPECT_TRUE(textsFit(modules));
  }
  {
    LineScanDialog scan(window.link(), &window);
    EXPECT_TRUE(textsFit(scan));
  }
  {
    // With the exchanges of a clock read listed.
    ExchangeMonitor monitor(window.link(), messages, &window);
    // Shown first, since the monitor only records exchanges while it is shown.
    monitor.show();
    FrameData clock{};
    ASSERT_EQ(window.link().ReadClock(clock), kSuccess);
    // Lets the monitor put the clock read's frames into its table before it is measured.
    QApplication::processEvents();
    EXPECT_TRUE(textsFit(monitor));
  }
  // Pressed while connected, the button disconnects, so the link is closed before the window is
  // destroyed.
  window.connectionButton();  // disconnect before the window goes
}

TEST_F(TextsFit, HelpWindowOnAPageAndAfterASearch) {
  // The help window is one shared instance that outlives the test, hence hide() at the end.
  HelpWindow* help = HelpWindow::instance();
  help->useGuideFolder(QString::fromStdString((fs::path(VESK_BUILD_DIR) / "guide").string()));
  ASSERT_TRUE(help->showPage(QStringLiteral("index.html")));
  EXPECT_TRUE(textsFit(*help));
  // A search that finds nothing leaves only the list's own line in it.
  help->search(QStringLiteral("ничегонеищется"));  // the list's own line
  EXPECT_TRUE(textsFit(*help));
  help->hide();
}

TEST_F(TextsFit, ExchangeMonitorShowsTheResultOnALaptopScreen) {
  const auto port = makeSerialPort();
  TSprintM link(*port);
  ExchangeMonitor monitor(link, messages);
  // The screen size is divided by this ratio to get logical pixels: at 1.5, 1366 x 728 gives 911 x
  // 485 after rounding; at 2 it would give 683 x 364, hence the skip.
  const qreal scale = monitor.devicePixelRatioF();
  if (scale > 1.5) GTEST_SKIP() << "1366 x 768 at scale 2 leaves 683 pixels: the grid scrolls";
  // The first size the monitor takes on a 1366 x 768 screen with a task bar.
  monitor.resize(
      exchangeMonitorSize(monitor.table()->fontMetrics(), (QSizeF(1366, 728) / scale).toSize()));
  monitor.show();
  QApplication::processEvents();
  const QHeaderView* header = monitor.table()->horizontalHeader();
  // Right edge of the Result column in viewport coordinates, its start plus its width, which must
  // not pass the visible width.
  const int resultEnd = header->sectionViewportPosition(TraceTableModel::Result) +
                        header->sectionSize(TraceTableModel::Result);
  EXPECT_LE(resultEnd, monitor.table()->viewport()->width());
  // What is left goes to the bytes, which are cut rather than pushed out.
  EXPECT_LE(header->length(), monitor.table()->viewport()->width());
}

TEST_F(TextsFit, ConfigurationEditorWithEveryTabAndTheAddressDialog) {
  auto model = std::make_unique<DeviceModel>();
  ProjectInfo info;
  auto logic = std::make_unique<LogicTable>();
  std::vector<std::string> listing;
  Catalogue catalogue(kData / "zelvo_devs.xml", messages);
  bool shown = false;
  // Runs the import and hands the resulting editor to the lambda, which checks both windows while
  // the editor exists; shown proves the lambda ran.
  importConfigurationOutcome({model.get(), &info, logic.get(), &listing}, catalogue,
                             kData / "examples" / "substation.xml", messages,
                             [&](ConfigurationEditor& editor) {
                               // Both windows are stack objects inside the lambda and are gone
                               // when it returns.
                               TZUNDAImt window(editor, messages);
                               EXPECT_TRUE(textsFit(window));
                               TNodeID address(editor, 1, messages, &window);
                               EXPECT_TRUE(textsFit(address));
                               shown = true;
                               return false;
                             });
  EXPECT_TRUE(shown) << texts(messages);
}

}  // namespace
}  // namespace vesk::ui
