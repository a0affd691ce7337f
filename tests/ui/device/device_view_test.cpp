// The device view against a running simulator loaded with an example
// project: the tree, the parameter grid, editing and "Сохранить", renaming
// through the text editor, and the clock dialog.
#include "ui/device/device_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "device/clock_record.h"
#include "device/device_load.h"
#include "device/device_tree.h"
#include "platform/qt_event_pump.h"
#include "platform/serial_port_factory.h"
#include "project/import_flow.h"
#include "project/project_file.h"
#include "sim/sim_process.h"
#include "ui/device/date_time_editor.h"
#include "ui/device/parameter_delegate.h"
#include "ui/device/parameter_grid.h"
#include "ui/device/string_editor.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using sim::testing::SimProcess;

const fs::path kData = VESK_TEST_DATA_DIR;

// The example project, imported once through the window's import flow.
const fs::path& exampleProject() {
  static const fs::path file = [] {
    const fs::path dir = fs::temp_directory_path() / ("vesk-ui-device-" + std::to_string(getpid()));
    fs::create_directories(dir);
    SilentMessages messages;
    Catalogue catalogue(kData / kCatalogueFileName, messages);
    auto model = std::make_unique<DeviceModel>();
    ProjectInfo info;
    LogicTable logic;
    std::vector<std::string> listing;
    const ConfigurationOwner owner{model.get(), &info, &logic, &listing};
    const fs::path project = dir / "P.kr5";
    if (!importConfiguration(owner, catalogue, kData / "examples" / "substation.xml", messages,
                             acceptAtOnce(messages)) ||
        !saveProject(*model, project, messages))
      return fs::path();
    return project;
  }();
  return file;
}

// A window's worth of device view over a simulator: the link as the
// connection dialog leaves it, the model, the catalogue and the messages.
class DeviceViewOnSim : public ::testing::Test {
 protected:
  void start(std::vector<std::string> options) {
    ASSERT_FALSE(exampleProject().empty());
    options.insert(options.begin(),
                   {"--name", "vesk-ui-device-test", "--load", exampleProject().string()});
    sim = std::make_unique<SimProcess>(options);
    ASSERT_FALSE(sim->port().empty());
    link.PortName = "(" + sim->port() + ")Симулятор ВЕСК";
    link.LinkMode = kLinkUsb;
    link.Connected = 1;
    view = std::make_unique<ui::DeviceView>(*model, link, catalogue, messages);
    view->setConnectOnDemand([this] { return link.Connected != 0; });
    view->resize(793, 500);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(view->loadConfiguration());
  }

