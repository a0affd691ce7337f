// "Поиск устройств на линии RS-485" and "Монитор обмена" against a real
// simulator with units sharing its line.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/messages.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "sim/sim_process.h"
#include "ui/link/connection_dialog.h"
#include "ui/link/exchange_monitor.h"
#include "ui/link/line_scan_dialog.h"

namespace vesk::ui {
namespace {

using sim::testing::SimProcess;

struct LineWindows : ::testing::Test {
  // Declared before link, which holds the port by reference.
  std::unique_ptr<SerialPort> port = makeSerialPort();
  TSprintM link{*port};
  RecordingMessages messages;
  void SetUp() override { link.Notices = &messages; }
};

TEST_F(LineWindows, ScanShowsTheUnitsAsTheyAnswerAndAChosenOneFillsTheConnection) {
  // Two units share the simulator's line, with different addresses and line settings.
  SimProcess sim({"--name", "ui-scan", "--unit", "3:38400:none:1", "--unit", "5:19200:odd"});
  ASSERT_FALSE(sim.port().empty());
  LineScanDialog dialog(link);
  const int item = dialog.portBox()->findText(QStringLiteral("(ui-scan)Симулятор ВЕСК"));
  ASSERT_GE(item, 0);
  dialog.portBox()->setCurrentIndex(item);
  // Only the speed boxes at indices 2 and 3 stay checked.
  for (int i = 0; i < 4; ++i) dialog.speedBox(i)->setChecked(i >= 2);  // 19200, 38400
  dialog.parityBox(2)->setChecked(true);
  dialog.firstAddressBox()->setValue(2);
  dialog.lastAddressBox()->setValue(6);
  dialog.show();
  // Twenty steps: each of the five addresses 2 to 6 is tried with four settings.
  ASSERT_EQ(dialog.plan().steps(), 4u * 5u);

  EXPECT_EQ(dialog.startScan(), ScanEnd::Finished);
  ASSERT_EQ(dialog.found().size(), 2u);
  // Listed in the order they answered: unit 5 at speed index 2 with parity index 2, then unit 3 at
  // speed index 3.
  EXPECT_EQ(dialog.found()[0], (FoundUnit{5, {2, 2, 0}, false}));
  EXPECT_EQ(dialog.found()[1], (FoundUnit{3, {3, 0, 0}, false}));
  EXPECT_EQ(dialog.unitTable()->rowCount(), 2);
  // Parity index 2 is shown in the table as "Нечет".
  EXPECT_EQ(dialog.unitTable()->item(0, 2)->text(), QStringLiteral("Нечет"));
  EXPECT_EQ(dialog.progressBar()->value(), dialog.progressBar()->maximum());
  // After the scan the link is no longer busy and is back in USB mode.
  EXPECT_EQ(link.Busy, 0);
  EXPECT_EQ(link.LinkMode, kLinkUsb);  // the link is as the scan found it

  dialog.unitTable()->selectRow(0);
  // Choosing a row enables the connect button, which accepts the dialog and keeps the chosen unit.
  ASSERT_TRUE(dialog.connectButton()->isEnabled());
  dialog.connectButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_TRUE(dialog.chosen());

  TForm2 connection(link, messages, false);
  // The connection dialog takes the scan's port and unit, so its choice repeats the unit's address
  // and settings and it connects without further input.
  connection.preset(dialog.portText(), *dialog.chosen());
  const ConnectionChoice choice = connection.choice();
  EXPECT_TRUE(choice.rs485);
  EXPECT_EQ(choice.modbusAddress, 5);
  EXPECT_EQ(choice.baudIndex, 2);
  EXPECT_EQ(choice.parityIndex, 2);
  EXPECT_EQ(choice.stopBitsIndex, 0);
  EXPECT_EQ(connection.okStep(), ConnectionOutcome::Connected);
}

TEST_F(LineWindows, MonitorShowsEveryFrameWhileOpenAndSavesTheTrace) {
  SimProcess sim({"--name", "ui-monitor"});
  ASSERT_FALSE(sim.port().empty());
  // The link is marked connected by hand, its port name in the listed form, so no connection
  // dialog is needed.
  link.PortName = "(" + sim.port() + ")sim";
  link.Connected = 1;
  ExchangeMonitor monitor(link, messages);
  FrameData out{};
  // While the monitor is closed the link has no trace, so this read is not recorded.
  ASSERT_EQ(link.ReadClock(out), kSuccess);  // closed: not traced
  EXPECT_EQ(link.Trace, nullptr);
  monitor.show();
  ASSERT_EQ(link.ReadClock(out), kSuccess);
  // Brings the table up to the log before it is read; one clock read gives two rows, sent and
  // answer.
  monitor.refreshNow();
  ASSERT_EQ(monitor.log().size(), 2u);
  const QAbstractItemModel* model = monitor.table()->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, TraceTableModel::Direction).data().toString(), QStringLiteral(">"));
  EXPECT_EQ(model->index(1, TraceTableModel::Direction).data().toString(), QStringLiteral("<"));
  EXPECT_EQ(model->index(0, TraceTableModel::Command).data().toString(),
            QStringLiteral("ReadClock: блок управления"));
  EXPECT_EQ(model->index(1, TraceTableModel::Result).data().toString(), QStringLiteral("ответ"));
  // The bytes come last, whole in the hint and under the table for the
  // chosen row.
  EXPECT_EQ(TraceTableModel::Bytes, model->columnCount() - 1);
  // The bytes column is last, and its hint holds the whole byte text.
  const QString sent = model->index(0, TraceTableModel::Bytes).data().toString();
  EXPECT_TRUE(sent.startsWith(QStringLiteral("FF 00 00 05 E0"))) << sent.toStdString();
  EXPECT_EQ(model->index(0, TraceTableModel::Bytes).data(Qt::ToolTipRole).toString(), sent);
  // The line under the table stays empty until a row is chosen, then shows that row's bytes.
  EXPECT_TRUE(monitor.bytesLine()->text().isEmpty());
  monitor.table()->selectRow(0);
  EXPECT_EQ(monitor.bytesLine()->text(), sent);

  // While paused a read adds nothing to the log; the second click resumes.
  monitor.pauseButton()->click();
  ASSERT_EQ(link.ReadClock(out), kSuccess);
  EXPECT_EQ(monitor.log().size(), 2u);
  monitor.pauseButton()->click();

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("trace.txt"));
  ASSERT_TRUE(monitor.saveTo(file));
  std::ifstream in(file.toStdString());
  std::stringstream text;
  text << in.rdbuf();
  // The saved file holds exactly the log's trace text, fields separated by tabs.
  EXPECT_EQ(text.str(), monitor.log().traceText());
  EXPECT_NE(text.str().find("\t>\tFF 00 00 05 E0"), std::string::npos) << text.str();
  // Saving into a folder that does not exist fails and reports exactly one message.
  EXPECT_FALSE(monitor.saveTo(dir.filePath(QStringLiteral("missing/trace.txt"))));
  EXPECT_EQ(messages.entries.size(), 1u);

  monitor.clearButton()->click();
  // Clearing empties both the table and the bytes line.
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_TRUE(monitor.bytesLine()->text().isEmpty());
  monitor.hide();
  // Hiding the monitor takes its trace off the link again.
  EXPECT_EQ(link.Trace, nullptr);
}

}  // namespace
}  // namespace vesk::ui
