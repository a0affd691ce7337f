// TForm1 with real widgets: its tool bar, menus and lamps, the connection
// button and the watchdog against a real simulator, project files on disk,
// and a command refused while another one holds the link.
#include "ui/app/main_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "link/port_open_error.h"
#include "platform/unusable_ports.h"
#include "sim/sim_process.h"
#include "ui/app/help.h"
#include "ui/app/indicator_lamp.h"
#include "ui/app/window_test_support.h"
#include "ui/link/connection_dialog.h"
#include "ui/link/password_dialog.h"

namespace vesk::ui {
namespace {

using sim::testing::SimProcess;
using testing::ModalWatcher;
using testing::waitFor;

const std::filesystem::path kDesign =
    std::filesystem::path(VESK_TEST_DATA_DIR) / "examples" / "substation.xml";

// programDir points at the build folder, where no help guide and no design tool exist; the help
// and design-tool checks rely on that. Arguments pass through unchanged.
MainWindowOptions options(std::vector<std::string> arguments = {}) {
  MainWindowOptions o;
  o.programDir = VESK_BUILD_DIR;
  o.arguments = std::move(arguments);
  return o;
}

// Flattens a menu into its texts, with "-" for each separator, so a whole menu compares in one
// QStringList.
QStringList menuItems(QMenu* menu) {
  QStringList items;
  for (QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return items;
}

// Presses OK in the connection dialog the window opens.
void pressOk(QDialog& d) {
  // The ASSERT fails the test and returns early if the modal dialog is not the connection dialog.
  // okStep then confirms the port already chosen in it.
  auto* dialog = qobject_cast<TForm2*>(&d);
  ASSERT_NE(dialog, nullptr);
  dialog->okStep();
}

struct MainWindowTest : ::testing::Test {
  RecordingMessages messages;
  // The preselected port is cleared so a port set by one test cannot leak into the next.
  void TearDown() override { ::unsetenv(kPreselectPortVariable); }
};

TEST_F(MainWindowTest, TitleToolBarAndMenusAsTheFormHasThem) {
  TForm1 window(messages, options());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Конфигуратор ВЕСК"));
  EXPECT_EQ(window.size(), QSize(793, 753));  // the form's size, the user may enlarge it
  // The window's help context is 6, the same number showHelp is asked for in a later test.
  EXPECT_EQ(window.property("helpContext").toInt(), 6);

  // Indexed by button number minus one. Button 4 and button 15 have empty hints.
  const char* hints[] = {"Открыть проект",
                         "Сохраниь проект",
                         "Импорт конфигурации",
                         "",
                         "Загрузить конфигурацию",
                         "Записать конфигурацию",
                         "Загрузить журнал событий",
                         "Загрузить журнал событий из файла",
                         "Сохранить журнал событий в файл",
                         "Загрузить журнал неисправностей",
                         "Загрузить журнал неисправностей из файла",
                         "Сохранить журнал неисправностей в файл",
                         "Настройка соединения",
                         "Адреса CAN",
                         ""};
  auto* bar = window.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
  ASSERT_NE(bar, nullptr);
  // Buttons and separators in order: S marks a shown separator, H a hidden one.
  QStringList shape;
  // number counts only buttons, skipping separators, so the nth button found must be
  // toolAction(n).
  int number = 0;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) {
      shape << (a->isVisible() ? QStringLiteral("S") : QStringLiteral("H"));
      continue;
    }
    ++number;
    ASSERT_EQ(a, window.toolAction(number));
    EXPECT_EQ(a->toolTip(), QString::fromUtf8(hints[number - 1])) << number;
    // Every button except number 4 is visible, and each must still carry an icon.
    EXPECT_EQ(a->isVisible(), number != 4) << number;
    EXPECT_FALSE(a->icon().isNull()) << number;
    QWidget* button = bar->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    // Icon-only buttons tell screen readers their hint.
    QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->text(QAccessible::Name), QString::fromUtf8(hints[number - 1])) << number;
    shape << QString::number(number);
  }
  // 15 buttons in six groups. The two separators around button 14 are hidden, which is why H
  // appears twice near the end.
  EXPECT_EQ(shape.join(' '), QStringLiteral("1 2 S 3 4 S 5 6 S 7 8 9 S 10 11 12 S 13 H 14 H 15"));
  // Button 13 is the connection toggle the later tests trigger, so it must be checkable.
  EXPECT_TRUE(window.toolAction(13)->isCheckable());

