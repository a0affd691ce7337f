// The logic writer dialog: transfer files from disk, and writes through a
// real link to `vesk-sim` on a pseudo-terminal, with the control unit's
// bit-rate setting 29 back at its old value after every outcome.
#include "ui/logic/logic_writer_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QButtonGroup>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>

#include "link/connection_step.h"
#include "platform/qt_event_pump.h"
#include "platform/serial_port_factory.h"
#include "sim/sim_process.h"
#include "ui/app/progress_bar_indicator.h"
#include "ui/logic/logic_progress_bar.h"

namespace vesk::ui {
namespace {
namespace fs = std::filesystem;
using sim::testing::SimProcess;

const fs::path kTransferFile = fs::path(VESK_TEST_DATA_DIR) / "examples" / "relay_logic.tmd";

// A link of its own on a port of its own.
struct Link {
  std::unique_ptr<SerialPort> port = makeSerialPort();
  QtEventPump pump;
  TSprintM link{*port, steadyMillisecondClock(), pump};
};

struct Writer {
  RecordingMessages messages;
  Link device;
  TForm5 dialog{device.link, messages};
  std::optional<fs::path> picked;
  int connects = 0;

  Writer() {
    dialog.setFilePicker([this] { return picked; });
  }
  QListWidget* list() { return dialog.findChild<QListWidget*>("ListBox1"); }
  QProgressBar* bar(const char* name) { return dialog.findChild<QProgressBar*>(name); }
  QPushButton* button(const QString& caption) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == caption) return b;
    return nullptr;
  }
  void load(const fs::path& file) {
    picked = file;
    QTest::mouseClick(button("Загрузить из файла"), Qt::LeftButton);
  }
  QStringList lines() {
    QStringList out;
    for (int i = 0; i < list()->count(); ++i) out << list()->item(i)->text();
    return out;
  }
  // The connection settings dialog's OK step on the simulator's port.
  void connectTo(const std::string& port, bool accept = true) {
    dialog.setConnector([this, port, accept](TSprintM& link) {
      ++connects;
      if (!accept) return false;
      ConnectionChoice choice;
      choice.selectedText = "(" + port + ")Симулятор ВЕСК";
      SilentMessages quiet;
      return RunConnectionStep(link, choice, {}, quiet) == ConnectionOutcome::Connected;
    });
  }
};

TEST(LogicWriterDialog, LoadsTransferFiles) {
  Writer w;
  EXPECT_EQ(w.dialog.windowTitle(), "Запись логики");
  EXPECT_EQ(w.dialog.size(), w.dialog.size().expandedTo(QSize(449, 471)));  // at least the form's
  EXPECT_TRUE(w.dialog.findChild<QRadioButton*>()->isChecked());  // "125 кбит/сек"
  w.load(kTransferFile);
  EXPECT_EQ(w.lines(), (QStringList{"Модуль А [24]", "Модуль Б [25]"}));

  w.load("/nonexistent/logic.tmd");
  EXPECT_TRUE(w.lines().isEmpty());
  ASSERT_EQ(w.messages.entries.size(), 1u);
  EXPECT_EQ(w.messages.entries[0].title, "Конфигуратор ВЕСК");
  EXPECT_EQ(w.messages.entries[0].text, "Файл не найден");
  EXPECT_EQ(w.messages.entries[0].icon, MessageIcon::Information);

  // A record too long for its length byte is refused with a message.
  const fs::path tooLong =
      fs::temp_directory_path() / ("vesk_long_" + std::to_string(::getpid()) + ".tmd");
  {
    std::ofstream out(tooLong);
    out << "LOGIC0030 Длинный\n";
    for (int i = 0; i < 130; ++i) out << "1\n";
  }
  w.load(tooLong);
  fs::remove(tooLong);
  EXPECT_TRUE(w.lines().isEmpty());
  ASSERT_EQ(w.messages.entries.size(), 2u);
  EXPECT_EQ(w.messages.entries[1].icon, MessageIcon::Error);

  // Cancelling the open dialog leaves the list cleared and says nothing.
  w.load(kTransferFile);
  w.picked.reset();
  QTest::mouseClick(w.button("Загрузить из файла"), Qt::LeftButton);
  EXPECT_TRUE(w.lines().isEmpty());
  EXPECT_EQ(w.messages.entries.size(), 2u);
}

TEST(LogicWriterDialog, WritesNothingWithoutSelectionOrConnection) {
  Writer w;
  w.load(kTransferFile);
  w.connectTo("/nonexistent", /*accept=*/false);
  QTest::mouseClick(w.button("Записать логику"), Qt::LeftButton);  // no line selected
  EXPECT_EQ(w.connects, 0);
  w.list()->setCurrentRow(0);
  QTest::mouseClick(w.button("Записать логику"),
                    Qt::LeftButton);  // the connection dialog is cancelled
  EXPECT_EQ(w.connects, 1);
  EXPECT_FALSE(w.device.link.Connected);
  EXPECT_TRUE(w.messages.entries.empty());
  EXPECT_TRUE(w.list()->isEnabled());
}

