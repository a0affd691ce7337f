// TForm1 built: its tool bar, menus, pages and status line. What the buttons
// and items run is in main_window_commands.cpp.
#include "ui/app/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "catalogue/catalogue.h"
#include "platform/serial_port_factory.h"
#include "ui/app/application_setup.h"
#include "ui/app/help.h"
#include "ui/app/indicator_lamp.h"
#include "ui/app/main_window_run.h"
#include "ui/app/progress_bar_indicator.h"
#include "ui/app/qt_messages.h"
#include "ui/app/window_geometry.h"
#include "ui/device/device_view.h"
#include "ui/journals/journals_page.h"

namespace vesk::ui {

namespace {

using main_window_parts::kProgramTitle;
using main_window_parts::toPath;

// The single-shot startup timer waits this long, half a second after the window is built, before
// it runs the startup automation.
constexpr int kStartupDelayMs = 500;

constexpr const char* kCancelHint =
    "Прервать чтение из устройства (Esc). Запись в устройство прервать нельзя";

// The program's own settings, kept between runs.
QSettings& settings() { return programSettings(); }

}  // namespace

// This constructor makes and owns a Qt message sink that messages_ then refers to; the other
// constructor takes a sink from the caller, who must keep it alive as long as the window.
TForm1::TForm1(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      ownMessages_(std::make_unique<QtMessages>(this)),
      messages_(*ownMessages_) {
  build(std::move(options));
}

TForm1::TForm1(Messages& messages, MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), messages_(messages) {
  build(std::move(options));
}

TForm1::~TForm1() {
  // The pages hold references into the model and the link: they go first.
  delete takeCentralWidget();
  // Clears the link's pointer to the progress indicator before the members are destroyed.
  if (link_) link_->Progress = nullptr;
}

// Shared by both constructors; messages_ is already bound when it runs.
void TForm1::build(MainWindowOptions options) {
  setObjectName(QStringLiteral("Form1"));
  // An empty program folder falls back to the executable's folder, and an empty backup folder
  // falls back to "backups" under the application data location.
  programDir_ = options.programDir.empty() ? toPath(QCoreApplication::applicationDirPath())
                                           : options.programDir;
  settingsFolder_ = std::move(options.settingsFolder);
  arguments_ = std::move(options.arguments);
  backupFolder_ = options.backupFolder.empty()
                      ? toPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)) /
                            "backups"
                      : options.backupFolder;

  // Built in dependency order: the link needs the port, the clock and the pump; the connection
  // wraps the link; the controller uses the connection. Each later object holds references to
  // earlier ones.
  port_ = makeSerialPort();
  link_ = std::make_unique<TSprintM>(*port_, steadyMillisecondClock(), pump_);
  link_->Notices = &messages_;
  link_->Cancel = &cancel_;
  model_ = std::make_unique<DeviceModel>();
  logicTable_ = std::make_unique<LogicTable>();
  catalogue_ = std::make_unique<Catalogue>(lookUpCatalogue(programDir_), messages_);
  connection_ = std::make_unique<LinkConnection>(*link_);
  controller_ = std::make_unique<ConnectionController>(connection_.get(), messages_);

  setWindowTitle(QString::fromUtf8(kProgramTitle));
  setWindowIcon(QIcon(picturePath(QStringLiteral("program"))));
  installHelp(this, kHelpMainWindow);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // The device page is built before the journals page because the connection to deviceView_ below
  // needs deviceView_ to exist.
  pages_->addTab(buildDevicePage(), QStringLiteral("Данные устройства и управление"));
  journals_ = new JournalsPage(*model_, *link_, *catalogue_, messages_, pages_);
  journals_->setObjectName(QStringLiteral("JournalsPage"));
  // Both pages reach the device through the window's connectOnDemand.
  journals_->setConnectOnDemand([this] { return connectOnDemand(); });
  pages_->addTab(journals_, QStringLiteral("Журналы"));
  connect(journals_, &JournalsPage::showRequested, this,
          [this] { pages_->setCurrentWidget(journals_); });
  // When the journals page replaces the configuration, the window shows the new one and clears the
  // project file name.
  connect(journals_, &JournalsPage::configurationReplaced, this, [this] {
    showConfiguration();
    setProjectFileName({});
  });
  // A renamed block or signal names the journal rows anew.
  connect(deviceView_, &DeviceView::configurationRenamed, journals_, &JournalsPage::showJournals);
  setCentralWidget(pages_);