  const QList<QAction*> menus = window.menuBar()->actions();
  // Exactly four top-level menus, each checked with all its items and separators in order.
  ASSERT_EQ(menus.size(), 4);
  EXPECT_EQ(menus[0]->text(), QStringLiteral("Файл"));
  EXPECT_EQ(menuItems(menus[0]->menu()), QStringList({"Открыть...", "Сохранить..."}));
  EXPECT_EQ(menus[1]->text(), QStringLiteral("Устройство"));
  EXPECT_EQ(menuItems(menus[1]->menu()),
            QStringList({"Импорт конфигурации", "Загрузить конфигурацию", "Записать конфигурацию",
                         "Редактировать конфигурацию", "Установить дату и время",
                         "Настройка модулей", "Настройка соединения",
                         "Поиск устройств на линии RS-485…", "Монитор обмена", "-",
                         "Читать память полностью"}));
  EXPECT_EQ(menus[2]->text(), QStringLiteral("Журналы"));
  EXPECT_EQ(
      menuItems(menus[2]->menu()),
      QStringList({"Загрузить журнал событий", "Сохранить журнал событий",
                   "Загрузить журнал событий из файла", "-", "Загрузить журнал неисправностей",
                   "Сохранить журнал неисправностей", "Загрузить журнал неисправностей из файла",
                   "-", "Экспорт в CSV", "Диаграмма событий"}));
  EXPECT_EQ(menus[3]->text(), QStringLiteral("Справка"));
  EXPECT_EQ(menuItems(menus[3]->menu()), QStringList({"Справка", "О программе"}));

  // Two pages, named in order.
  ASSERT_EQ(window.pages()->count(), 2);
  EXPECT_EQ(window.pages()->tabText(0), QStringLiteral("Данные устройства и управление"));
  EXPECT_EQ(window.pages()->tabText(1), QStringLiteral("Журналы"));
  // These buttons are found by caption among all children, wherever they sit on the pages.
  for (const char* caption : {"Редактирование конфигурации", "Дата и время", "Настройка модулей",
                              "Загрузка логики", "Сброс"}) {
    bool found = false;
    for (auto* b : window.findChildren<QPushButton*>())
      found |= b->text() == QString::fromUtf8(caption);
    EXPECT_TRUE(found) << caption;
  }
  // The progress bar's caption is an ordinary label searched for by its text.
  bool progressCaption = false;
  for (auto* l : window.findChildren<QLabel*>())
    progressCaption |= l->text() == QStringLiteral("Ход выполнения операции:");
  EXPECT_TRUE(progressCaption);
}

TEST_F(MainWindowTest, LampsTellTheirCaptionAndColour) {
  TForm1 window(messages, options());
  // The four panel lamps in order. Each names its caption for screen readers and starts out white.
  const char* captions[] = {"СРАБАТЫВАНИЕ", "НЕИСПРАВНОСТЬ", "КОНТРОЛЬ ПО ТОКУ",
                            "ВЫВЕДЕНЫЕ ВОД/БЛОКИ"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(window.panelLamp(i)->accessibleName(), QString::fromUtf8(captions[i]));
    EXPECT_EQ(window.panelLamp(i)->accessibleDescription(), QStringLiteral("белый"));
  }
  EXPECT_EQ(window.connectionLamp()->accessibleName(),
            QStringLiteral("Статус соединения с устройством"));
  // A lamp made on its own shows that the description follows each colour change.
  IndicatorLamp lamp(QStringLiteral("x"));
  lamp.setColour(IndicatorColour::Red);
  EXPECT_EQ(lamp.accessibleDescription(), QStringLiteral("красный"));
  lamp.setColour(IndicatorColour::Green);
  EXPECT_EQ(lamp.accessibleDescription(), QStringLiteral("зелёный"));
  // The painted pixel matches the reported colour, so the widget draws what it describes.
  EXPECT_EQ(lamp.grab().toImage().pixelColor(10, 10), QColor(0, 128, 0));
}