TEST(LogicWriterDialog, WritesAgainstTheSimulatorAndRestoresTheBitRate) {
  struct Case {
    const char* what;
    std::vector<std::string> simArguments;
    int row;
    const char* message;
    MessageIcon icon;
    int written;  // packets the "Запись:" bar shows
    int read;     // and the "Чтение:" bar
  };
  // Requests the simulator counts: the preset, the connection test, setting
  // 29 read and written, three packets, then their reads; a status-1 reply
  // to the first read hands back zeros, which the comparison catches.
  const Case cases[] = {
      {"clean", {"--extra", "24:6"}, 0, "Данные записаны", MessageIcon::Information, 3, 3},
      {"one packet read back wrong",
       {"--extra", "24:6", "--status1-every", "8"},
       0,
       "Данные записаны с ошибкой. Повторите запись",
       MessageIcon::Error,
       3,
       3},
      {"module not on the bus",
       {"--extra", "24:6"},
       1,
       "Ошибка при записи",
       MessageIcon::Error,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimProcess sim(c.simArguments);
    ASSERT_FALSE(sim.port().empty());
    // The control unit runs at 500 kbit/s; the dialog writes at 125.
    Link probe;
    probe.link.PortName = "(" + sim.port() + ")";
    probe.link.Connected = 1;
    FrameData preset{};
    preset.fill(0x55);
    preset[0] = 1;
    ASSERT_EQ(probe.link.WriteUnitSetting(kBitRateSetting, preset), kSuccess);

    Writer w;
    w.connectTo(sim.port());
    w.load(kTransferFile);
    // Double-click on a line of a disconnected link connects first.
    const QRect line = w.list()->visualItemRect(w.list()->item(c.row));
    QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(w.list()->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(w.connects, 1);
    ASSERT_EQ(w.messages.entries.size(), 1u);
    EXPECT_EQ(w.messages.entries[0].title, "Конфигуратор ВЕСК");
    EXPECT_EQ(w.messages.entries[0].text, c.message);
    EXPECT_EQ(w.messages.entries[0].icon, c.icon);
    EXPECT_EQ(w.bar("writeBar")->maximum(), 3);
    EXPECT_EQ(w.bar("writeBar")->value(), c.written);
    EXPECT_EQ(w.bar("readBar")->value(), c.read);
    EXPECT_TRUE(w.button("Записать логику")->isEnabled());

    FrameData setting{};
    ASSERT_EQ(probe.link.ReadUnitSetting(kBitRateSetting, setting), kSuccess);
    EXPECT_EQ(setting[0], 1);
    EXPECT_EQ(setting[31], 0x55);
  }
}

// A record of no data lines sends no packet: both bars stay empty (a 0..0
// range would turn them into busy indicators) and the write is reported done.
TEST(LogicWriterDialog, EmptyRecordLeavesBothBarsEmpty) {
  SimProcess sim({"--extra", "24:6"});
  ASSERT_FALSE(sim.port().empty());
  const fs::path empty =
      fs::temp_directory_path() / ("vesk_empty_" + std::to_string(::getpid()) + ".tmd");
  { std::ofstream(empty) << "LOGIC0024 Пустой\n"; }
  Writer w;
  w.connectTo(sim.port());
  w.load(empty);
  fs::remove(empty);
  ASSERT_EQ(w.lines(), QStringList{"Пустой [24]"});
  w.list()->setCurrentRow(0);
  QTest::mouseClick(w.button("Записать логику"), Qt::LeftButton);
  ASSERT_EQ(w.messages.entries.size(), 1u);
  EXPECT_EQ(w.messages.entries[0].text, "Данные записаны");
  for (const char* name : {"writeBar", "readBar"}) {
    SCOPED_TRACE(name);
    EXPECT_LT(w.bar(name)->minimum(), w.bar(name)->maximum());
    EXPECT_EQ(w.bar(name)->value(), 0);
  }
}

// The writer's bars and the status line's indicator live in one program:
// each keeps its own numbers and moves only its own bar.
TEST(LogicWriterDialog, WriterBarsAndStatusLineIndicatorAreDistinct) {
  QProgressBar writerBar;
  QProgressBar statusBar;
  LogicProgressBar writer(writerBar);
  ProgressBarIndicator status(&statusBar);
  writer.setMaximum(4);
  status.setMaximum(10);
  writer.setPosition(writer.position() + 1);
  status.setPosition(status.position() + 7);
  EXPECT_EQ(writer.maximum(), 4);
  EXPECT_EQ(writer.position(), 1);
  EXPECT_EQ(writerBar.value(), 1);
  EXPECT_EQ(status.maximum(), 10);
  EXPECT_EQ(status.position(), 7);
  EXPECT_EQ(statusBar.value(), 7);
}

}  // namespace
}  // namespace vesk::ui