  // These calls follow the objects they use: the actions need controller_ and journals_, and the
  // progress indicator needs the bar that buildStatusLine creates.
  buildActions();
  buildStatusLine();
  progress_ = std::make_unique<ProgressBarIndicator>(progressBar_);
  link_->Progress = progress_.get();

  watchdog_ = new QTimer(this);
  watchdog_->setInterval(kWatchdogPeriodMs);
  connect(watchdog_, &QTimer::timeout, this, &TForm1::watchdogTick);

  startup_ = new QTimer(this);
  // Single-shot, so the startup automation runs only once, after the event loop has started.
  startup_->setSingleShot(true);
  startup_->setInterval(kStartupDelayMs);
  connect(startup_, &QTimer::timeout, this, &TForm1::runStartupAutomation);
  startup_->start();

  // The client area of the original form on the first start, in the middle
  // of the desktop; the user may enlarge it, and it comes back as it was
  // left.
  restoreWindowSize(*this, QString::fromLatin1(kMainWindowSizeKey), QSize(793, 753),
                    /*centreOnScreen=*/true);
  // Brings the buttons and lamps to the link's current state before the window is first shown.
  mirror();
}

void TForm1::buildActions() {
  // One entry per tool button, in bar order; the index plus one is the button's number, which the
  // separators, the object names and the journal menu use.
  struct Tool {
    const char* hint;  // empty: a button without a hint
    const char* icon;
    std::function<void()> run;
    bool command;  // disabled while a command runs
  };
  // The array size must equal kToolButtonCount. Index 3 is the hidden design size command, 12 is
  // the connection button, and 14 is a blank button that runs nothing.
  const std::array<Tool, kToolButtonCount> tools = {{
      {"Открыть проект", "open", [this] { openProjectFile(); }, true},
      {"Сохраниь проект", "save", [this] { saveProjectFile(); }, true},
      {"Импорт конфигурации", "import", [this] { importConfigurationFile(); }, true},
      {"", "design-size", [this] { exchangeDesignFileSize(); }, true},
      {"Загрузить конфигурацию", "read-config", [this] { loadConfiguration(); }, true},
      {"Записать конфигурацию", "write-config", [this] { writeConfiguration(); }, true},
      {"Загрузить журнал событий", "read-events",
       [this] { runCancellable([this] { journals_->readEventJournal(); }); }, true},
      {"Загрузить журнал событий из файла", "open-events",
       [this] { runCommand([this] { journals_->openEventJournal(); }, /*modal=*/true); }, true},
      {"Сохранить журнал событий в файл", "save-events",
       [this] { runCommand([this] { journals_->saveEventJournal(); }, /*modal=*/true); }, true},
      {"Загрузить журнал неисправностей", "read-faults",
       [this] { runCancellable([this] { journals_->readFaultJournal(); }); }, true},
      {"Загрузить журнал неисправностей из файла", "open-faults",
       [this] { runCommand([this] { journals_->openFaultJournal(); }, /*modal=*/true); }, true},
      {"Сохранить журнал неисправностей в файл", "save-faults",
       [this] { runCommand([this] { journals_->saveFaultJournal(); }, /*modal=*/true); }, true},
      {"Настройка соединения", "connection", [this] { connectionButton(); }, true},
      {"Адреса CAN", "can-addresses", [this] { showReport(); }, true},
      {"", "blank", [] {}, false},
  }};

  auto* bar = new QToolBar(QStringLiteral("Панель инструментов"), this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(24, 24));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The bar offers no context menu, so it cannot be hidden from one.
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, bar);

  // Separators after these buttons; those after 13 and 14 are hidden.
  const auto separatorAfter = [](int number) {
    return number == 2 || number == 4 || number == 6 || number == 9 || number == 12 ||
           number == 13 || number == 14;
  };
  for (int i = 0; i < kToolButtonCount; ++i) {
    const Tool& tool = tools[static_cast<std::size_t>(i)];
    const QString hint = QString::fromUtf8(tool.hint);
    auto* action = new QAction(QIcon(picturePath(QString::fromLatin1(tool.icon))), hint, this);
    action->setObjectName(QStringLiteral("ToolButton%1").arg(i + 1));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // The connection button runs from its check mark (below).
    if (i != 12) connect(action, &QAction::triggered, this, tool.run);
    bar->addAction(action);
    // The bar's own tool button gets the action's name and accessible name, so it can be found
    // under the same name.
    if (QWidget* button = bar->widgetForAction(action)) {
      button->setObjectName(action->objectName());
      button->setAccessibleName(hint);
      if (hint.isEmpty()) button->setToolTip(QString());
    }
    tools_[static_cast<std::size_t>(i)] = action;
    // Command actions are collected so they can be disabled together while a command runs; the
    // blank button is not among them.
    if (tool.command) commandActions_.push_back(action);
    const int number = i + 1;
    if (separatorAfter(number)) {
      QAction* separator = bar->addSeparator();
      separator->setObjectName(QStringLiteral("ToolSeparatorAfter%1").arg(number));
      // With these two separators hidden, buttons 14 and 15 follow with no visible gap.
      if (number == 13 || number == 14) separator->setVisible(false);
    }
  }
  // The design file size command is present but not shown.
  tools_[3]->setVisible(false);
  tools_[12]->setCheckable(true);
  // The connection button shows the link's state (mirror() sets it). Any
  // other change of its check mark is the user's press, however it came: a
  // click or a key press triggers the action, a screen reader's "Toggle"
  // only flips the button's check, which the button hands to the action.
  connect(tools_[12], &QAction::toggled, this, [this](bool checked) {
    // The check mark differs from the controller's view only when the user changed it; when
    // mirror() sets it to match, the values are equal and nothing runs.
    if (checked != controller_->view().buttonPressed) connectionButton();
  });
  if (QWidget* button = bar->widgetForAction(tools_[12]))
    button->setFocusPolicy(Qt::TabFocus);  // reachable and pressed from the keyboard too

  // Menu items are command actions unless told otherwise, so they are disabled along with the tool
  // buttons.
  auto item = [this](QMenu* menu, const char* caption, std::function<void()> run,
                     bool command = true) {
    // Returns the action so a caller can set its object name.
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    connect(action, &QAction::triggered, this, std::move(run));
    if (command) commandActions_.push_back(action);
    return action;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
  item(file, "Открыть...", [this] { openProjectFile(); });
  item(file, "Сохранить...", [this] { saveProjectFile(); });
  QMenu* device = menuBar()->addMenu(QStringLiteral("Устройство"));
  item(device, "Импорт конфигурации", [this] { importConfigurationFile(); });
  item(device, "Загрузить конфигурацию", [this] { loadConfiguration(); });
  item(device, "Записать конфигурацию", [this] { writeConfiguration(); });
  item(device, "Редактировать конфигурацию", [this] { editConfigurationCommand(); });
  item(device, "Установить дату и время", [this] { showDateTime(); });
  item(device, "Настройка модулей", [this] { showModuleSetup(); });
  connectionMenuAction_ = item(device, "Настройка соединения", [this] { connectionButton(); });
  item(device, "Поиск устройств на линии RS-485…", [this] {
    showLineScan();
  })->setObjectName(QStringLiteral("LineScanItem"));
  item(
      device, "Монитор обмена", [this] { showExchangeMonitor(); }, false)
      ->setObjectName(QStringLiteral("ExchangeMonitorItem"));
  // Beyond the original: a device read takes only the pieces in use; this
  // item, remembered between runs, reads both memories whole.
  device->addSeparator();
  fullReadAction_ = device->addAction(QStringLiteral("Читать память полностью"));
  fullReadAction_->setObjectName(QStringLiteral("FullReadItem"));
  fullReadAction_->setCheckable(true);
  // The check mark starts from the saved setting, false when the setting is absent, and every
  // change is written back at once.
  fullReadAction_->setChecked(settings().value(QString::fromLatin1(kFullReadSetting)).toBool());
  connect(fullReadAction_, &QAction::toggled, this, [](bool on) {
    settings().setValue(QString::fromLatin1(kFullReadSetting), on);
  });
  QMenu* journals = menuBar()->addMenu(QStringLiteral("Журналы"));
  // The menu order is read, save, open from file, while buttons 7 to 9 are read, open, save; for
  // example, number 9 picks caption 1 (save) and triggers tools_[8], the save-events button.
  for (int number : {7, 9, 8}) {
    static const char* const captions[] = {"Загрузить журнал событий", "Сохранить журнал событий",
                                           "Загрузить журнал событий из файла"};
    const char* caption = captions[number == 7 ? 0 : number == 9 ? 1 : 2];
    // Triggering the tool action runs its handler, so the menu item and the button share one path.
    item(journals, caption,
         [this, number] { tools_[static_cast<std::size_t>(number - 1)]->trigger(); });
  }
  journals->addSeparator();
  // The same scheme for faults: 10 reads, 12 saves, 11 opens from a file.
  for (int number : {10, 12, 11}) {
    static const char* const captions[] = {"Загрузить журнал неисправностей",
                                           "Сохранить журнал неисправностей",
                                           "Загрузить журнал неисправностей из файла"};
    const char* caption = captions[number == 10 ? 0 : number == 12 ? 1 : 2];
    item(journals, caption,
         [this, number] { tools_[static_cast<std::size_t>(number - 1)]->trigger(); });
  }
  journals->addSeparator();
  item(journals, "Экспорт в CSV",
       [this] { runCommand([this] { journals_->exportCsv(); }, /*modal=*/true); });
  // The diagram and help items are not command actions, so they stay enabled while a command runs.
  item(journals, "Диаграмма событий", [this] { journals_->showEventDiagram(); }, false)
      ->setObjectName(QStringLiteral("EventDiagramItem"));
  QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
  item(
      help, "Справка", [] { showHelp(0); }, false);
  item(
      help, "О программе", [this] { showAbout(); }, false);
}

