// TForm1 running its commands: each tool button, menu item and page button
// built in main_window.cpp lands here, runs one command against the link or
// the model, and shows what came of it.
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "catalogue/catalogue.h"
#include "common/data_file.h"
#include "project/configuration_write.h"
#include "project/project_file.h"
#include "project/unattended_import.h"
#include "reports/report_template.h"
#include "ui/app/about_box.h"
#include "ui/app/help.h"
#include "ui/app/indicator_lamp.h"
#include "ui/app/main_window.h"
#include "ui/app/main_window_run.h"
#include "ui/app/qt_messages.h"
#include "ui/app/window_geometry.h"
#include "ui/config/editor_review.h"
#include "ui/device/date_time_editor.h"
#include "ui/device/device_view.h"
#include "ui/journals/journals_page.h"
#include "ui/link/connection_dialog.h"
#include "ui/link/exchange_monitor.h"
#include "ui/link/line_scan_dialog.h"
#include "ui/logic/logic_writer_dialog.h"
#include "ui/modules/module_setup_dialog.h"
#include "ui/reports/report_window.h"

namespace vesk::ui {

namespace {

using main_window_parts::kProgramTitle;
using main_window_parts::toPath;

// The filter for both project dialogs; when saving, the dialog adds "kr5" to a typed name that has
// no suffix.
constexpr const char* kProjectFilter = "Файл ВЕСК КР5 (*.kr5)";
// The filter for the design export that the import command asks for.
constexpr const char* kDesignFilter = "ZUNDA Export File (*.xml)";
// Shown when the start-up automation stops without any message of its own
// (no port to choose and the connection dialog cancelled), so the user
// always learns that the device was not written.
constexpr const char* kAutomationNotWrittenText =
    "Конфигурация не записана в устройство: нет соединения с устройством";

// The start-up automation's messages: counted, so that a silent stop can be
// told; the print question, answered with OK, shows the report first.
class AutomationMessages final : public Messages {
 public:
  // Wraps the window's Messages for one run of the start-up automation, and lives on
  // runStartupAutomation's stack. An empty showReport lets the print question pass through
  // unchanged.
  AutomationMessages(Messages& inner, std::function<void()> showReport)
      : inner_(inner), showReport_(std::move(showReport)) {}
  // Counts an error before showing it, so the count includes errors the user has only just
  // dismissed. Every call goes to the inner Messages, and its answer is returned unchanged.
  MessageAnswer show(std::string_view title, std::string_view text, MessageIcon icon,
                     MessageButtons buttons) override {
    if (icon == MessageIcon::Error) ++errors;
    const MessageAnswer answer = inner_.show(title, text, icon, buttons);
    // The report opens only when the text equals the print question and the answer is OK or Yes;
    // any other text or answer shows nothing.
    if (text == kPrintQuestionText &&
        (answer == MessageAnswer::Ok || answer == MessageAnswer::Yes) && showReport_)
      showReport_();
    return answer;
  }
  // runStartupAutomation reads this after the run. Zero means the automation stopped without a
  // single error, so the fallback text must tell the user that nothing was written.
  int errors = 0;