  int node(const std::string& text) const {
    for (std::size_t i = 0; i < model->tree.size(); ++i)
      if (model->tree[i].text == text) return static_cast<int>(i);
    ADD_FAILURE() << "no node " << text;
    return -1;
  }
  QTreeView* tree() const { return view->findChild<QTreeView*>("TreeView1"); }
  ui::ParameterGrid* grid() const { return view->findChild<ui::ParameterGrid*>("StringGrid1"); }
  QPushButton* save() const { return view->findChild<QPushButton*>("Button3"); }
  QString description() const {
    return view->findChild<QPlainTextEdit*>("RichEdit1")->toPlainText();
  }
  int row(const char* name) const {
    const auto& t = view->parameters();
    for (std::size_t i = 0; i < t.count; ++i)
      if (t.rows[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  QString shown(int r, int column = 1) const {
    return grid()->model()->index(r, column).data().toString();
  }
  // Makes the value cell current, which opens its editor.
  template <typename Editor>
  Editor* openEditor(int r) {
    QApplication::processEvents();
    const QModelIndex cell = grid()->model()->index(r, 1);
    grid()->setFocus();
    grid()->editCell(cell);
    for (auto* editor : grid()->viewport()->findChildren<Editor*>())
      if (editor->isVisible()) return editor;
    return nullptr;
  }
  void typeAndPress(int r, const QString& text, Qt::Key key) {
    auto* editor = openEditor<QLineEdit>(r);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    QApplication::processEvents();
  }
  FrameData setting(std::uint8_t number) {
    FrameData data{};
    EXPECT_EQ(link.ReadUnitSetting(number, data), kSuccess);
    return data;
  }

  RecordingMessages messages;
  Catalogue catalogue{kData / kCatalogueFileName, messages};
  std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
  std::unique_ptr<SerialPort> port = makeSerialPort();
  QtEventPump pump;
  TSprintM link{*port, steadyMillisecondClock(), pump};
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<ui::DeviceView> view;
};

// The view's tree in the text form of `vesk tree`, read back from the
// widget's model: structure, texts and the state pictures' meaning.
std::string renderedTree(QAbstractItemModel* m, const QModelIndex& parent = {}, int depth = 0) {
  std::string out;
  for (int r = 0; r < m->rowCount(parent); ++r) {
    const QModelIndex at = m->index(r, 0, parent);
    out +=
        std::string(static_cast<std::size_t>(depth) * 2, ' ') + at.data().toString().toStdString();
    const QString meaning = at.data(Qt::AccessibleDescriptionRole).toString();
    if (meaning == "ошибка") out += "\t[error]";
    if (meaning == "предупреждение") out += "\t[warning]";
    out += '\n';
    out += renderedTree(m, at, depth + 1);
  }
  return out;
}

QModelIndex findItem(QAbstractItemModel* m, const QString& text, const QModelIndex& parent = {}) {
  for (int r = 0; r < m->rowCount(parent); ++r) {
    const QModelIndex at = m->index(r, 0, parent);
    if (at.data().toString() == text) return at;
    if (const QModelIndex deeper = findItem(m, text, at); deeper.isValid()) return deeper;
  }
  return {};
}

TEST_F(DeviceViewOnSim, LoadShowsGroupsIconsAndColours) {
  start({"--extra", "120:5", "--conflict", "3:5", "--offline", "5", "--unhealthy", "7:1"});
  QAbstractItemModel* m = tree()->model();
  EXPECT_EQ(renderedTree(m), formatDeviceTree(*model));
  EXPECT_FALSE(model->offlineMode);

  ASSERT_EQ(m->rowCount(), 2);
  EXPECT_EQ(m->index(0, 0).data().toString(), "Конфигурация");
  const QModelIndex outside = m->index(1, 0);
  EXPECT_EQ(outside.data().toString(), "Не содержащиеся в конфигурации блоки");
  QStringList outsideChildren;
  for (int r = 0; r < m->rowCount(outside); ++r)
    outsideChildren << m->index(r, 0, outside).data().toString();
  EXPECT_TRUE(outsideChildren.contains("Конфликтные блоки"))
      << outsideChildren.join('|').toStdString();
  EXPECT_TRUE(outsideChildren.contains("[120] Модуль реле МР-2"))
      << outsideChildren.join('|').toStdString();
  EXPECT_TRUE(tree()->isExpanded(outside));

  // Backgrounds: a configured block whose module has another type is red,
  // a module that does not answer is olive, a healthy one has none.
  const auto background = [&](const QString& text) {
    return findItem(m, text).data(Qt::BackgroundRole);
  };
  EXPECT_EQ(background("[003] ВОД Сш1 яч.5-8").value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(background("[005] ВОД Сш2 яч.9-12").value<QColor>(), QColor(128, 128, 0));
  EXPECT_FALSE(background("[001] ВОД Сш1 яч.1-4").isValid());

  // An unhealthy input: an error picture on it, a warning on its block,
  // and both say so to a screen reader.
  const int input = node("[ВХОД01] Датч. 13.Яч. №12 ТСН-2, отсек выключателя");
  const int block = node("[007] ВОД Сш2 яч.13-14");
  ASSERT_GE(input, 0);
  ASSERT_GE(block, 0);
  EXPECT_EQ(model->tree[input].state, StateIcon::Error);
  EXPECT_EQ(model->tree[block].state, StateIcon::Warning);
  const QModelIndex inputItem = findItem(m, QString::fromStdString(model->tree[input].text));
  EXPECT_FALSE(inputItem.data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_TRUE(inputItem.data(Qt::AccessibleTextRole).toString().endsWith("(ошибка)"));
  const QModelIndex healthy = findItem(m, "[001] ВОД Сш1 яч.1-4");
  EXPECT_TRUE(healthy.data(Qt::DecorationRole).value<QIcon>().isNull());

  // A group shows its long caption; the grid stays one empty, disabled line.
  view->selectNode(node("Конфликтные блоки"));
  EXPECT_EQ(description(), "Блоки, описаные в файле конфигурации, но отличающиеся по типу");
  EXPECT_EQ(grid()->model()->rowCount(), 1);
  EXPECT_FALSE(grid()->isEnabled());
  EXPECT_FALSE(save()->isEnabled());
}

TEST_F(DeviceViewOnSim, ClickedBlockAndSignalShowTheirRows) {
  start({"--conflict", "3:5"});
  // A left click on the control unit's node.
  const QModelIndex unit = tree()->model()->index(0, 0, tree()->model()->index(0, 0));
  ASSERT_EQ(unit.data().toString(), "[127] Блок управления ЦМК");
  QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(unit).center());
  EXPECT_EQ(view->selectedNode(), node("[127] Блок управления ЦМК"));
  EXPECT_TRUE(grid()->isEnabled());
  EXPECT_GE(grid()->columnWidth(0), 120);  // the form's width, or the longest name
  EXPECT_EQ(shown(0, 0), "Имя блока");
  EXPECT_EQ(shown(0), "Блок управления ЦМК");
  EXPECT_EQ(shown(1), "127");
  EXPECT_EQ(shown(3), "Подключен");
  EXPECT_EQ(shown(row("Пароль доступа")), "0000");  // read from the device
  EXPECT_EQ(shown(row("Звуковая сигнализация")), "ВЫКЛ");
  EXPECT_EQ(grid()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
            QColor(192, 192, 192));
  EXPECT_EQ(description(), "Символьное имя блока устройства");
  EXPECT_FALSE(save()->isEnabled());

  // A click in the grid puts that row's description into the pane.
  const int password = row("Пароль доступа");
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                    grid()->visualRect(grid()->model()->index(password, 0)).center());
  EXPECT_EQ(description(),
            "Пароль, запрашиваемый устройством при подключении (0 - пароль не требуется)");

  // The conflict block: under "Конфигурация" its configured type, not
  // connected; under "Конфликтные блоки" the type the device reports.
  view->selectNode(node("[003] ВОД Сш1 яч.5-8"));
  EXPECT_EQ(shown(3), "Отключен");
  view->selectNode(node("[003] Модуль реле МР-2"));
  EXPECT_EQ(shown(2), "Модуль реле МР-2");
  EXPECT_EQ(shown(3), "Подключен");

  // A signal: its name, then the catalogue rows with values from the module.
  view->selectNode(node("[ВХОД02] Датч. 2.Яч. №1 Ввод 1, кабельный отсек"));
  EXPECT_EQ(shown(0, 0), "Имя сигнала");
  EXPECT_EQ(shown(0), "Датч. 2.Яч. №1 Ввод 1, кабельный отсек");
  EXPECT_GT(grid()->model()->rowCount(), 1);
  for (int r = 1; r < grid()->model()->rowCount(); ++r) {
    EXPECT_NE(shown(r), "Нет данных");
    EXPECT_NE(shown(r), "Ошибка при доступе к данным");
  }
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(DeviceViewOnSim, EditedSettingsAreSavedToTheDevice) {
  start({});
  view->selectNode(node("[127] Блок управления ЦМК"));
  const int seconds = row("Время квитирования, с");  // UNSIGNED16 1..3600, setting 6
  typeAndPress(seconds, "3600", Qt::Key_Return);     // the maximum is accepted
  EXPECT_EQ(shown(seconds), "3600");
  EXPECT_EQ(view->parameters().rows[seconds].modified, 1);
  EXPECT_TRUE(grid()->model()->index(seconds, 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(save()->isEnabled());

  // An on/off setting through its pick list: "ВКЛ" writes 1 for "ONOFF".
  const int sound = row("Звуковая сигнализация");
  auto* combo = openEditor<QComboBox>(sound);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "ВКЛ");
  EXPECT_EQ(combo->itemText(1), "ВЫКЛ");
  combo->setCurrentIndex(0);
  emit combo->activated(0);
  QTest::keyClick(combo, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(view->parameters().rows[sound].valueText, "ВКЛ");

  QTest::mouseClick(save(), Qt::LeftButton);
  EXPECT_FALSE(save()->isEnabled());
  EXPECT_EQ(view->parameters().rows[seconds].modified, 0);
  EXPECT_FALSE(grid()->model()->index(seconds, 0).data(Qt::FontRole).value<QFont>().bold());
  const FrameData six = setting(6);
  EXPECT_EQ(six[0], 0x10);  // 3600 = 0x0E10, low byte first
  EXPECT_EQ(six[1], 0x0E);
  EXPECT_EQ(setting(4)[0], 1);
  EXPECT_TRUE(messages.entries.empty());

  // Selected again, the values come back from the device.
  view->selectNode(node("[127] Блок управления ЦМК"));
  EXPECT_EQ(shown(seconds), "3600");
  EXPECT_EQ(shown(sound), "ВКЛ");
}

TEST_F(DeviceViewOnSim, RefusedValuesAndEscapeRestoreTheCell) {
  start({});
  view->selectNode(node("[127] Блок управления ЦМК"));
  const int seconds = row("Время квитирования, с");
  const QString before = shown(seconds);
  for (const QString& typed : {QString("abc"), QString("3601"), QString("0"), QString("1 0")}) {
    messages.entries.clear();
    typeAndPress(seconds, typed, Qt::Key_Return);
    ASSERT_EQ(messages.entries.size(), 1u) << typed.toStdString();
    EXPECT_EQ(messages.entries[0].text, "Введено некорректное значение");
    EXPECT_EQ(messages.entries[0].title, "Ошибка");
    EXPECT_EQ(shown(seconds), before) << typed.toStdString();
    EXPECT_EQ(view->parameters().rows[seconds].modified, 0);
    EXPECT_FALSE(save()->isEnabled());
  }
  QApplication::processEvents();
  EXPECT_EQ(grid()->currentIndex().row(), seconds);  // the refused cell is current again

  // Escape puts the row's value back, and nothing is pending.
  messages.entries.clear();
  typeAndPress(seconds, "77", Qt::Key_Escape);
  EXPECT_EQ(shown(seconds), before);
  typeAndPress(seconds, before, Qt::Key_Return);  // the same text again marks nothing
  EXPECT_EQ(view->parameters().rows[seconds].modified, 0);
  EXPECT_FALSE(save()->isEnabled());
  EXPECT_TRUE(messages.entries.empty());

  // Read-only rows open no editor.
  EXPECT_FALSE(grid()->model()->index(row("Версия ПО"), 1).flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(grid()->model()->index(row("Пароль доступа"), 0).flags() & Qt::ItemIsEditable);
}

// A typed value is taken when the user clicks elsewhere in the grid or
// leaves it, without Enter.
TEST_F(DeviceViewOnSim, ClickOrLeavingTheGridTakesTypedValues) {
  start({});
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  view->selectNode(node("[127] Блок управления ЦМК"));
  const int seconds = row("Время квитирования, с");
  const int address = row("Адрес MODBUS");

  auto* editor = openEditor<QLineEdit>(seconds);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "15");
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                    grid()->visualRect(grid()->model()->index(address, 0)).center());
  EXPECT_EQ(view->parameters().rows[seconds].valueText, "15");
  EXPECT_EQ(view->parameters().rows[seconds].modified, 1);
  EXPECT_EQ(description(), "Адрес устройства в сети RS-485 (MODBUS)");

  editor = openEditor<QLineEdit>(address);
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  editor->selectAll();
  QTest::keyClicks(editor, "0");  // below the minimum 1
  tree()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(messages.contains("Введено некорректное значение"));
  EXPECT_EQ(view->parameters().rows[address].modified, 0);
  EXPECT_TRUE(save()->isEnabled());  // the earlier change still waits
}

// A write the device does not take keeps the row marked, says so, and
// leaves "Сохранить" on for another try.
TEST_F(DeviceViewOnSim, FailedWriteKeepsTheRowMarked) {
  start({});
  view->selectNode(node("[127] Блок управления ЦМК"));
  const int seconds = row("Время квитирования, с");
  typeAndPress(seconds, "42", Qt::Key_Return);
  ASSERT_TRUE(save()->isEnabled());
  sim.reset();  // the device goes away
  // Its terminal's number is free now, and a simulator of a test running
  // beside this one may take it: the port goes away with the device.
  link.PortName = "(/dev/vesk-device-gone)Симулятор ВЕСК";
  QTest::mouseClick(save(), Qt::LeftButton);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].text, "Ошибка при записи параметра");
  EXPECT_EQ(messages.entries[0].title, "Ошибка");
  EXPECT_EQ(view->parameters().rows[seconds].modified, 1);
  EXPECT_TRUE(grid()->model()->index(seconds, 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(save()->isEnabled());
}

// Without a connection (the dialog cancelled) the load reads nothing and
// changes nothing; a selection then reads nothing either.
TEST(DeviceView, NothingIsReadWithoutAConnection) {
  RecordingMessages messages;
  Catalogue catalogue(kData / kCatalogueFileName, messages);
  auto model = std::make_unique<DeviceModel>();
  auto port = makeSerialPort();
  TSprintM link(*port);
  ASSERT_FALSE(exampleProject().empty());
  ASSERT_TRUE(openProject(*model, catalogue, exampleProject(), messages));
  messages.entries.clear();
  const std::string before = formatDeviceTree(*model);

  ui::DeviceView view(*model, link, catalogue, messages);
  int asked = 0;
  view.setConnectOnDemand([&] { return ++asked, false; });
  EXPECT_FALSE(view.loadConfiguration());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(formatDeviceTree(*model), before);
  EXPECT_TRUE(messages.entries.empty());

  // Offline: the device-held values say "Нет данных" and nothing is read.
  view.selectNode(1);  // the control unit
  const auto& table = view.parameters();
  ASSERT_GT(table.count, 5u);
  EXPECT_EQ(table.rows[5].name, "Пароль доступа");
  EXPECT_EQ(table.rows[5].valueText, "Нет данных");
  EXPECT_TRUE(messages.entries.empty());

  // Read from a device that has since gone: the link refuses at once and
  // the row says so.
  model->offlineMode = false;
  view.selectNode(1);
  EXPECT_EQ(view.parameters().rows[5].valueText, "Ошибка при доступе к данным");
  EXPECT_TRUE(messages.entries.empty());
}

TEST(DeviceView, TheExpandArrowOpensANodeAndChangesNothingElse) {
  RecordingMessages messages;
  Catalogue catalogue(kData / kCatalogueFileName, messages);
  auto model = std::make_unique<DeviceModel>();
  auto port = makeSerialPort();
  TSprintM link(*port);
  ASSERT_FALSE(exampleProject().empty());
  ASSERT_TRUE(openProject(*model, catalogue, exampleProject(), messages));
  ui::DeviceView view(*model, link, catalogue, messages);
  view.resize(793, 500);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto* tree = view.findChild<QTreeView*>("TreeView1");
  QAbstractItemModel* nodes = tree->model();
  const QModelIndex group = nodes->index(0, 0);
  const QModelIndex unit = nodes->index(0, 0, group);
  QModelIndex block;  // the first closed node with children
  for (int r = 1; r < nodes->rowCount(group) && !block.isValid(); ++r)
    if (nodes->rowCount(nodes->index(r, 0, group)) > 0) block = nodes->index(r, 0, group);
  ASSERT_TRUE(block.isValid());
  ASSERT_FALSE(tree->isExpanded(block));

  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(unit).center());
  const int chosen = view.selectedNode();
  ASSERT_GE(chosen, 0);
  const auto rows = [&view] {
    std::vector<std::string> texts;
    for (std::size_t r = 0; r < view.parameters().count; ++r)
      texts.push_back(view.parameters().rows[r].name + "=" + view.parameters().rows[r].valueText);
    return texts;
  };
  const std::vector<std::string> shown = rows();
  ASSERT_FALSE(shown.empty());

  for (const bool expanded : {true, false}) {
    SCOPED_TRACE(expanded ? "expand" : "collapse");
    const QRect item = tree->visualRect(block);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(item.left() - tree->indentation() / 2, item.center().y()));
    EXPECT_EQ(tree->isExpanded(block), expanded);
    EXPECT_EQ(view.selectedNode(), chosen);
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(tree->currentIndex(), unit);
    EXPECT_EQ(tree->selectionModel()->selectedIndexes(), QModelIndexList{unit});
  }
  // The node itself is still chosen by a click on it.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(block).center());
  EXPECT_NE(view.selectedNode(), chosen);
  EXPECT_NE(rows(), shown);
  EXPECT_TRUE(messages.entries.empty());
}

// Accepts the text editor, when it shows, with `text`.
void answerStringEditor(const QString& text, QString* started) {
  QTimer::singleShot(0, [text, started] {
    auto* editor = qobject_cast<ui::TStringEditor*>(QApplication::activeModalWidget());
    if (!editor) return;
    *started = editor->text();
    editor->setText(text);
    editor->findChild<QPushButton*>("Button1")->click();
  });
}

TEST_F(DeviceViewOnSim, RenamedSignalChangesTreeAndImage) {
  start({});
  std::vector<std::string> listing{"NODE,1"};
  view->setLogicListing(&listing);
  int renamed = 0;
  QObject::connect(view.get(), &ui::DeviceView::configurationRenamed, [&] { ++renamed; });
  const ConfigurationImage before = model->configurationImage;
  const int signal = node("[ВХОД03] Датч. 3.Яч. №2 Л-1, отсек выключателя");
  view->selectNode(signal);

  auto* editor = openEditor<ui::EllipsisEditor>(0);
  ASSERT_NE(editor, nullptr);
  QString started;
  answerStringEditor("ABC", &started);
  editor->findChild<QToolButton*>()->click();
  EXPECT_EQ(started, "Датч. 3.Яч. №2 Л-1, отсек выключателя");
  EXPECT_EQ(shown(0), "ABC");
  EXPECT_EQ(model->tree[signal].text, "[ВХОД03] ABC");
  EXPECT_EQ(model->blocks[0].inputs[2].description, "ABC");
  EXPECT_TRUE(listing.empty());
  EXPECT_EQ(renamed, 1);
  EXPECT_NE(model->configurationImage, before);

  // The tree widget shows the new text; the rebuilt image decodes to it.
  bool seen = false;
  for (const auto& line : QString::fromStdString(renderedTree(tree()->model())).split('\n'))
    seen = seen || line.trimmed() == "[ВХОД03] ABC";
  EXPECT_TRUE(seen);
  auto again = std::make_unique<DeviceModel>();
  again->configurationImage = model->configurationImage;
  SilentMessages quiet;
  LoadDeviceModel(*again, catalogue, quiet);
  EXPECT_EQ(again->blocks[0].inputs[2].description, "ABC");
}

TEST_F(DeviceViewOnSim, ClockDialogShowsAndSetsTheDeviceClock) {
  start({});
  ui::TDateTimeEditor dialog(link, messages);
  auto* status = dialog.findChild<QLabel*>("Label1");
  EXPECT_EQ(status->text(), "Пожалуйста, подождите.....");
  EXPECT_TRUE(status->font().bold());
  EXPECT_EQ(dialog.windowTitle(), "Установка даты и времени");
  EXPECT_EQ(dialog.property("helpContext").toInt(), 15);
  dialog.show();
  // The 500 ms refresh fills the line by itself.
  EXPECT_TRUE(QTest::qWaitFor([&] { return status->text().startsWith("Время: "); }, 3000));

  dialog.findChild<QTimeEdit*>("DateTimePicker1")->setTime(QTime(10, 20, 30));
  dialog.findChild<QDateEdit*>("DateTimePicker2")->setDate(QDate(2031, 7, 4));
  QTest::mouseClick(dialog.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  FrameData data{};
  ASSERT_EQ(link.ReadClock(data), kSuccess);
  const ClockRecord clock = decodeClockRecord(data);
  EXPECT_EQ(clock.year, 31);
  EXPECT_EQ(clock.month, 7);
  EXPECT_EQ(clock.day, 4);
  EXPECT_EQ(clock.hours, 10);
  EXPECT_EQ(clock.minutes, 20);
  EXPECT_GE(clock.seconds, 30);
  EXPECT_LE(clock.seconds, 33);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return status->text().startsWith("Время: 10:20:") &&
               status->text().endsWith("\tДата: Июль, 04 2031");
      },
      3000))
      << status->text().toStdString();

  // Not connected: the line keeps its text.
  link.Connected = 0;
  status->setText("x");
  dialog.refreshClock();
  EXPECT_EQ(status->text(), "x");
  dialog.findChild<QPushButton*>("Button2")->click();
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace vesk