QWidget* TForm1::buildDevicePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("DevicePage"));
  deviceView_ = new DeviceView(*model_, *link_, *catalogue_, messages_, page);
  deviceView_->setObjectName(QStringLiteral("DeviceView"));
  deviceView_->setConnectOnDemand([this] { return connectOnDemand(); });
  deviceView_->setLogicListing(&logicListing_);

  auto* control = new QGroupBox(QStringLiteral("Управление"), page);
  control->setObjectName(QStringLiteral("ControlGroup"));
  auto* controlLayout = new QVBoxLayout(control);
  // Each control button is collected in commandButtons_ beside the command actions.
  const auto button = [&](const char* caption, const char* name, std::function<void()> run) {
    auto* b = new QPushButton(QString::fromUtf8(caption), control);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, std::move(run));
    controlLayout->addWidget(b);
    commandButtons_.push_back(b);
    return b;
  };
  button("Редактирование конфигурации", "EditConfigButton", [this] { editConfigurationCommand(); });
  button("Дата и время", "DateTimeButton", [this] { showDateTime(); });
  button("Настройка модулей", "ModuleSetupButton", [this] { showModuleSetup(); });
  button("Загрузка логики", "LogicWriterButton", [this] { showLogicWriter(); });

  auto* panel = new QGroupBox(QStringLiteral("Лицевая панель"), page);
  panel->setObjectName(QStringLiteral("FrontPanelGroup"));
  auto* panelLayout = new QGridLayout(panel);
  for (std::size_t i = 0; i < lamps_.size(); ++i) {
    const QString caption = QString::fromUtf8(kPanelLampCaptions[i]);
    lamps_[i] = new IndicatorLamp(caption, panel);
    lamps_[i]->setObjectName(QStringLiteral("PanelLamp%1").arg(i + 1));
    auto* label = new QLabel(caption, panel);
    label->setWordWrap(true);
    // Vertical centring keeps each lamp level with a caption that wraps onto several lines.
    panelLayout->addWidget(lamps_[i], static_cast<int>(i), 0, Qt::AlignVCenter);
    panelLayout->addWidget(label, static_cast<int>(i), 1);
  }
  resetButton_ = new QPushButton(QStringLiteral("Сброс"), panel);
  resetButton_->setObjectName(QStringLiteral("ResetButton"));
  connect(resetButton_, &QPushButton::clicked, this, &TForm1::frontPanelReset);
  commandButtons_.push_back(resetButton_);
  panelLayout->addWidget(resetButton_, 4, 0, 1, 2);
  // Only the caption column grows; the lamp column stays at the lamps' fixed width.
  panelLayout->setColumnStretch(1, 1);

  auto* side = new QVBoxLayout;
  side->addWidget(control);
  side->addWidget(panel);
  side->addStretch();
  auto* sideBox = new QWidget(page);
  sideBox->setLayout(side);
  // The form's width, or what the captions of its buttons need in the
  // platform's font; the tree and the parameters take any room beyond.
  sideBox->setMinimumWidth(232);
  // Fixed horizontally, so when the window widens the device view, which has stretch 1, takes all
  // the extra room.
  sideBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  side->setContentsMargins(0, 0, 0, 0);

  auto* layout = new QHBoxLayout(page);
  layout->addWidget(deviceView_, 1);
  layout->addWidget(sideBox);
  return page;
}