 private:
  Messages& inner_;
  std::function<void()> showReport_;
};

}  // namespace

// Gathers pointers to the window's own model, project info, logic table and listing. This lets the
// import and edit flows replace the configuration in place; the pointers stay valid for the
// window's life.
ConfigurationOwner TForm1::owner() {
  ConfigurationOwner o;
  o.model = model_.get();
  o.projectInfo = &projectInfo_;
  o.logicTable = logicTable_.get();
  o.logicListing = &logicListing_;
  return o;
}

// The request stays set until the Listening guard in runCancellable clears it when the read ends.
void TForm1::cancelRead() {
  // Only a read listens; a write goes on to its end whatever is pressed.
  if (cancelButton_->isEnabled()) cancel_.request();
}

// Built afresh for each write. Connecting goes through connectOnDemand, which may open the
// connection dialog, and status texts land in the step label. The order and serial numbers are
// taken from projectInfo_ at the moment the hooks are built.
WriteHooks TForm1::writeHooks() {
  WriteHooks hooks;
  hooks.connect = [this] { return connectOnDemand(); };
  hooks.status = [this](const std::string& text) { setStepText(text); };
  hooks.backupFolder = backupFolder_;
  hooks.onBackupFailure = BackupFailure::Ask;
  hooks.orderNumber = projectInfo_.orderNumber;
  hooks.serialNumber = projectInfo_.serialNumber;
  hooks.catalogue = catalogue_.get();
  return hooks;
}

// Greys or frees all registered actions, page buttons and the page tabs together. runCommand calls
// this on entry and exit, except for modal commands.
void TForm1::updateCommandStates() {
  const bool free = !commandRunning_;
  for (QAction* action : commandActions_) action->setEnabled(free);
  for (QPushButton* button : commandButtons_) button->setEnabled(free);
  pages_->setEnabled(free);
}

// tools_[12] is tool button 13, because the array is 0-based and the numbers are 1-based. The
// watchdog is started only when it is not already active: QTimer::start restarts a running timer,
// and each mirror call would otherwise push the next tick back.
void TForm1::mirror() {
  const ConnectionView& view = controller_->view();
  tools_[12]->setChecked(view.buttonPressed);
  connectionLamp_->setColour(view.connection);
  for (std::size_t i = 0; i < lamps_.size(); ++i) lamps_[i]->setColour(view.panel[i]);
  if (view.watchdogOn && !resting_) {
    if (!watchdog_->isActive()) watchdog_->start();
  } else {
    watchdog_->stop();
  }
}

// Called after an open, import or edit has replaced the configuration in the model.
void TForm1::showConfiguration() {
  deviceView_->refreshTree();
  journals_->showJournals();
}

void TForm1::setStepText(const std::string& text) {
  stepText_->setText(QString::fromStdString(text));
}

// An empty or pathless name leaves only the program title. For example, "projects/a.kr5" gives the
// program title, then " - ", then "a.kr5".
void TForm1::setProjectFileName(const QString& file) {
  const QString name = QFileInfo(file).fileName();
  setWindowTitle(name.isEmpty() ? QString::fromUtf8(kProgramTitle)
                                : QString::fromUtf8(kProgramTitle) + QStringLiteral(" - ") + name);
}

// The manual dialog, with automatic port choice off; it blocks in exec until the user closes it.
void TForm1::showConnectionDialog() {
  TForm2 dialog(*link_, messages_, /*automaticPortChoice=*/false, this);
  dialog.exec();
}

// The controller calls the lambda only when it needs the user to choose a connection. mirror then
// runs whether or not the connection was made, so the lamps show the result.
bool TForm1::connectOnDemand() {
  const bool connected = controller_->connectOnDemand([this] { showConnectionDialog(); });
  mirror();
  return connected;
}

// A press during a command or a link transfer does nothing to the connection.
void TForm1::connectionButton() {
  if (commandRunning_ || link_->Busy) {
    mirror();  // the button keeps showing the link's state
    return;
  }
  // The controller decides what the press does; the dialog appears only if it calls the lambda.
  controller_->connectionButton([this] { showConnectionDialog(); });
  mirror();
}

// Only mirror restarts the timer, and only if the view still asks for the watchdog, so the next
// period counts from the end of this tick.
void TForm1::watchdogTick() {
  // The tick may show a message box; no second tick meanwhile.
  watchdog_->stop();
  controller_->watchdogTick();
  mirror();
}

// Runs under runCommand, so no other command can start during the pause. The controller passes the
// pause length to the lambda.
void TForm1::frontPanelReset() {
  runCommand([this] {
    controller_->frontPanelReset([this](int milliseconds) {
      // The device needs the pause; the window keeps painting, but takes no
      // input and polls nothing until it is over.
      resting_ = true;
      // With resting_ set, this mirror stops a running watchdog and no later mirror restarts it
      // until the pause ends.
      mirror();
      QApplication::setOverrideCursor(Qt::WaitCursor);
      QEventLoop pause;
      QTimer::singleShot(milliseconds, Qt::PreciseTimer, &pause, &QEventLoop::quit);
      // Timers still fire in this loop, which is why the watchdog had to be stopped first.
      // runCommand's closing mirror restarts it afterwards.
      pause.exec(QEventLoop::ExcludeUserInputEvents);
      QApplication::restoreOverrideCursor();
      resting_ = false;
    });
  });
}

// An empty name opens a file dialog in Documents, and cancelling it returns without running
// anything. The lambda captures file by reference, and runCommand calls it before returning. The
// title changes only when openProject succeeds.
void TForm1::openProjectFile(const QString& given) {
  QString file = given;
  if (file.isEmpty()) {
    file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Открыть проект"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QString::fromUtf8(kProjectFilter));
    if (file.isEmpty()) return;
  }
  runCommand([&] {
    if (openProject(*model_, *catalogue_, toPath(file), messages_)) {
      showConfiguration();
      setProjectFileName(file);
    }
  });
}

// The save dialog asks before overwriting. The title changes only when saveProject succeeds.
void TForm1::saveProjectFile(const QString& given) {
  QString file = given;
  if (file.isEmpty()) {
    QFileDialog dialog(this, QStringLiteral("Сохраниь проект"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       QString::fromUtf8(kProjectFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("kr5"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    file = dialog.selectedFiles().constFirst();
  }
  runCommand([&] {
    if (saveProject(*model_, toPath(file), messages_)) setProjectFileName(file);
  });
}

// Any outcome other than Adopted leaves the shown configuration and the title as they were.
void TForm1::importConfigurationFile(const QString& given) {
  QString file = given;
  if (file.isEmpty()) {
    file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Импорт конфигурации"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QString::fromUtf8(kDesignFilter));
    if (file.isEmpty()) return;
  }
  runCommand(
      [&] {
        const ImportOutcome outcome = importConfigurationOutcome(
            owner(), *catalogue_, toPath(file), messages_, editorWindowReview(this, messages_));
        if (outcome == ImportOutcome::Adopted) {
          showConfiguration();
          setProjectFileName({});  // the configuration no longer is the file's
        }
      },
      /*modal=*/true);
}

void TForm1::editConfigurationCommand() {
  runCommand(
      [this] {
        if (editConfiguration(owner(), messages_, editorWindowReview(this, messages_)))
          showConfiguration();
      },
      /*modal=*/true);
}

// The read mode is fixed from the menu item before the read starts, so toggling it mid-read does
// not affect that read. Only the journals are refreshed here, and the title is cleared because the
// configuration now comes from the device.
void TForm1::loadConfiguration() {
  deviceView_->setImageReadMode(fullReadAction_->isChecked() ? ImageReadMode::Full
                                                             : ImageReadMode::Used);
  runCancellable([this] {
    if (deviceView_->loadConfiguration()) {
      journals_->showJournals();
      setProjectFileName({});
    }
  });
}

// quit is acted on only after runCommand returns, so commandRunning_ is already cleared when the
// quit signal goes out. Only an unattended run ends the program on a successful write.
void TForm1::writeConfiguration() {
  bool quit = false;
  runCommand([&] {
    const WriteHooks hooks = writeHooks();
    const WriteOutcome outcome =
        WriteConfiguration(*link_, *model_, messages_, hooks, unattendedRun());
    quit = outcome == WriteOutcome::Written && unattendedRun();
  });
  if (quit) {
    exitStatus_ = 0;  // a later write of the same run did what the start-up could not
    emit quitRequested(0);
  }
}

// Returns early, showing nothing more, when no connection could be made.
void TForm1::exchangeDesignFileSize() {
  runCommand([this] {
    if (!connectOnDemand()) return;
    ExchangeDesignFileSize(*link_, programDir_, messages_);
  });
}

// Without a connection the command does nothing, not even beep.
void TForm1::showDateTime() {
  if (!link_->Connected) return;
  runCommand(
      [this] {
        TDateTimeEditor dialog(*link_, messages_, this);
        installHelp(&dialog, kHelpDateTime);
        dialog.exec();
      },
      /*modal=*/true);
}

// Touches neither the link nor the model, so it runs outside runCommand.
void TForm1::showModuleSetup() {
  TAddUnitConf dialog(messages_, settingsFolder_, this);
  dialog.exec();
}

// Connected to another unit, the first press with an empty lambda disconnects it. The second press
// then opens a dialog preset with the chosen port and unit. unit and port are captured by
// reference and outlive both presses.
void TForm1::showLineScan() {
  runCommand(
      [this] {
        LineScanDialog scan(*link_, this);
        if (scan.exec() != QDialog::Accepted || !scan.chosen()) return;
        const FoundUnit unit = *scan.chosen();
        const std::string port = scan.portText();
        // The chosen unit replaces the connection there is.
        if (link_->Connected) controller_->connectionButton([] {});
        controller_->connectionButton([this, &unit, &port] {
          TForm2 dialog(*link_, messages_, /*automaticPortChoice=*/false, this);
          dialog.preset(port, unit);
          // A zero-delay shot is delivered inside dialog.exec's loop, so okStep runs once the
          // dialog is up. It is dropped if the dialog is gone.
          QTimer::singleShot(0, &dialog, [&dialog] { dialog.okStep(); });
          dialog.exec();
        });
      },
      /*modal=*/true);
}

// Created once with the window as parent, so Qt deletes it with the window; later calls only show
// it and bring it to the front.
void TForm1::showExchangeMonitor() {
  if (monitor_ == nullptr) monitor_ = new ExchangeMonitor(*link_, messages_, this);
  monitor_->show();
  monitor_->raise();
  monitor_->activateWindow();
}

// The dialog connects through the window's connectOnDemand, so the lamps follow the result.
void TForm1::showLogicWriter() {
  runCommand(
      [this] {
        TForm5 dialog(*link_, messages_, this);
        dialog.setConnector([this](TSprintM&) { return connectOnDemand(); });
        dialog.exec();
      },
      /*modal=*/true);
}

// Only reads the model and the project info, so it runs outside runCommand.
void TForm1::showReport() {
  TForm3 report(*model_, projectInfo_, messages_, this);
  report.setTemplate(lookUpDataFile(programDir_, kReportTemplateFileName));
  report.exec();
}

void TForm1::showAbout() {
  TAboutBox about(this);
  about.exec();
}

// The first argument names the design export. The automatic hook never execs the dialog; it calls
// connectAutomatically with the counting messages. The on-demand hook uses the window's manual
// dialog.
void TForm1::runStartupAutomation() {
  if (arguments_.empty()) return;
  AutomationMessages messages(messages_, [this] { showReport(); });
  UnattendedHooks hooks;
  hooks.connectAutomatically = [this, &messages] {
    const bool connected = controller_->connectOnDemand([this, &messages] {
      TForm2 dialog(*link_, messages, /*automaticPortChoice=*/true, this);
      dialog.connectAutomatically();
    });
    mirror();
    return connected;
  };
  hooks.connectOnDemand = [this] { return connectOnDemand(); };
  hooks.status = [this](const std::string& text) { setStepText(text); };
  hooks.backupFolder = backupFolder_;

  // Stays ImportFailed if runCommand refuses to run the command because another one is running, so
  // that case counts as not written.
  UnattendedOutcome outcome = UnattendedOutcome::ImportFailed;
  runCommand([&] {
    outcome =
        RunUnattendedImport(owner(), *catalogue_, *link_,
                            toPath(QString::fromStdString(arguments_.front())), messages, hooks);
    // The tree and the journals are shown whatever the outcome, so a partial import is visible.
    showConfiguration();
  });
  if (outcome == UnattendedOutcome::Written) {
    exitStatus_ = 0;
    emit quitRequested(0);
    return;
  }
  // The window stays open. The user sees the fallback text only if no error was counted during the
  // run.
  exitStatus_ = 1;
  if (messages.errors == 0) messages_.error(kAutomationNotWrittenText);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A command waiting on the device has this window on its stack: the
  // window closes when it is over.
  if (commandRunning_ || link_->Busy) {
    // Retried every 200 ms. runCommand also closes the window when its command ends, and then
    // clears closePending_, so a pending retry does nothing.
    closePending_ = true;
    event->ignore();
    QTimer::singleShot(200, this, [this] {
      if (closePending_) close();
    });
    return;
  }
  closePending_ = false;
  watchdog_->stop();
  // The size is saved only on a close that actually happens, not on one deferred behind a running
  // command.
  saveWindowSize(*this, QString::fromLatin1(kMainWindowSizeKey));
  QMainWindow::closeEvent(event);
}

}  // namespace vesk::ui