TEST_F(MainWindowTest, NothingHappensWithoutConnectionOrHelpFile) {
  TForm1 window(messages, options());
  // Counts every modal dialog opened while it lives. None may open here.
  ModalWatcher watcher;
  window.showDateTime();        // not connected: nothing opens
  window.writeConfiguration();  // no configuration: nothing at all
  window.frontPanelReset();     // not connected: nothing
  EXPECT_EQ(watcher.seen, 0);
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_FALSE(showHelp(6));  // no guide beside the tests
  // A window given its help twice keeps one F1 and the last context.
  QWidget dialog;
  // The second call replaces the context with kHelpDateTime's, which is 15, and adds no second
  // shortcut.
  installHelp(&dialog, kHelpConnection);
  installHelp(&dialog, kHelpDateTime);
  EXPECT_EQ(dialog.property("helpContext").toInt(), 15);
  EXPECT_EQ(dialog.findChildren<QShortcut*>().size(), 1);
}

TEST_F(MainWindowTest, ConnectionButtonWatchdogAndLostConnection) {
  // The --trip and --current flags give the lamp colours checked below: lamp 0 red and lamp 2
  // green.
  auto sim = std::make_unique<SimProcess>(
      std::vector<std::string>{"--name", "ui-main", "--trip", "--current"});
  ::setenv(kPreselectPortVariable, "ui-main", 1);
  TForm1 window(messages, options());
  {
    // The watcher is scoped so its callback is gone before later dialogs could open. seen is 1
    // because the dialog opened once.
    ModalWatcher ok(pressOk);
    window.toolAction(13)->trigger();
    EXPECT_EQ(ok.seen, 1);
  }
  ASSERT_EQ(window.link().Connected, 1);
  EXPECT_TRUE(window.toolAction(13)->isChecked());
  EXPECT_EQ(window.connectionLamp()->colour(), IndicatorColour::Green);
  EXPECT_TRUE(window.controller().view().watchdogOn);

  // The timer polls the front panel by itself.
  ASSERT_TRUE(waitFor([&] { return window.panelLamp(0)->colour() == IndicatorColour::Red; }, 5000));
  EXPECT_EQ(window.panelLamp(1)->colour(), IndicatorColour::White);
  EXPECT_EQ(window.panelLamp(2)->colour(), IndicatorColour::Green);
  EXPECT_EQ(window.panelLamp(3)->colour(), IndicatorColour::White);

  // Pressed again: disconnected at once.
  window.toolAction(13)->trigger();
  EXPECT_EQ(window.link().Connected, 0);
  EXPECT_FALSE(window.toolAction(13)->isChecked());
  EXPECT_EQ(window.connectionLamp()->colour(), IndicatorColour::White);
  EXPECT_EQ(window.panelLamp(0)->colour(), IndicatorColour::White);

  {
    ModalWatcher ok(pressOk);
    // connectionButton() takes the same path as triggering the tool action.
    window.connectionButton();
  }
  ASSERT_EQ(window.link().Connected, 1);
  messages.entries.clear();
  sim.reset();  // the simulator ends, as a pulled adapter: its port is gone
  // Three ticks without an answer keep the link. The fourth drops it with one message.
  for (int poll = 1; poll <= 3; ++poll) window.watchdogTick();
  EXPECT_EQ(window.link().Connected, 1);
  EXPECT_TRUE(messages.entries.empty());  // no port notice per poll
  window.watchdogTick();
  EXPECT_EQ(window.link().Connected, 0);
  ASSERT_EQ(messages.entries.size(), 1u);
  // The lost-connection text is followed, on its own line, by the notice for an absent port.
  EXPECT_EQ(messages.entries[0].text,
            "Соединение разорвано из-за отсутствия ответа от устройства\n" +
                portOpenErrorText(PortOpenError::Absent));
  EXPECT_EQ(window.connectionLamp()->colour(), IndicatorColour::White);
  EXPECT_FALSE(window.toolAction(13)->isChecked());
  // After the drop, the lamp, the toggle and the watchdog are all back off.
  EXPECT_FALSE(window.controller().view().watchdogOn);
}