void TForm1::buildStatusLine() {
  QStatusBar* status = statusBar();
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->setSizeGripEnabled(false);
  auto* caption = new QLabel(QStringLiteral("Ход выполнения операции:"), status);
  progressBar_ = new QProgressBar(status);
  progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
  // The bar's accessible name repeats the caption beside it, because that label is not tied to the
  // bar.
  progressBar_->setAccessibleName(QStringLiteral("Ход выполнения операции:"));
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  progressBar_->setFixedWidth(170);
  cancelButton_ = new QToolButton(status);
  cancelButton_->setObjectName(QStringLiteral("CancelButton"));
  cancelButton_->setText(QStringLiteral("Прервать"));
  cancelButton_->setToolTip(QString::fromUtf8(kCancelHint));
  // Disabled until a read starts; Esc is a separate shortcut, so it reaches cancelRead even while
  // the button is disabled.
  cancelButton_->setEnabled(false);
  connect(cancelButton_, &QToolButton::clicked, this, &TForm1::cancelRead);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Esc works anywhere in this window, but not in other top-level windows.
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &TForm1::cancelRead);
  stepText_ = new QLabel(status);
  stepText_->setObjectName(QStringLiteral("StepText"));
  stepText_->setMinimumWidth(80);
  auto* connectionCaption = new QLabel(QStringLiteral("Статус соединения с устройством"), status);
  connectionLamp_ = new IndicatorLamp(QStringLiteral("Статус соединения с устройством"), status);
  connectionLamp_->setObjectName(QStringLiteral("ConnectionLamp"));
  status->addWidget(caption);
  status->addWidget(progressBar_);
  status->addWidget(cancelButton_);
  // The step text takes the spare width; the connection caption and lamp are permanent widgets,
  // kept at the right and not covered by status messages.
  status->addWidget(stepText_, 1);
  status->addPermanentWidget(connectionCaption);
  status->addPermanentWidget(connectionLamp_);
}

}  // namespace vesk::ui
