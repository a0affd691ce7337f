#pragma once
// TForm1, the main window "Конфигуратор ВЕСК": the tool bar, the menus, the
// pages "Данные устройства и управление" and "Журналы" and the status line.
// It owns, for its whole life, the one link, the device model, the project
// texts, the logic table and listing, the catalogue and the connection
// controller; it shows their state and forwards every command to core.
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/connection_controller.h"
#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "config/configuration_model.h"
#include "device/device_model.h"
#include "link/cancel_request.h"
#include "link/link.h"
#include "link/serial_port.h"
#include "platform/qt_event_pump.h"
#include "project/configuration_write.h"
#include "project/import_flow.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

namespace vesk::ui {

class ExchangeMonitor;

class DeviceView;
class IndicatorLamp;
class JournalsPage;
class ProgressBarIndicator;
class QtMessages;

struct MainWindowOptions {
  // The program's folder: the catalogue and the report template are looked
  // for beside it, then in its ../share/vesk-configurator; empty: the folder
  // of the running program.
  std::filesystem::path programDir;
  // Where the module setup keeps "config.dat"; empty: the user's settings
  // folder.
  std::filesystem::path settingsFolder;
  // The command line after the program's name; a first argument names a
  // design export for the start-up automation.
  std::vector<std::string> arguments;
  // Where the projects saved before each write go; empty: the application
  // data folder + "backups".
  std::filesystem::path backupFolder;
};

// The remembered choice of the item "Читать память полностью".
inline constexpr const char* kFullReadSetting = "device/fullRead";

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // The tool bar's buttons in their order, 1-based as on the bar.
  static constexpr int kToolButtonCount = 15;

  // Messages as modal message boxes.
  explicit TForm1(MainWindowOptions options = {}, QWidget* parent = nullptr);
  // Messages through `messages`, which must outlive the window.
  TForm1(Messages& messages, MainWindowOptions options, QWidget* parent = nullptr);
  ~TForm1() override;

  TSprintM& link() { return *link_; }
  DeviceModel& model() { return *model_; }
  ProjectInfo& projectInfo() { return projectInfo_; }
  LogicTable& logicTable() { return *logicTable_; }
  Catalogue& catalogue() { return *catalogue_; }
  Messages& messages() { return messages_; }
  const ConnectionController& controller() const { return *controller_; }
  const std::filesystem::path& programDir() const { return programDir_; }
  ConfigurationOwner owner();

  // Non-zero once the start-up automation failed: the program's exit status
  // when the user closes the window later.
  int exitStatus() const { return exitStatus_; }
  // A device command runs (the window refuses another one meanwhile).
  bool commandRunning() const { return commandRunning_; }

  QAction* toolAction(int number) const { return tools_[static_cast<std::size_t>(number - 1)]; }
  IndicatorLamp* panelLamp(int index) const { return lamps_[static_cast<std::size_t>(index)]; }
  IndicatorLamp* connectionLamp() const { return connectionLamp_; }
  QProgressBar* progressBar() const { return progressBar_; }
  QLabel* stepText() const { return stepText_; }
  // Beside the progress bar: stops a read between two frames.
  QToolButton* cancelButton() const { return cancelButton_; }
  QAction* fullReadAction() const { return fullReadAction_; }
  QTabWidget* pages() const { return pages_; }
  DeviceView* deviceView() const { return deviceView_; }
  JournalsPage* journalsPage() const { return journals_; }

  // The commands. Those that take a file ask for it when it is empty.
  void openProjectFile(const QString& file = {});
  void saveProjectFile(const QString& file = {});
  void importConfigurationFile(const QString& file = {});
  void editConfigurationCommand();
  void loadConfiguration();
  void writeConfiguration();
  void exchangeDesignFileSize();
  void connectionButton();
  void frontPanelReset();
  void showDateTime();
  void showModuleSetup();
  void showLogicWriter();
  void showReport();
  void showAbout();
  // "Поиск устройств на линии RS-485…": a chosen unit fills the connection
  // dialog and is connected.
  void showLineScan();
  // "Монитор обмена", one window for the life of this one.
  void showExchangeMonitor();
  ExchangeMonitor* exchangeMonitor() const { return monitor_; }
  // Connect on demand for the device operations; true when connected.
  bool connectOnDemand();
  // The start-up automation (the 500 ms timer calls it once).
  void runStartupAutomation();
  // One period of the connection watchdog.
  void watchdogTick();

 signals:
  // The start-up automation wrote the device: the program ends with status.
  void quitRequested(int status);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build(MainWindowOptions options);
  void buildActions();
  QWidget* buildDevicePage();
  void buildStatusLine();
  void showConnectionDialog();
  // Mirrors the controller's view into the lamps, the button and the timer.
  void mirror();
  // Runs a command that uses the link or the model; refuses while another
  // one runs, and keeps the window from closing under it.
  template <class Command>
  void runCommand(Command&& command, bool modal = false);
  // A read the user may stop with the cancel button or Esc.
  template <class Command>
  void runCancellable(Command&& command);
  void cancelRead();
  WriteHooks writeHooks();
  void updateCommandStates();
  // The tree and the journal rows after the configuration was replaced.
  void showConfiguration();
  void setStepText(const std::string& text);
  void setProjectFileName(const QString& file);
  bool unattendedRun() const { return !arguments_.empty(); }

  std::unique_ptr<QtMessages> ownMessages_;
  Messages& messages_;
  std::filesystem::path programDir_;
  std::filesystem::path settingsFolder_;
  std::vector<std::string> arguments_;

  std::unique_ptr<SerialPort> port_;
  QtEventPump pump_;
  std::unique_ptr<ProgressBarIndicator> progress_;
  std::unique_ptr<TSprintM> link_;
  std::unique_ptr<DeviceModel> model_;
  ProjectInfo projectInfo_;
  std::unique_ptr<LogicTable> logicTable_;
  std::vector<std::string> logicListing_;
  std::unique_ptr<Catalogue> catalogue_;
  std::unique_ptr<LinkConnection> connection_;
  std::unique_ptr<ConnectionController> controller_;

  std::array<QAction*, kToolButtonCount> tools_{};
  std::vector<QAction*> commandActions_;  // disabled while a command runs
  QAction* connectionMenuAction_ = nullptr;
  QTabWidget* pages_ = nullptr;
  DeviceView* deviceView_ = nullptr;
  JournalsPage* journals_ = nullptr;
  std::array<IndicatorLamp*, 4> lamps_{};
  IndicatorLamp* connectionLamp_ = nullptr;
  QPushButton* resetButton_ = nullptr;
  std::vector<QPushButton*> commandButtons_;
  QProgressBar* progressBar_ = nullptr;
  QLabel* stepText_ = nullptr;
  QToolButton* cancelButton_ = nullptr;
  QAction* fullReadAction_ = nullptr;
  CancelRequest cancel_;
  std::filesystem::path backupFolder_;
  QTimer* watchdog_ = nullptr;
  QTimer* startup_ = nullptr;
  ExchangeMonitor* monitor_ = nullptr;

  bool commandRunning_ = false;
  bool resting_ = false;  // the 9 s after "Сброс"
  bool closePending_ = false;
  int exitStatus_ = 0;
};

}  // namespace vesk::ui
