#pragma once
// The page "Журналы": the sub-pages "Журнал событий" and "Журнал
// неисправностей" with their grids, statistics, orders and date ranges, and
// the journal commands of the tool bar and the menu "Журналы".
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "journals/journal_reading.h"
#include "journals/journal_view.h"
#include "link/link.h"
#include "ui/journals/journal_file_dialog.h"

class QTabWidget;

namespace vesk::ui {

class JournalSubPage;
class EventDiagramWindow;

class JournalsPage : public QWidget {
  Q_OBJECT
 public:
  JournalsPage(DeviceModel& model, TSprintM& link, Catalogue& catalogue, Messages& messages,
               QWidget* parent = nullptr);
  ~JournalsPage() override;

  // The main window's connect on demand; true when the link is connected.
  void setConnectOnDemand(std::function<bool()> connect);

  void readEventJournal();
  void openEventJournal();
  void saveEventJournal();
  void readFaultJournal();
  void openFaultJournal();
  void saveFaultJournal();
  // "Экспорт в CSV": the rows shown on the current sub-page.
  void exportCsv();

  // Shows both journals anew from their items, with the names of the
  // configuration held now (for instance after a project was opened).
  void showJournals();

  // The file dialogs of the commands; tests answer with a path.
  void setFileChooser(FileChooser chooser);
  const FileChooser& fileChooser() const { return chooseFile_; }

  // "Диаграмма событий": opens the window (once) and brings it to front.
  void showEventDiagram();
  // The window while it exists (it stays when closed, hidden).
  EventDiagramWindow* eventDiagram() const { return diagram_; }
  // The name a COMTRADE record gives its station: the open project's file
  // name without extension; empty for none.
  void setProjectName(std::string name) { projectName_ = std::move(name); }
  const std::string& projectName() const { return projectName_; }

  DeviceModel& model() { return model_; }
  Catalogue& catalogue() { return catalogue_; }
  Messages& messages() { return messages_; }

  JournalSubPage& eventPage() { return *eventPage_; }
  JournalSubPage& faultPage() { return *faultPage_; }
  QTabWidget* tabs() const { return tabs_; }
  // The journals the page shows; call showJournals() after changing them.
  EventJournal& eventJournal() { return *events_; }
  FaultJournal& faultJournal() { return *faults_; }

 signals:
  // The page wants to be brought to front (after a journal was read from
  // the device).
  void showRequested();
  // The configuration image was replaced (a journal file was opened, or the
  // configuration was read first for a journal): the tree must be shown anew.
  void configurationReplaced();
  // The event or the fault grid was filled anew (a read, a file, a change
  // of order or range, new names).
  void eventsShown();
  void faultsShown();

 private:
  bool connected();
  void showEvents();
  void showFaults();

  DeviceModel& model_;
  TSprintM& link_;
  Catalogue& catalogue_;
  Messages& messages_;
  std::function<bool()> connect_;
  FileChooser chooseFile_;
  std::unique_ptr<EventJournal> events_;
  std::unique_ptr<FaultJournal> faults_;
  JournalStatistics eventStatistics_;
  JournalStatistics faultStatistics_;
  QTabWidget* tabs_;
  JournalSubPage* eventPage_;
  JournalSubPage* faultPage_;
  // A command runs: a click that comes in while the link lets events run
  // must not start another one on the same journals.
  bool running_ = false;
  EventDiagramWindow* diagram_ = nullptr;
  std::string projectName_;
};

}  // namespace vesk::ui