TEST_F(MainWindowTest, ConnectionButtonAlikeByMouseKeyboardAndAccessibleAction) {
  SimProcess sim(std::vector<std::string>{"--name", "ui-main-button"});
  ::setenv(kPreselectPortVariable, "ui-main-button", 1);
  TForm1 window(messages, options());
  // The window must be shown and exposed for real mouse and keyboard events to reach the tool
  // button.
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QAction* action = window.toolAction(13);
  auto* button = qobject_cast<QToolButton*>(window.findChild<QToolBar*>()->widgetForAction(action));
  ASSERT_NE(button, nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
  ASSERT_TRUE(accessible && accessible->actionInterface());
  EXPECT_EQ(accessible->text(QAccessible::Name), "Настройка соединения");
  // Each route connects and then disconnects, so the next route starts from a disconnected window.
  const std::vector<std::pair<const char*, std::function<void()>>> routes = {
      {"mouse", [&] { QTest::mouseClick(button, Qt::LeftButton); }},
      {"keyboard",
       [&] {
         button->setFocus();
         // Space on a focused QToolButton clicks it, like the mouse does.
         QTest::keyClick(button, Qt::Key_Space);
       }},
      {"accessible press",
       [&] { accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); }},
      {"accessible toggle",
       [&] {
         // The toggle action must behave exactly like the press action.
         accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
       }},
  };
  for (const auto& [route, activate] : routes) {
    SCOPED_TRACE(route);
    {
      ModalWatcher ok(pressOk);
      activate();
      // Events may arrive after activate() returns, so the test waits up to 10 s for the dialog
      // and the link.
      ASSERT_TRUE(waitFor([&] { return ok.seen == 1 && window.link().Connected == 1; }, 10000));
    }
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(accessible->state().checked);
    EXPECT_TRUE(window.controller().view().watchdogOn);
    {
      // A watcher with no callback only counts. Disconnecting must open no dialog.
      ModalWatcher none;
      activate();
      ASSERT_TRUE(waitFor([&] { return window.link().Connected == 0; }, 10000));
      EXPECT_EQ(none.seen, 0);  // disconnecting asks nothing
    }
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(accessible->state().checked);
    EXPECT_FALSE(window.controller().view().watchdogOn);
  }
  // None of the eight activations may raise a message.
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(MainWindowTest, ProjectSavedAndOpenedAgain) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("vesk-ui-project-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // A Cyrillic file name checks that non-ASCII paths survive saving, opening and the title.
  const auto file = folder / "подстанция.kr5";
  std::vector<std::uint8_t> configuration;
  {
    TForm1 window(messages, options());
    // The design is imported and accepted, and its configuration is copied for comparison after
    // the reopen.
    testing::importAccepted(window, kDesign.string());
    ASSERT_NE(window.model().configurationLength, 0);
    configuration.assign(window.model().configurationImage.begin(),
                         window.model().configurationImage.end());
    window.saveProjectFile(QString::fromStdString(file.string()));
    // Saving puts the file's name in the title.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Конфигуратор ВЕСК - подстанция.kr5"));
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  // The saved project file has a fixed expected size.
  EXPECT_EQ(std::filesystem::file_size(file), 230321u);
  {
    // A fresh window, so everything checked comes from the file on disk.
    TForm1 window(messages, options());
    messages.entries.clear();
    window.openProjectFile(QString::fromStdString(file.string()));
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(std::equal(configuration.begin(), configuration.end(),
                           window.model().configurationImage.begin()));
    // The reopened model has its logic and its tree back, not only the configuration bytes.
    EXPECT_EQ(window.model().logicPresent, 1);
    EXPECT_FALSE(window.model().tree.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Конфигуратор ВЕСК - подстанция.kr5"));

    // A file that is not there: the message, the model and the title stay.
    window.openProjectFile(QString::fromStdString((folder / "нет.kr5").string()));
    EXPECT_TRUE(messages.contains("Ошибка при чтении файла"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Конфигуратор ВЕСК - подстанция.kr5"));

    // An imported design is no longer the opened file.
    testing::importAccepted(window, kDesign.string());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Конфигуратор ВЕСК"));
  }
  // The whole folder is removed, including the saved file.
  std::filesystem::remove_all(folder);
}

TEST_F(MainWindowTest, SecondCommandRefusedWhileTheWriteHoldsTheLink) {
  // The delay flag slows the simulator so the write is still running when the 200 ms probe fires.
  SimProcess sim({"--name", "ui-busy", "--trip", "--delay-ms", "2"});
  ::setenv(kPreselectPortVariable, "ui-busy", 1);
  TForm1 window(messages, options());
  testing::importAccepted(window, kDesign.string());
  {
    ModalWatcher ok(pressOk);
    window.connectionButton();
  }
  ASSERT_EQ(window.link().Connected, 1);
  // One tick lights the trip lamp, so a white lamp later shows the probe's tick was refused.
  window.watchdogTick();
  ASSERT_EQ(window.panelLamp(0)->colour(), IndicatorColour::Red);

  // loadEnabled starts true, so only a probe that ran and saw the action disabled can pass.
  bool sawRunning = false, loadEnabled = true, panelWhite = false, progressMoved = false;
  // The bar falls back to 0 between the backup read and the write: any move
  // while the command runs counts, not where it stands at one moment.
  QObject::connect(window.progressBar(), &QProgressBar::valueChanged, [&](int value) {
    if (window.commandRunning() && value > 0) progressMoved = true;
  });
  QTimer probe;
  // The probe acts once, on its first tick while the command runs. sawRunning stops it acting
  // again.
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!window.commandRunning() || sawRunning) return;
    sawRunning = true;
    loadEnabled = window.toolAction(5)->isEnabled();
    window.loadConfiguration();  // refused: nothing read, nothing shown
    // A watchdog tick while the write holds the link leaves the trip lamp white instead of
    // polling.
    window.watchdogTick();
    panelWhite = window.panelLamp(0)->colour() == IndicatorColour::White;
  });
  probe.start(200);
  // The probe and the progress slot can fire only because the write keeps the event loop turning
  // until it returns.
  window.writeConfiguration();
  probe.stop();

  EXPECT_TRUE(sawRunning);
  EXPECT_FALSE(loadEnabled);
  EXPECT_TRUE(panelWhite);
  EXPECT_TRUE(progressMoved);
  EXPECT_TRUE(messages.contains("Запись завершена"));
  // Once the write ends, loading is enabled again and the step text is cleared.
  EXPECT_TRUE(window.toolAction(5)->isEnabled());
  EXPECT_TRUE(window.stepText()->text().isEmpty());

  // The hidden tool button: no design tool beside the program.
  window.toolAction(4)->trigger();
  EXPECT_TRUE(messages.contains("Не найден файл среды проектирования ZUNDA"));
}

TEST_F(MainWindowTest, ResetRestsWithoutFreezingTheWindow) {
  // --trip lights lamp 0, so a white lamp after the reset shows the device was reset.
  SimProcess sim({"--name", "ui-reset", "--trip"});
  ::setenv(kPreselectPortVariable, "ui-reset", 1);
  TForm1 window(messages, options());
  {
    ModalWatcher ok(pressOk);
    window.connectionButton();
  }
  ASSERT_EQ(window.link().Connected, 1);
  window.watchdogTick();
  ASSERT_EQ(window.panelLamp(0)->colour(), IndicatorColour::Red);

  // Timers keep running through the pause (the window paints); the
  // watchdog rests and the cursor says to wait.
  int ticks = 0;
  bool waitCursor = false, watchdogRested = true;
  QTimer during;
  // Every tick records whether a wait cursor is set and whether the watchdog is still off. One
  // tick with the watchdog on fails the check.
  QObject::connect(&during, &QTimer::timeout, [&] {
    ++ticks;
    const QCursor* cursor = QApplication::overrideCursor();
    waitCursor |= cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    watchdogRested &= !window.controller().view().watchdogOn;
  });
  during.start(500);
  QElapsedTimer clock;
  clock.start();
  // Blocks for at least kPanelResetPauseMs while timers keep firing.
  window.frontPanelReset();
  during.stop();

  EXPECT_GE(clock.elapsed(), kPanelResetPauseMs);
  // Timers run all through the pause; how many fire depends on the machine's
  // load, so several are asked for, not the period's count.
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(waitCursor);
  EXPECT_TRUE(watchdogRested);
  // The override cursor is removed again once the reset ends.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The watchdog resumes after the pause.
  EXPECT_TRUE(window.controller().view().watchdogOn);
  window.watchdogTick();
  EXPECT_EQ(window.panelLamp(0)->colour(), IndicatorColour::White);  // the device was reset
}

}  // namespace
}  // namespace vesk::ui

namespace vesk::ui {
namespace {

// Every way a device command can fail to reach the device ends in one
// message box that names its cause: the connection dialog's, and nothing
// from the command after it.
TEST_F(MainWindowTest, EachConnectionFailureIsOneMessageBox) {
  SimProcess held({"--name", "ui-held"});
  SimProcess locked({"--name", "ui-locked", "--password", "1234"});
  // Holding the first simulator's port open makes the window's own open report it as busy.
  const vesk::testing::HeldPort holder(held.port());
  ASSERT_TRUE(holder.held());
  // SilentLine gives a path where nothing answers.
  const vesk::testing::SilentLine silent;
  ASSERT_TRUE(silent.ready());

  // With a silent line, each command waits 20 s, so that cause runs only the first command. In
  // all, 3 + 3 + 1 + 3 = 10 runs.
  struct Cause {
    const char* name;
    std::string port;  // the port chosen in the connection dialog
    std::string told;
    std::size_t commandCount;  // a silent line costs each command 20 s
  };
  const std::vector<Cause> causes = {
      {"no port", "/dev/no-such-adapter", portOpenErrorText(PortOpenError::Absent), 3},
      {"busy", held.port(), portOpenErrorText(PortOpenError::Busy), 3},
      {"no answer", silent.path(), "Нет ответа от устройства", 1},
      {"wrong password", locked.port(), kWrongPasswordText, 3},
  };
  TForm1 window(messages, options());
  testing::importAccepted(window, kDesign.string());
  // The commands run in this order. commandCount picks the first n of them.
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"load", [&] { window.loadConfiguration(); }},
      {"write", [&] { window.writeConfiguration(); }},
      {"design file size", [&] { window.exchangeDesignFileSize(); }},
  };
  for (const Cause& cause : causes) {
    for (std::size_t c = 0; c < cause.commandCount; ++c) {
      const auto& [command, run] = commands[c];
      SCOPED_TRACE(std::string(cause.name) + ": " + command);
      messages.entries.clear();
      // Two watchers: the prompt opens while the first is still in the
      // connection dialog's OK.
      ModalWatcher choosePort([&cause](QDialog& d) {
        auto* dialog = qobject_cast<TForm2*>(&d);
        if (dialog == nullptr) return;
        // Adds the cause's port as the last entry and selects it, then confirms.
        dialog->portBox()->addItem(QString::fromStdString("(" + cause.port + ")"));
        dialog->portBox()->setCurrentIndex(dialog->portBox()->count() - 1);
        dialog->okStep();
      });
      ModalWatcher typeWrongPassword([](QDialog& d) {
        // Other dialogs are ignored. The locked simulator expects 1234, so typing 4321 is refused.
        auto* prompt = qobject_cast<TPasswordDlg*>(&d);
        if (prompt == nullptr) return;
        QTest::keyClicks(prompt->passwordField(), QStringLiteral("4321"));
        QTest::keyClick(prompt->passwordField(), Qt::Key_Return);
      });
      run();
      // Every failure leaves the window disconnected, with exactly one error box that names the
      // cause.
      EXPECT_EQ(window.link().Connected, 0);
      ASSERT_EQ(messages.entries.size(), 1u);
      EXPECT_EQ(messages.entries[0].title, "Ошибка");
      EXPECT_NE(messages.entries[0].text.find(cause.told), std::string::npos)
          << messages.entries[0].text;
    }
  }
}

}  // namespace
}  // namespace vesk::ui
